// The play history: what began to play, newest first; a row plays its file again. Whether each
// file is still there is asked in the background each time the panel comes on screen.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: panel

    required property PlayerController player
    required property KitLook look
    property FrostBackdrop backdrop: null

    PlayHistoryRowsModel {
        id: rows
        player: panel.player
    }
    Component.onCompleted: rows.recheck()

    QuarlSurface {
        anchors.fill: parent
        look: panel.look
        backdrop: panel.backdrop
        radius: 26
        tint: panel.look.tint
        amount: 0.07
        elevated: true
        tracksPointer: true
    }

    Column {
        anchors.fill: parent

        Item {
            id: header
            width: parent.width
            height: 72
            Column {
                anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                spacing: 2
                Text {
                    text: "播放记录"
                    textFormat: Text.PlainText
                    color: panel.look.ink
                    font.pixelSize: 20
                    font.bold: true
                }
                Text {
                    objectName: "historyCount"
                    text: rows.count > 0 ? rows.count + " 首" : "空"
                    textFormat: Text.PlainText
                    color: panel.look.ink
                    opacity: 0.6
                    font.pixelSize: 12
                }
            }
            Row {
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                spacing: 10
                QuarlChip {
                    objectName: "historyClear"
                    look: panel.look
                    text: "清空"
                    accent: "white"
                    fontSize: 12.5
                    help: "清空播放记录"
                    enabled: rows.count > 0
                    opacity: enabled ? 1 : 0.4
                    onClicked: panel.player.history.promptClearPlayHistory()
                }
                QuarlChip {
                    objectName: "historyClose"
                    look: panel.look
                    text: "关闭"
                    accent: "white"
                    fontSize: 12.5
                    help: "关闭播放记录"
                    Accessible.name: "关闭播放记录"
                    onClicked: panel.player.history.closePlayHistory()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: panel.look.inkFill
            opacity: 0.1
        }
        ListView {
            id: list
            objectName: "historyList"
            width: parent.width
            height: parent.height - header.height - 1
            clip: true
            model: rows
            topMargin: 4
            bottomMargin: 4
            boundsBehavior: Flickable.StopAtBounds
            delegate: Item {
                id: entry
                required property string path
                required property string title
                required property string artist
                required property bool fileExists
                required property int index
                objectName: "historyRow" + index
                width: list.width
                height: body.height + 4

                Rectangle {
                    anchors { fill: parent; leftMargin: 8; rightMargin: 8; topMargin: 2; bottomMargin: 2 }
                    radius: 12
                    color: panel.look.inkFill
                    opacity: tap.hovered ? 0.07 : 0
                }
                Row {
                    id: body
                    x: 18
                    y: 2
                    height: Math.max(44, texts.height + 16)
                    spacing: 12
                    opacity: entry.fileExists ? 1 : 0.72
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: entry.fileExists ? "music.note" : "questionmark.folder"
                        color: panel.look.ink
                        size: 16
                        width: 28
                        height: 28
                        fillMode: Image.Pad
                        opacity: 0.7
                    }
                    Column {
                        id: texts
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        width: list.width - 100
                        Text {
                            width: parent.width
                            text: entry.title
                            textFormat: Text.PlainText
                            color: panel.look.ink
                            font.pixelSize: 14
                            font.weight: Font.Medium
                            elide: Text.ElideRight
                        }
                        Text {
                            width: parent.width
                            visible: entry.artist.length > 0
                            text: entry.artist
                            textFormat: Text.PlainText
                            color: panel.look.ink
                            opacity: 0.6
                            font.pixelSize: 11
                            elide: Text.ElideRight
                        }
                        Text {
                            visible: !entry.fileExists
                            text: "文件已不在原处"
                            textFormat: Text.PlainText
                            color: panel.look.ink
                            opacity: 0.55
                            font.pixelSize: 11
                        }
                    }
                }
                HoverHandler { id: tap }
                TapHandler { onTapped: rows.replay(entry.path) }
            }
        }
    }
}
