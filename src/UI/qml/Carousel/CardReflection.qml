// CardReflection: the lower part of a cover, mirrored and softened, as a texture for its card to draw
// beneath itself (the card fades it out downwards within its rounded corners).
import QtQuick
import QtQuick.Window

Item {
    id: reflection

    required property string source
    required property real coverSide

    // The mirrored cover is drawn once per cover into a texture that is smaller by the factor of a
    // 1.2-point blur, then shown at full size: soft, and not drawn again while the card moves.
    readonly property real blur: 1.2
    readonly property ShaderEffectSource texture: texture
    enabled: false

    Item {
        id: mirror
        anchors.fill: parent
        clip: true

        Image {
            width: reflection.coverSide
            height: reflection.coverSide
            source: reflection.source
            sourceSize: Qt.size(512, 512)
            fillMode: Image.PreserveAspectCrop
            smooth: true
            cache: true
            asynchronous: true
            transform: Scale {
                origin.y: reflection.coverSide / 2
                yScale: -1
            }
        }
    }

    ShaderEffectSource {
        id: texture
        objectName: "cardReflection"
        anchors.fill: parent
        sourceItem: mirror
        hideSource: true
        visible: false
        smooth: true
        textureSize: Qt.size(Math.ceil(width * Screen.devicePixelRatio / (1 + 0.45 * reflection.blur)),
                             Math.ceil(height * Screen.devicePixelRatio / (1 + 0.45 * reflection.blur)))
    }
}
