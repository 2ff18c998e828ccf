// CardReflection: the lower part of a cover, mirrored, softened and fading out downwards beneath
// its card.
import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects

Item {
    id: reflection

    required property string source
    required property real coverSide
    required property real radius

    // The mirrored cover is drawn once per cover into a texture that is smaller by the factor of a
    // 1.2-point blur, then shown at full size: soft, and not drawn again while the card moves.
    readonly property real blur: 1.2
    objectName: "cardReflection"
    enabled: false
    clip: true
    layer.enabled: true
    layer.smooth: true
    layer.textureSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio / (1 + 0.45 * blur)),
                               Math.ceil(height * Screen.devicePixelRatio / (1 + 0.45 * blur)))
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
