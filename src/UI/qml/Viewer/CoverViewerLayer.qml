// The full-window cover viewer's layer, above everything in the window: the viewer view with
// what it draws (frosted backdrop, lights, veil, wash, the cover with its shadow and glow, the
// chrome) and the close button. Closed, it is hidden and every click reaches the window below.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: layer

    required property PlayerController player
    // Escape's key as the key table writes it, for the tooltips that name it.
    TableAction { id: escapeAction; player: layer.player; command: "escape" }
    required property KitLook look
    readonly property ViewerControl viewer: player.viewer

    CoverViewerView {
        id: view
        objectName: "coverViewerView"
        anchors.fill: parent
        player: layer.player

        // Backdrop: the frosted band of the cover, grown by 64 pt each side and drifting slowly.
        Image {
            objectName: "viewerOldBackdrop"
            x: -64 + view.backdropOffset.x
            y: -64 + view.backdropOffset.y
            width: view.width + 128
            height: view.height + 128
            source: view.oldBackdropSource
            visible: source != "" && opacity > 0.001
            opacity: view.oldBackdropOpacity
            fillMode: Image.Stretch
            smooth: true
            cache: false
        }
        Image {
            objectName: "viewerBackdrop"
            x: -64 + view.backdropOffset.x
            y: -64 + view.backdropOffset.y
            width: view.width + 128
            height: view.height + 128
            source: view.backdropSource
            visible: source != "" && opacity > 0.001
            opacity: view.backdropOpacity
            fillMode: Image.Stretch
            smooth: true
            cache: false
        }

        // Three soft lights in the cover's colours, each an ellipse inscribed in its box, so it
        // has faded out at the box's edges.
        Repeater {
            model: 3
            RadialGradient {
                required property int index
                objectName: "viewerLight"
                horizontalRadius: width / 2
                verticalRadius: height / 2
                readonly property viewerLight light: view.lights[index]
                x: light.x
                y: light.y
                width: light.size
                height: width
                opacity: light.opacity
                visible: opacity > 0.002 && width > 1
                readonly property color tone: light.color
                gradient: Gradient {
                    GradientStop { position: 0; color: Qt.rgba(Math.min(1.08 * tone.r + 0.08, 1), Math.min(1.08 * tone.g + 0.08, 1), Math.min(1.08 * tone.b + 0.08, 1), 0.42) }
                    GradientStop { position: 0.46; color: Qt.rgba(tone.r, tone.g, tone.b, 0.16) }
                    GradientStop { position: 1; color: Qt.rgba(tone.r, tone.g, tone.b, 0) }
                }
            }
        }

        // The veil and the dark band along the bottom.
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: view.veilOpacity
            visible: opacity > 0.001
        }
        Rectangle {
            x: 0
            y: view.height - view.washHeight
            width: view.width
            height: view.washHeight
            opacity: view.washOpacity
            visible: opacity > 0.001
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 56 / 255) }
            }
        }

        // The cover's shadow and, while a song plays at rest, its glow.
        RectangularGlow {
            readonly property real spreadRadius: view.shadowTight ? 10 : 34
            x: view.imageRect.x
            y: view.imageRect.y + (view.shadowTight ? 4 : 14)
            width: view.imageRect.width
            height: view.imageRect.height
            glowRadius: spreadRadius
            spread: 0.05
            color: "black"
            cornerRadius: view.imageRadius + glowRadius
            opacity: view.shadowOpacity
            visible: opacity > 0.002 && width > 1
        }
        RectangularGlow {
            objectName: "viewerHalo"
            x: view.imageRect.x + 1
            y: view.imageRect.y + 1
            width: Math.max(view.imageRect.width - 2, 0)
            height: Math.max(view.imageRect.height - 2, 0)
            glowRadius: (14 + 14 * view.glowPulse) * 1.08
            spread: 0.1
            color: view.glowColor
            cornerRadius: Math.max(view.imageRadius - 1, 0) + glowRadius
            opacity: (0.26 + 0.38 * view.glowPulse) * view.glowLevel
            visible: view.glowLevel > 0.002
        }

        ViewerPicture {
            objectName: "viewerOldPicture"
            pictureSource: view.oldImageSource
            box: view.oldImageRect
            radius: view.oldImageRadius
            aspect: view.oldPictureAspect
            opacity: view.oldImageOpacity
        }
        ViewerPicture {
            objectName: "viewerPicture"
            pictureSource: view.imageSource
            box: view.imageRect
            radius: view.imageRadius
            aspect: view.pictureAspect
            opacity: view.imageOpacity
        }
        Rectangle {
            x: view.imageRect.x + 0.7
            y: view.imageRect.y + 0.7
            width: Math.max(view.imageRect.width - 1.4, 0)
            height: Math.max(view.imageRect.height - 1.4, 0)
            radius: Math.max(view.imageRadius - 0.7, 0)
            color: "transparent"
            border.width: 1.4
            border.color: Qt.rgba(Math.min(0.85 * view.glowColor.r + 0.15, 1), Math.min(0.85 * view.glowColor.g + 0.15, 1),
                                  Math.min(0.85 * view.glowColor.b + 0.15, 1), (0.32 + 0.44 * view.glowPulse) * view.glowLevel)
            visible: view.glowLevel > 0.002
        }

        // The chrome exists only while it shows: hidden, its progress line and texts would still
        // follow playback and make the window draw frames nobody sees. (Inside the component the
        // chrome's own "view" and "layer" would shadow this file's ids: it reads the host's.)
        Loader {
            id: chromeHost
            objectName: "viewerChrome"
            readonly property PlayerController hostPlayer: layer.player
            readonly property CoverViewerView hostView: view
            readonly property color hostAccent: layer.look.accent
            anchors.fill: parent
            active: view.chromeShown
            visible: view.chromeShown
            sourceComponent: CoverViewerChrome {
                player: chromeHost.hostPlayer
                view: chromeHost.hostView
                accent: chromeHost.hostAccent
            }
        }
    }

    // The close button, top-trailing, shown with the viewer's controls.
    QuarlIconButton {
        objectName: "viewerCloseButton"
        anchors { top: parent.top; right: parent.right; topMargin: 14; rightMargin: 18 }
        look: layer.look
        symbol: "xmark"
        size: 34
        accent: "white"
        help: escapeAction.withKeys("退出观赏")
        Accessible.name: "退出观赏"
        visible: layer.viewer.isOpen || opacity > 0.001
        enabled: layer.viewer.isOpen && layer.viewer.chromeVisible
        opacity: layer.viewer.isOpen && layer.viewer.chromeVisible ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        onClicked: layer.viewer.closeCoverViewer()
    }
}
