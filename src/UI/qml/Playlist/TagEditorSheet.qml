// The tag editor: the title, artist, album, album artist, genre, track and year of one item and
// its cover (kept, picked from an image file, generated at random, or removed), saved through the
// controller into the file (after a backup) or into the local tag book.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Rectangle {
    id: sheet
    objectName: "tagEditorSheet"

    required property PlayerController player
    required property KitLook look
    required property string itemID

    readonly property bool canSave: editorForm.loaded && !editorForm.generatingCover && !player.library.tagSaving

    width: 580
    height: body.implicitHeight + 48
    radius: 24
    color: "#1e1c24"
    clip: true

    TagEditorForm {
        id: editorForm
        objectName: "tagEditorForm"
        player: sheet.player
        itemID: sheet.itemID
    }
    Component.onCompleted: editorForm.load()

    // Clicks and hover on the sheet stay on the sheet.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    // Hover over the dimmed window stays on the scrim: this layer lies over the whole frame, under
    // the sheet, and takes the hover but no button, so a click still reaches the scrim and closes
    // the editor.
    MouseArea {
        objectName: "tagEditorHoverCatch"
        parent: sheet.parent
        anchors.fill: parent
        z: -1
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    Keys.onReturnPressed: if (sheet.canSave) editorForm.save()
    Keys.onEnterPressed: if (sheet.canSave) editorForm.save()

    component Field: Rectangle {
        id: box
        required property string key
        required property TagEditorForm form
        property bool canSave: false
        property string placeholder
        width: 100
        height: 30
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.09)
        TextInput {
            id: input
            objectName: "field_" + box.key
            anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
            verticalAlignment: TextInput.AlignVCenter
            color: "white"
            font.pixelSize: Math.round(12.5)
            clip: true
            selectByMouse: true
            text: box.form.fields[box.key]
            onTextEdited: box.form.setField(box.key, text)
            onAccepted: if (box.canSave) box.form.save()
        }
        Text {
            anchors { fill: parent; leftMargin: 10 }
            verticalAlignment: Text.AlignVCenter
            visible: input.text.length === 0
            text: box.placeholder
            textFormat: Text.PlainText
            color: "white"
            opacity: 0.35
            font.pixelSize: Math.round(12.5)
        }
    }
    component FieldLabel: Text {
        width: 68
        horizontalAlignment: Text.AlignRight
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        textFormat: Text.PlainText
        color: "white"
        opacity: 0.72
        font.pixelSize: 12
        font.weight: Font.Medium
        elide: Text.ElideRight
    }

    Column {
        id: body
        anchors { fill: parent; margins: 24 }
        spacing: 18

        Item {
            width: parent.width
            height: heading.height
            Text {
                id: heading
                text: "编辑 ID3 信息与封面"
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 16
                font.bold: true
            }
            Text {
                anchors { right: parent.right; baseline: heading.baseline; left: heading.right; leftMargin: 8 }
                horizontalAlignment: Text.AlignRight
                text: editorForm.fileName
                textFormat: Text.PlainText
                color: "white"
                opacity: 0.55
                font.family: "monospace"
                font.pixelSize: 11
                elide: Text.ElideMiddle
            }
        }

        Row {
            width: parent.width
            spacing: 24

            Column {
                width: 168
                spacing: 10
                Rectangle {
                    objectName: "coverTile"
                    width: 168
                    height: 168
                    radius: 14
                    clip: true
                    color: Qt.rgba(1, 1, 1, 0.08)
                    Image {
                        anchors.fill: parent
                        visible: !editorForm.hasPreview && editorForm.coverChoice !== "remove"
                        source: editorForm.currentCover
                        sourceSize: Qt.size(336, 336)
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                    TagCoverPreview {
                        objectName: "coverPreview"
                        anchors.fill: parent
                        visible: editorForm.hasPreview
                        form: editorForm
                    }
                    Rectangle {
                        anchors.fill: parent
                        visible: editorForm.generatingCover
                        color: Qt.rgba(0, 0, 0, 0.35)
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 28
                            height: 28
                            running: editorForm.generatingCover
                        }
                    }
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 8
                    QuarlChip {
                        objectName: "pickCover"
                        look: sheet.look
                        text: "换图…"
                        accent: "white"
                        fontSize: 11.5
                        onClicked: editorForm.pickCover()
                    }
                    QuarlChip {
                        objectName: "randomCover"
                        look: sheet.look
                        text: "随机"
                        accent: "white"
                        fontSize: 11.5
                        help: "本地随机生成一张 4K 高清封面"
                        enabled: !editorForm.generatingCover
                        opacity: enabled ? 1 : 0.4
                        onClicked: editorForm.generateRandomCover()
                    }
                }
                Text {
                    objectName: "removeCover"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "移除封面"
                    textFormat: Text.PlainText
                    color: "white"
                    opacity: 0.6
                    font.pixelSize: 11
                    TapHandler { onTapped: editorForm.removeCover() }
                }
            }

            Column {
                id: fieldsColumn
                width: parent.width - 168 - 24
                spacing: 10
                Repeater {
                    model: ListModel {
                        ListElement { key: "title"; label: "标题"; placeholder: "歌曲标题" }
                        ListElement { key: "artist"; label: "歌手"; placeholder: "演唱者 / 艺术家" }
                        ListElement { key: "album"; label: "专辑"; placeholder: "所属专辑" }
                        ListElement { key: "album_artist"; label: "专辑艺人"; placeholder: "专辑艺术家（可选）" }
                        ListElement { key: "genre"; label: "流派"; placeholder: "风格流派（如 古典 / 流行）" }
                    }
                    delegate: Row {
                        id: fieldRow
                        required property string key
                        required property string label
                        required property string placeholder
                        spacing: 12
                        height: 30
                        FieldLabel { text: fieldRow.label }
                        Field {
                            form: editorForm
                            canSave: sheet.canSave
                            key: fieldRow.key
                            placeholder: fieldRow.placeholder
                            width: fieldsColumn.width - 68 - 12
                        }
                    }
                }
                Row {
                    spacing: 12
                    height: 30
                    FieldLabel { text: "音轨" }
                    Field {
                        form: editorForm
                        canSave: sheet.canSave
                        key: "track"
                        placeholder: "1/12"
                        width: fieldsColumn.width - 68 - 12 - yearLabel.width - 12 - 84 - 12
                    }
                    Text {
                        id: yearLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: "年份"
                        textFormat: Text.PlainText
                        color: "white"
                        opacity: 0.72
                        font.pixelSize: 12
                        font.weight: Font.Medium
                    }
                    Field {
                        form: editorForm
                        canSave: sheet.canSave
                        key: "date"
                        placeholder: "2026"
                        width: 84
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: "white"
            opacity: 0.12
        }

        Item {
            width: parent.width
            height: 28
            Text {
                objectName: "tagEditorNote"
                anchors.verticalCenter: parent.verticalCenter
                text: editorForm.note
                textFormat: Text.PlainText
                color: "white"
                opacity: 0.58
                font.pixelSize: Math.round(11.5)
            }
            Row {
                anchors.right: parent.right
                spacing: 8
                QuarlChip {
                    objectName: "tagCancel"
                    look: sheet.look
                    text: "取消"
                    accent: "white"
                    fontSize: 12.5
                    enabled: !sheet.player.library.tagSaving
                    opacity: enabled ? 1 : 0.4
                    onClicked: sheet.player.library.closeTagEditor()
                }
                QuarlChip {
                    objectName: "tagSave"
                    look: sheet.look
                    text: "保存"
                    selected: true
                    fontSize: 12.5
                    enabled: sheet.canSave
                    opacity: enabled ? 1 : 0.4
                    onClicked: editorForm.save()
                }
            }
        }
    }
}
