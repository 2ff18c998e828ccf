// The menu bar in the window's top bar: the application menu "丹霓", then the nine menus. A click on
// a title, or Alt with its letter, opens its menu under it; the menus are built when they open.
import QtQuick
import QuarlPlayer

Row {
    id: bar
    objectName: "menuBar"

    required property PlayerController player
    property KitLook look: null

    spacing: 2

    MenuBarHost {
        id: host
        player: bar.player
        onMnemonicPressed: index => host.open(index, titles.itemAt(index))
    }

    Repeater {
        id: titles
        model: host.menus

        delegate: Item {
            id: entry
            required property var modelData
            required property int index
            objectName: "menuTitle" + index
            width: label.implicitWidth + 16
            height: label.implicitHeight + 8

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: bar.look ? bar.look.inkFill : "white"
                opacity: host.openIndex === entry.index ? 0.22 : (pointer.containsMouse ? 0.12 : 0)
            }
            Text {
                id: label
                anchors.centerIn: parent
                text: entry.modelData.title
                textFormat: Text.PlainText
                color: bar.look ? bar.look.ink : "white"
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
