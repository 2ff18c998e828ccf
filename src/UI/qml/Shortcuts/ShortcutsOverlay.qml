// The keyboard-shortcuts panel: the five fixed groups of keys on a frosted panel in the middle of
// the window, over a dimmed backdrop. It shows while the controller's showShortcuts is on; a click
// on the backdrop or on an empty part of the panel, the close button or Escape closes it.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Item {
    id: root
    objectName: "shortcutsOverlay"

    required property PlayerController player
    // The shared blurred copy of the window's background, for the panel's frost.
    property FrostBackdrop backdrop: null
    // The current cover's five colours (the panel's tint under the theme that follows the cover).
    property list<color> coverPalette

    readonly property bool shown: player.window.showShortcuts

    anchors.fill: parent
    // Comes in and goes with a small scale about the centre and a fade.
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.96
    visible: shown || opacity > 0
    // While it fades out it takes no more clicks.
    enabled: shown
    Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
    Behavior on scale { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

    KitLook {
        id: overlayLook
        theme: root.player.theme.lookName
        coverPalette: root.coverPalette
    }

    function close() {
        if (root.player.window.showShortcuts)
            root.player.window.toggleShortcutsHelp()
    }

    // The dimmed backdrop over the whole window: a single click closes the panel.
    Rectangle {
        id: dim
        objectName: "shortcutsBackdrop"
        anchors.fill: parent
        color: "black"
        opacity: 0.45
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: root.close()
    }

    QuarlSurface {
        id: panel
        objectName: "shortcutsPanel"
        anchors.centerIn: parent
        look: overlayLook
        backdrop: root.backdrop
        tint: overlayLook.tint
        amount: 0.08
        elevated: true
        interactive: false
        variant: "floating"
        tracksPointer: true
        radius: 26
        width: stack.implicitWidth + 48
        height: stack.implicitHeight + 48
        // A window too small for the panel and its 30-point margins shows it smaller, whole.
        scale: Math.min(1, (root.width - 60) / width, (root.height - 60) / height)

        // A dense list of small text: a nearly solid fill of the theme's material under it, so
        // large text of the cards or the cover behind cannot show through the frost.
        Rectangle {
            anchors.fill: parent
            radius: panel.radius
            color: overlayLook.light ? Qt.rgba(0.97, 0.97, 0.98, 0.86) : Qt.rgba(0.1, 0.1, 0.12, 0.84)
        }

        Column {
            id: stack
            x: 24
            y: 24
            spacing: 16

            // Header: the title, and the close button at the far end.
            Item {
                width: groupsRow.implicitWidth
                height: Math.max(title.implicitHeight, closeButton.height)

                Text {
                    id: title
                    anchors.verticalCenter: parent.verticalCenter
                    text: "键盘快捷键"
                    textFormat: Text.PlainText
                    color: overlayLook.ink
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    TakesClicks {}
                }
                QuarlIconButton {
                    id: closeButton
                    objectName: "shortcutsClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    look: overlayLook
                    symbol: "xmark"
                    size: 28
                    prominent: false
                    active: false
                    accent: "white"
                    help: "关闭"
                    onClicked: root.close()
                }
            }

            Row {
                id: groupsRow
                spacing: 26

                Repeater {
                    model: ShortcutsCatalog.groupsFor(root.player.settings.seekStep)

                    delegate: Column {
                        id: group
                        required property shortcutGroup modelData
                        required property int index
                        objectName: "shortcutsGroup" + index
                        spacing: 7

                        Text {
                            text: group.modelData.title
                            textFormat: Text.PlainText
                            color: overlayLook.ink
                            opacity: 0.6
                            font.pixelSize: 12
                            font.weight: Font.Bold
                            TakesClicks {}
                        }

                        Repeater {
                            model: group.modelData.rows

                            delegate: Row {
                                id: line
                                required property shortcutLine modelData
                                required property int index
                                objectName: "shortcutsRow" + group.index + "_" + index
                                spacing: 8

                                // The key cap: the keys on a faint capsule that fits the text.
                                Item {
                                    objectName: "keyCap"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: keys.implicitWidth + 12
                                    height: keys.implicitHeight + 4

                                    Rectangle {
                                        anchors.fill: parent
                                        radius: height / 2
                                        color: overlayLook.inkFill
                                        opacity: 0.12
                                    }
                                    Text {
                                        id: keys
                                        objectName: "keys"
                                        anchors.centerIn: parent
                                        text: line.modelData.keys
                                        textFormat: Text.PlainText
                                        color: overlayLook.ink
                                        // 11.5 pixels: pixel sizes are whole, point sizes follow the screen's logical density.
                                        font.pointSize: 11.5 * 72 / (Screen.logicalPixelDensity * 25.4)
                                        font.weight: Font.DemiBold
                                    }
                                    TakesClicks {}
                                }
                                Text {
                                    objectName: "description"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: line.modelData.description
                                    textFormat: Text.PlainText
                                    color: overlayLook.ink
                                    opacity: 0.85
                                    font.pixelSize: 12
                                    // A long description wraps under itself rather than widening
                                    // its group past the window.
                                    width: Math.min(implicitWidth, 260)
                                    wrapMode: Text.Wrap
                                    TakesClicks {}
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
