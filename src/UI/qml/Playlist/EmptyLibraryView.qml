// What shows when there is nothing to play: the mark the command line chooses over the two chips
// that add files or folders to the queue. Compact inside the playlist panel.
import QtQuick
import QuarlPlayer

Item {
    id: view

    required property PlayerController player
    required property KitLook look
    property bool compact: false

    TableAction { id: addSongsAction; player: view.player; command: "addSongs" }
    TableAction { id: addFolderAction; player: view.player; command: "addFolder" }

    Column {
        anchors.centerIn: parent
        spacing: view.compact ? 24 : 32

        EmptyMarkItem {
            objectName: "emptyMark"
            anchors.horizontalCenter: parent.horizontalCenter
            width: view.compact ? 58 : 72
            height: width
            color: Qt.rgba(view.look.ink.r, view.look.ink.g, view.look.ink.b, 0.82)
            enabled: false
            Accessible.ignored: true
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            QuarlChip {
                objectName: "emptyAddFiles"
                look: view.look
                text: "添加文件"
                accent: "white"
                fontSize: view.compact ? 12 : 13
                Accessible.name: "添加文件"
                onClicked: addSongsAction.trigger()
            }
            QuarlChip {
                objectName: "emptyAddFolders"
                look: view.look
                text: "添加文件夹"
                accent: "white"
                fontSize: view.compact ? 12 : 13
                Accessible.name: "添加文件夹"
                onClicked: addFolderAction.trigger()
            }
        }
    }
}
