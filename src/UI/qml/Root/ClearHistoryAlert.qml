// The confirmation before the play history is emptied: "取消" only closes it, "清空" empties the
// history. Closing it in any way clears the controller's question.
import QtQuick
import QuarlPlayer

Item {
    id: alert

    required property PlayerController player
    required property KitLook look
    required property FrostBackdrop frost

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.42)
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
    }

    QuarlSurface {
        objectName: "clearHistoryAlert"
        anchors.centerIn: parent
        look: alert.look
        backdrop: alert.frost
        tint: alert.look.tint
        amount: 0.08
        elevated: true
        variant: "floating"
        radius: 18
        width: 380
        height: column.implicitHeight + 44

        Column {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 22 }
            spacing: 12
            Text {
                width: parent.width
                text: "清空播放记录？"
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: alert.look.ink
            }
            Text {
                width: parent.width
                text: "只会清除这里的记录，不会删除磁盘上的文件，也不会改动当前播放列表、收藏或其它偏好。"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                opacity: 0.8
                color: alert.look.ink
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                QuarlChip {
                    objectName: "clearHistoryCancel"
                    look: alert.look
                    text: "取消"
                    onClicked: alert.player.history.dismissClearPlayHistory()
                }
                QuarlChip {
                    objectName: "clearHistoryConfirm"
                    look: alert.look
                    text: "清空"
                    selected: true
                    accent: "#e0524d"
                    onClicked: alert.player.history.clearPlayHistory()
                }
            }
        }
    }

    Keys.onEscapePressed: player.history.dismissClearPlayHistory()
}
