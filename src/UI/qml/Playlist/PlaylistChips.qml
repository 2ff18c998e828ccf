// The line of chips under the panel's title: the queue, one chip per user playlist (a double click
// or "重命名" turns it into its name field), a plus that makes a playlist of the queue, and while a
// playlist is shown a minus that asks to delete it. Rows dragged onto a playlist chip join it.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Flickable {
    id: chips

    required property PlayerController player
    required property KitLook look
    required property PlaylistRowsModel rows
    // The chip of the playlist under a dragged row ("" for none), for the panel's drop of rows.
    property string rowTarget: ""

    readonly property string viewing: player.library.viewingPlaylistID
    readonly property string renaming: player.library.renamingPlaylistID

    height: 30
    contentWidth: line.width
    contentHeight: height
    clip: true
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds

    // The chip of the playlist under a scene point, or "".
    function playlistAt(sceneX, sceneY) {
        for (let i = 0; i < repeater.count; ++i) {
            const chip = repeater.itemAt(i)
            if (!chip) continue
            const p = chip.mapFromItem(null, sceneX, sceneY)
            if (p.x >= 0 && p.y >= 0 && p.x < chip.width && p.y < chip.height) return chip.listID
        }
        return ""
    }

    Row {
        id: line
        y: 1
        spacing: 6
        QuarlChip {
            objectName: "queueChip"
            look: chips.look
            text: "当前列表"
            selected: chips.viewing.length === 0
            fontSize: 11.5
            onClicked: chips.player.library.viewPlaylist("")
        }
        Repeater {
            id: repeater
            model: chips.rows.playlists
            delegate: Item {
                id: holder
                required property string listID
                required property string name
                required property int index
                readonly property bool renamingThis: chips.renaming === listID
                objectName: "playlistChip" + index
                width: renamingThis ? fieldWidth.value + 24 : chip.width
                height: 28

                QuarlChip {
                    id: chip
                    visible: !holder.renamingThis
                    look: chips.look
                    text: holder.name
                    selected: chips.viewing === holder.listID || chips.rowTarget === holder.listID
                    fontSize: 11.5
                    onClicked: chips.player.library.viewPlaylist(holder.listID)
                    TapHandler {
                        acceptedButtons: Qt.LeftButton
                        onDoubleTapped: chips.player.library.beginRenamePlaylist(holder.listID)
                    }
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: chipMenu.popup()
                    }
                    Menu {
                        id: chipMenu
                        MenuItem { text: "重命名"; onTriggered: chips.player.library.beginRenamePlaylist(holder.listID) }
                        MenuItem { text: "删除歌单…"; onTriggered: chips.player.library.requestDeletePlaylist(holder.listID) }
                    }
                }
                Rectangle {
                    visible: holder.renamingThis
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(chips.look.accent.r, chips.look.accent.g, chips.look.accent.b, 0.34)
                }
                Loader {
                    active: holder.renamingThis
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: TextInput {
                        id: field
                        objectName: "renameField"
                        width: Math.max(64, text.length * 12 + 16)
                        text: holder.name
                        color: chips.look.ink
                        font.pixelSize: Math.round(11.5)
                        font.weight: Font.DemiBold
                        selectByMouse: true
                        clip: true
                        Component.onCompleted: focusSoon.start()
                        Timer {
                            id: focusSoon
                            interval: 50
                            onTriggered: { field.forceActiveFocus(); field.selectAll() }
                        }
                        onAccepted: chips.player.library.commitRenamePlaylist(holder.listID, text)
                        onActiveFocusChanged: {
                            if (!activeFocus && chips.player.library.renamingPlaylistID === holder.listID)
                                chips.player.library.commitRenamePlaylist(holder.listID, text)
                        }
                        Keys.onEscapePressed: chips.player.library.cancelRenamePlaylist()
                    }
                    // The field's width while it is loaded (a chip whose rename ends unloads it).
                    onLoaded: fieldWidth.value = Qt.binding(() => item ? item.width : 64)
                }
                QtObject {
                    id: fieldWidth
                    property real value: 64
                }
            }
        }
        QuarlIconButton {
            objectName: "newPlaylistButton"
            anchors.verticalCenter: parent.verticalCenter
            look: chips.look
            symbol: "plus"
            size: 22
            accent: "white"
            opacity: 0.7
            help: "用当前列表新建歌单"
            onClicked: chips.player.library.createPlaylistFromQueue()
        }
        QuarlIconButton {
            objectName: "deletePlaylistButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: chips.viewing.length > 0
            look: chips.look
            symbol: "minus"
            size: 22
            accent: "white"
            opacity: 0.7
            help: "删除这个歌单（不删文件）"
            onClicked: chips.player.library.requestDeletePlaylist("")
        }
    }
}
