// The back of a flipped row: the file's main tags beside its file facts, and for local audio files
// a round button that opens the tag editor. A click elsewhere turns the row back.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: back

    required property PlayerController player
    required property KitLook look
    required property PlaylistRowsModel rows
    required property string path
    required property bool localAudio

    // Read again whenever the known properties change.
    property var facts: rows.properties(path)
    Connections {
        target: back.rows
        function onPropertiesChanged() { back.facts = back.rows.properties(back.path) }
    }
    readonly property var tagRows: facts.tags.length > 0 ? facts.tags : [{ label: "标签", value: "没有" }]
    readonly property var fileRows: facts.known ? facts.rows : [{ label: "", value: "正在读取…" }]

    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 8

    TapHandler {
        onTapped: back.player.covers.closeProperties()
    }

    component FactGrid: Column {
        id: grid
        property var entries: []
        required property KitLook look
        spacing: 4
        Repeater {
            model: grid.entries
            delegate: Row {
                id: line
                required property var modelData
                spacing: 10
                width: grid.width
                Text {
                    width: 56
                    text: line.modelData.label
                    textFormat: Text.PlainText
                    color: grid.look.ink
                    opacity: 0.55
                    font.pixelSize: 11
                    elide: Text.ElideRight
                }
                TextEdit {
                    width: parent.width - 66
                    text: line.modelData.value
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    color: grid.look.ink
                    font.pixelSize: Math.round(11.5)
                    font.weight: Font.Medium
                    wrapMode: TextEdit.NoWrap
                    clip: true
                }
            }
        }
    }

    Row {
        anchors { left: parent.left; right: parent.right; rightMargin: 34; top: parent.top; topMargin: 4 }
        spacing: 18
        FactGrid {
            id: left
            objectName: "propertiesTags"
            width: (parent.width - 18) / 2
            entries: back.tagRows
            look: back.look
        }
        FactGrid {
            id: right
            objectName: "propertiesFacts"
            width: (parent.width - 18) / 2
            entries: back.fileRows
            look: back.look
        }
    }
    QuarlIconButton {
        objectName: "editTagsButton"
        visible: back.localAudio
        anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 4 }
        look: back.look
        symbol: "pencil"
        size: 26
        prominent: true
        accent: "white"
        help: "编辑标签"
        onClicked: back.player.library.openTagEditor(back.path)
    }
}
