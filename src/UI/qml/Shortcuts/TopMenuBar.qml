// The menu bar in the window's top bar: the application menu "丹霓", then the nine menus. A click on
// a title, or Alt with its letter, opens its menu under it; the menus are built when they open and
// follow the player while open. The titles sit on a frosted capsule like the window buttons', so
// their chrome ink reads on the light theme's field as well as on the dark ones.
import QtQuick
import QuarlPlayer

QuarlSurface {
    id: bar
    objectName: "menuBar"

    required property PlayerController player

    tint: "white"
    amount: 0.05
    elevated: true
    interactive: false
    variant: "clear"
    capsule: true
    width: titleRow.implicitWidth + 6
    height: titleRow.implicitHeight + 6

    MenuBarHost {
        id: host
        player: bar.player
        onMnemonicPressed: index => host.open(index, titles.itemAt(index))
    }

    Row {
        id: titleRow
        anchors.centerIn: parent
        spacing: 2

        Repeater {
            id: titles
            model: host.menus

            delegate: Item {
                id: entry
                required property menuTitle modelData
                required property int index
                objectName: "menuTitle" + index
                width: label.implicitWidth + 16
                height: label.implicitHeight + 8

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: bar.look.inkFill
                    opacity: host.openIndex === entry.index ? 0.22 : (pointer.containsMouse ? 0.12 : 0)
                }
                Text {
                    id: label
                    objectName: "menuTitleText"
                    anchors.centerIn: parent
                    text: entry.modelData.title
                    textFormat: Text.PlainText
                    color: bar.look.ink
                    font.pixelSize: 13
                    font.weight: entry.index === 0 ? Font.Bold : Font.Medium
                }
                MouseArea {
                    id: pointer
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton
                    onPressed: host.open(entry.index, entry)
                }
            }
        }
    }
}
