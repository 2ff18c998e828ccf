// The top bar's theme button: the palette symbol, bouncing when the theme changes; it opens the
// theme picker in a frosted pop-over below it (by itself 0.8 s after it appears when the
// "openThemePicker" setting is on).
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: root

    required property PlayerController player
    // The shared blurred copy of the window's background, for the pop-over's frost.
    property FrostBackdrop backdrop: null
    property list<color> coverPalette
    property bool show: false

    width: 32
    height: 32

    // The flags and colours of the theme in effect.
    KitLook {
        id: buttonLook
        theme: root.player.theme.lookName
        coverPalette: root.coverPalette
    }

    // The button wears the dark chrome in every theme, on a frosted disc like the window buttons'
    // capsule so that its white symbol reads on a light field too; its pop-over wears the theme's
    // own look.
    QuarlSurface {
        objectName: "themeButtonTrack"
        anchors.fill: parent
        look: buttonLook.chrome
        backdrop: root.backdrop
        tint: "white"
        amount: 0.05
        elevated: true
        interactive: false
        variant: "clear"
        capsule: true

        QuarlIconButton {
            id: button
            objectName: "themeButton"
            anchors.fill: parent
            look: buttonLook.chrome
            symbol: "paintpalette"
            size: 32
            active: root.show
            help: "配色主题"
            onClicked: root.show = !root.show
        }
    }
    Connections {
        target: root.player.theme
        function onThemeChanged() { button.bounce() }
    }

    Timer {
        id: openLater
        interval: 800
        onTriggered: root.show = true
    }
    Component.onCompleted: {
        if (player.theme.opensThemePickerAtStart())
            openLater.start()
    }

    Popup {
        id: popover
        objectName: "themePopover"
        // Below the button, centred on it, and kept inside the window: whatever the window's size
        // the whole grid shows.
        y: root.height + 8
        x: (root.width - width) / 2
        margins: 8
        padding: 0
        // It holds the keyboard while open, so Escape reaches it first.
        focus: true
        visible: root.show
        // Escape belongs to reorder mode while it is on.
        closePolicy: root.player.theme.isReorderingThemes ? Popup.CloseOnPressOutside
                                                    : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        // Closing the pop-over ends reorder mode: the picker goes out of view.
        onClosed: {
            root.show = false
            root.player.theme.endThemeReorder()
        }
        background: null

        // The picker is there before the pop-over opens, so the pop-over is placed for its full
        // size from its first frame on (it draws nothing while closed).
        contentItem: QuarlSurface {
            look: buttonLook
            backdrop: root.backdrop
            tint: buttonLook.tint
            amount: 0.07
            elevated: true
            interactive: false
            variant: "floating"
            tracksPointer: true
            radius: 22
            implicitWidth: picker.implicitWidth
            implicitHeight: picker.implicitHeight

            ThemePicker {
                id: picker
                player: root.player
                look: buttonLook
                columns: 5
                coverPalette: root.coverPalette
            }
        }
    }
}
