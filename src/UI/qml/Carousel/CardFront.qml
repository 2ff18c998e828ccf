// CardFront: the front face of a cover card: its body, the cover with the title and artist below,
// and the playing badge on the centre card. The picture and the captions are kept apart, so the
// card can cache each as a texture while the badge stays live.
import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: front

    // The card it belongs to (its measures, colours and flags).
    required property Item card
    property bool hideCover: false
    // The captions' opacity where they are drawn live (the cached texture applies its own).
    property real captionOpacity: 0.35 + 0.65 * card.lift
    // The two parts the card caches as textures.
    readonly property Item picture: picture
    readonly property Item captions: captionLayer
    readonly property PlayingBadge badge: badge
    // A motion window draws the badge's bars over this card: they hold still here.
    property bool motionHeld: false
    // Dark captions (on a light body) are raised by a light edge, white ones by a dark one.
    readonly property bool darkInk: card.captionInk.hslLightness < 0.5

    // The picture: the body and the cover. Drawn once into the card's cached texture (see CoverCard)
    // and again only when it changes.
    Item {
        id: picture
        anchors.fill: parent

        CardBody {
            anchors.fill: parent
            card: front.card
        }

        Item {
            id: coverBlock
            objectName: "coverBlock"
            x: front.card.margin
            width: front.card.coverSide
            height: front.card.coverSide + front.card.margin
            opacity: front.hideCover ? 0 : 1

            RectangularGlow {
                x: 0
                y: front.card.margin + 2
                width: front.card.coverSide
                height: front.card.coverSide
                glowRadius: 2.5
                spread: 0.1
                cornerRadius: front.card.coverRadius + glowRadius
                color: Qt.rgba(0, 0, 0, 0.16)
            }

            Item {
                id: cover
                y: front.card.margin
                width: front.card.coverSide
                height: front.card.coverSide
                // The placeholder is cut to the rounded corners in a layer of its own; the cover
                // picture is cut in the one pass that draws it (a layer and its mask would be three
                // passes of the cover's size each time a card comes into view).
                layer.enabled: !coverImage.shown
                layer.effect: OpacityMask {
                    maskSource: Rectangle {
                        width: cover.width
                        height: cover.height
                        radius: front.card.coverRadius
                    }
                }

                Image {
                    id: coverImage
                    objectName: "coverImage"
                    readonly property bool shown: front.card.hasArt && status === Image.Ready
                    anchors.fill: parent
                    visible: shown
                    // The picture the pass below reads; it is not drawn itself.
                    opacity: 0
                    source: front.card.coverSource
                    sourceSize: Qt.size(512, 512)
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                    cache: true
                    // Read off the GUI thread; drawn once into the card's texture, at about
                    // three quarters of its size, so it needs no mipmaps.
                    asynchronous: true
                }

                ShaderEffect {
                    anchors.fill: parent
                    visible: coverImage.shown
                    readonly property real aspect: coverImage.implicitWidth / Math.max(coverImage.implicitHeight, 1)
                    readonly property real boxAspect: width / Math.max(height, 0.0001)
                    property vector4d crop: aspect > boxAspect
                        ? Qt.vector4d((1 - boxAspect / aspect) / 2, 0, boxAspect / aspect, 1)
                        : Qt.vector4d(0, (1 - aspect / boxAspect) / 2, 1, aspect / boxAspect)
                    property size size: Qt.size(width, height)
                    property real radius: front.card.coverRadius
                    property real pixel: 1 / Math.max(Screen.devicePixelRatio, 1)
                    property variant source: coverImage
                    fragmentShader: "qrc:/QuarlPlayer/qml/Viewer/shaders/viewerpicture.frag.qsb"
                }

                LinearGradient {
                    anchors.fill: parent
                    // Also while the cover is still being read, so the card is never blank.
                    visible: !coverImage.shown
                    start: Qt.point(0, 0)
                    end: Qt.point(width, height)
                    gradient: Gradient {
                        GradientStop { position: 0; color: front.card.placeholderStart }
                        GradientStop { position: 1; color: front.card.placeholderEnd }
                    }
                }

                GrainOverlay {
                    anchors.fill: parent
                    visible: !coverImage.shown
                    opacity: 0.08
                }
            }
        }
    }

    // The title and artist under the cover, in a texture of their own: they fade on the side cards
    // by the opacity they are drawn with, not by drawing them again.
    Item {
        id: captionLayer
        anchors.fill: parent

        Column {
            y: coverBlock.height
            width: front.width
            height: front.height - coverBlock.height
            opacity: front.captionOpacity
            spacing: 3
            topPadding: Math.max(0, (height - implicitCaptionHeight) / 2)
            readonly property real implicitCaptionHeight: titleText.implicitHeight
                                                          + (artistText.visible ? artistText.implicitHeight + 3 : 0)

            Text {
                textFormat: Text.PlainText
                id: titleText
                x: 1.2 * front.card.margin
                width: parent.width - 2.4 * front.card.margin
                horizontalAlignment: Text.AlignHCenter
                text: front.card.title
                color: front.card.captionInk
                font.pixelSize: Math.max(0.042 * front.card.side, 12.5)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                style: Text.Raised
                styleColor: front.darkInk ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(0, 0, 0, 0.25)
            }

            Text {
                textFormat: Text.PlainText
                id: artistText
                x: 1.2 * front.card.margin
                width: parent.width - 2.4 * front.card.margin
                horizontalAlignment: Text.AlignHCenter
                visible: front.card.artist !== ""
                text: front.card.artist
                color: front.card.captionInk
                opacity: 0.85
                font.pixelSize: Math.max(0.03 * front.card.side, 10.5)
                elide: Text.ElideRight
                maximumLineCount: 1
                style: Text.Raised
                styleColor: front.darkInk ? Qt.rgba(1, 1, 1, 0.25) : Qt.rgba(0, 0, 0, 0.25)
            }
        }
    }

    // Where the centre card's cover sits, for the cover viewer (outside the cached picture, which
    // it would otherwise make draw again).
    Loader {
        x: front.card.margin
        y: front.card.margin
        width: front.card.coverSide
        height: front.card.coverSide
        active: front.card.isCenter
        sourceComponent: ViewerRectProbe {
            player: front.card.player
            key: "card:" + front.card.path
            radius: front.card.coverRadius
        }
    }

    // The playing badge of the centre card.
    PlayingBadge {
        id: badge
        objectName: "playingBadge"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: front.card.margin + 8
        shown: front.card.isCurrent && front.card.isPlaying && front.card.isCenter
        // Behind the mini window the carousel is hidden: the badge changes at once there, since
        // every frame of a fade would make the window draw.
        animated: front.visible
        held: front.motionHeld
    }
}
