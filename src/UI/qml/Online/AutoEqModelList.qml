// Headphone entries as rows (search results, one brand's models or the recent headphones): a
// checkmark on the selected one, the model's name and who measured it. A row chooses its
// headphone through `chosen`; rows come every 36 points.
import QtQuick
import QuarlPlayer

ListView {
    id: list

    required property KitLook look
    required property AutoEqCardModel card
    property color accent: look.accent
    signal chosen(int row)

    clip: true
    spacing: 4
    boundsBehavior: Flickable.StopAtBounds

    delegate: AutoEqRowButton {
        id: entryRow
        required property int index
        required property string key
        required property string name
        required property string source
        readonly property bool selected: key === list.card.selectedKey

        objectName: "autoEqModelRow"
        width: ListView.view.width
        height: 32
        look: list.look
        onClicked: list.chosen(index)

        Row {
            x: 12
            width: parent.width - 24
            height: parent.height
            spacing: 10
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                name: entryRow.selected ? "checkmark" : "headphones"
                size: 11.5
                color: entryRow.selected ? list.accent : list.look.ink
                opacity: entryRow.selected ? 1 : 0.5
            }
            Text {
                id: modelName
                objectName: "autoEqModelName"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - 16 - 20 - 10 - sourceText.width)
                text: entryRow.name
                textFormat: Text.PlainText
                color: list.look.ink
                font.pixelSize: 13
                font.letterSpacing: 0.25
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                width: Math.max(10, parent.width - 16 - modelName.width - sourceText.width - 30)
                height: 1
            }
            Text {
                id: sourceText
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 220)
                text: entryRow.source
                textFormat: Text.PlainText
                color: list.look.ink
                opacity: 0.52
                font.pixelSize: Math.round(11.5)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
