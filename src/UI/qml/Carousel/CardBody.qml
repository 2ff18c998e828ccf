// CardBody: the frosted body of a cover card: the cover's frosted picture (or the theme's gradient),
// its tint, a gloss and film grain, clipped to the card's rounded shape. Drawn in one pass (the
// layers one above the other, each over the whole card, and the mask over them cost a card that
// comes into view several passes of its size on a software renderer).
import QtQuick
import QtQuick.Window
import QuarlPlayer

ShaderEffect {
    id: body

    // The card it belongs to (its measures, colours and flags).
    required property Item card

    // The textures the pass reads; neither is drawn itself (at opacity 0 they stay in the scene,
    // where an image hands its texture on once it has loaded).
    Image {
        id: frostedPicture
        opacity: 0
        source: body.card.hasArt ? body.card.frostedSource : ""
        sourceSize: Qt.size(160, 188)
        fillMode: Image.PreserveAspectCrop
        smooth: true
        cache: true
    }
    Image {
        id: grainTile
        opacity: 0
        source: KitAssets.grain
        smooth: false
        cache: true
    }

    property variant frosted: frostedPicture
    property variant grain: grainTile
    property size size: Qt.size(width, height)
    property real radius: card.radius
    property real pixel: 1 / Math.max(Screen.devicePixelRatio, 1)
    property real hasArt: card.hasArt && frostedPicture.status === Image.Ready ? 1 : 0
    // The frosted picture fills the card, cropped to keep its aspect and centred.
    readonly property real pictureAspect: frostedPicture.implicitWidth / Math.max(frostedPicture.implicitHeight, 1)
    readonly property real boxAspect: width / Math.max(height, 0.0001)
    property vector4d crop: pictureAspect > boxAspect
        ? Qt.vector4d((1 - boxAspect / pictureAspect) / 2, 0, boxAspect / pictureAspect, 1)
        : Qt.vector4d(0, (1 - pictureAspect / boxAspect) / 2, 1, pictureAspect / boxAspect)
    property color tint: card.tint
    property color topColor: card.bodyTop
    property color bottomColor: card.bodyBottom
    property real grainTexels: Math.max(grainTile.implicitWidth, 1)
    fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/cardbody.frag.qsb"
}
