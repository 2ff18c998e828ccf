// CardReflection: the lower part of a cover, mirrored, fading out downwards beneath its card.
import QtQuick
import Qt5Compat.GraphicalEffects

Item {
    id: reflection

    required property string source
    required property real coverSide
    required property real radius

    enabled: false
    clip: true
    layer.enabled: true
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: reflection.width
            height: reflection.height
            radius: reflection.radius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.32) }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    Image {
        width: reflection.coverSide
        height: reflection.coverSide
        source: reflection.source
        sourceSize: Qt.size(512, 512)
        fillMode: Image.PreserveAspectCrop
        smooth: true
        cache: true
        transform: Scale {
            origin.y: reflection.coverSide / 2
            yScale: -1
        }
    }
}
