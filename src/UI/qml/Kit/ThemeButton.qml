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

    QuarlIconButton {
        id: button
        objectName: "themeButton"
        anchors.fill: parent
        look: buttonLook
        symbol: "paintpalette"
        size: 32
        active: root.show
        help: "配色主题"
        onClicked: root.show = !root.show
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
        y: root.height + 8
        x: (root.width - width) / 2
        padding: 0
        visible: root.show
        // Escape belongs to reorder mode while it is on.
        closePolicy: root.player.theme.isReorderingThemes ? Popup.CloseOnPressOutside
                                                    : Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: root.show = false
        background: null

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
            implicitWidth: picker.width
            implicitHeight: picker.height

            Loader {
                id: picker
                active: popover.visible
                width: item ? item.width : 0
                height: item ? item.height : 0
                sourceComponent: ThemePicker {
                    player: root.player
                    look: buttonLook
                    columns: 5
                    coverPalette: root.coverPalette
                }
            }
        }
    }
}
