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
    property fileFacts facts: rows.properties(path)
    Connections {
        target: back.rows
        function onPropertiesChanged() { back.facts = back.rows.properties(back.path) }
    }

    implicitHeight: Math.max(left.implicitHeight, right.implicitHeight) + 8

    TapHandler {
        onTapped: back.player.covers.closeProperties()
    }

    // A label and its value. A long value is cut in the middle; it can still be selected and
    // copied whole: while a part of it is selected the whole text shows, from its start. A plain
    // click on a value turns the row back as anywhere else on the face, once it is clear that no
    // double click (selecting a word) follows; Escape in a value turns it back too.
    component FactRow: Row {
        id: line
        property string label
        property string value
        required property KitLook look
        required property PlayerController player
        spacing: 10
        Text {
            width: 56
            text: line.label
            textFormat: Text.PlainText
            color: line.look.ink
            opacity: 0.55
            font.pixelSize: 11
            elide: Text.ElideRight
        }
        Item {
            width: Math.max(0, line.width - 66)
            height: valueEdit.implicitHeight
            Text {
                objectName: "factValue"
                anchors.fill: parent
                visible: valueEdit.selectedText.length === 0
                text: line.value
                textFormat: Text.PlainText
                color: line.look.ink
                font: valueEdit.font
                elide: Text.ElideMiddle
            }
            TextEdit {
                id: valueEdit
                objectName: "factValueEdit"
                anchors.fill: parent
                opacity: selectedText.length > 0 ? 1 : 0
                text: line.value
                textFormat: TextEdit.PlainText
                readOnly: true
                selectByMouse: true
                color: line.look.ink
                selectionColor: line.look.accent
                font.pixelSize: Math.round(11.5)
                font.weight: Font.Medium
                wrapMode: TextEdit.NoWrap
                clip: true
                Keys.onEscapePressed: line.player.covers.closeProperties()
                TapHandler {
                    onTapped: {
                        if (tapCount === 1) turnBack.restart()
                        else turnBack.stop()
                    }
                }
                Timer {
                    id: turnBack
                    interval: Qt.styleHints.mouseDoubleClickInterval
                    onTriggered: if (valueEdit.selectedText.length === 0) line.player.covers.closeProperties()
                }
            }
        }
    }
    // The lines, or the placeholder line alone while it is shown.
    component FactGrid: Column {
        id: grid
        property list<factLine> entries
        property bool placeholderShown: false
        property string placeholderLabel
        property string placeholderValue
        required property KitLook look
        spacing: 4
        Repeater {
            model: grid.placeholderShown ? [] : grid.entries
            delegate: FactRow {
                required property factLine modelData
                width: grid.width
                look: grid.look
                player: back.player
                label: modelData.label
                value: modelData.value
            }
        }
        FactRow {
            visible: grid.placeholderShown
            width: grid.width
            look: grid.look
            player: back.player
            label: grid.placeholderLabel
            value: grid.placeholderValue
        }
    }

    Row {
        anchors { left: parent.left; right: parent.right; rightMargin: 34; top: parent.top; topMargin: 4 }
        spacing: 18
        FactGrid {
            id: left
            objectName: "propertiesTags"
            width: (parent.width - 18) / 2
            entries: back.facts.tags
            placeholderShown: back.facts.tags.length === 0
            placeholderLabel: "标签"
            placeholderValue: "没有"
            look: back.look
        }
        FactGrid {
            id: right
            objectName: "propertiesFacts"
            width: (parent.width - 18) / 2
            entries: back.facts.rows
            placeholderShown: !back.facts.known
            placeholderValue: "正在读取…"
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
