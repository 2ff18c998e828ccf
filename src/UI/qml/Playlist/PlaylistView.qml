// The playlist tab's panel: the queue or one user playlist under a header with the title, the item
// count and total time, the playlist chips, the play history button, the add menu and the "…"
// menu. Files dropped on it go into the queue at the marked row (or the end), or into the playlist
// on show; rows are moved by dragging them (one row at a time) or dropped on a playlist chip to
// join that playlist.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: panel
    objectName: "playlistView"

    required property PlayerController player
    required property KitLook look
    property FrostBackdrop backdrop: null

    // Transient view state: the hovered row, a drag of files over the panel, a row being dragged.
    property string hovered: ""
    property bool panelTargeted: false
    property string draggedPath: ""
    property int reorderTarget: -1
    property bool appeared: false

    readonly property int dropIndex: player.queueing.dropInsertIndex
    readonly property bool dropHighlight: (panelTargeted || dropIndex >= 0) && !listModel.showsPlaylist

    PlaylistRowsModel {
        id: listModel
        objectName: "playlistRows"
        player: panel.player
        playlistID: panel.player.library.viewingPlaylistID
    }

    Component.onCompleted: appeared = true
    Component.onDestruction: if (listModel.flippedRowID.length > 0) panel.player.covers.closeProperties()
    onVisibleChanged: {
        appeared = visible
        if (!visible && listModel.flippedRowID.length > 0) panel.player.covers.closeProperties()
    }

    scale: dropHighlight ? 1.006 : 1
    Behavior on scale { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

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

    ContextMenus {
        id: menus
        player: panel.player
    }
    // A secondary click on the panel's background: its menu.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: menus.popupPlaylistBlank()
    }

    // Files dropped anywhere on the panel that no row took.
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: drag => { panel.panelTargeted = drag.hasUrls; if (!drag.hasUrls) drag.accepted = false }
        onExited: panel.panelTargeted = false
        onDropped: drop => {
            panel.panelTargeted = false
            listModel.dropFiles(drop.urls, listModel.showsPlaylist ? -1 : panel.dropIndex)
            drop.accept(Qt.CopyAction)
        }
    }

    Column {
        anchors.fill: parent

        Item {
            id: header
            width: parent.width
            height: 16 + titleLine.height + 8 + chipLine.height + 12
            Column {
                anchors { left: parent.left; leftMargin: 20; right: actions.left; rightMargin: 10; top: parent.top; topMargin: 16 }
                spacing: 8
                Row {
                    id: titleLine
                    spacing: 10
                    Text {
                        id: title
                        text: "播放列表"
                        textFormat: Text.PlainText
                        color: panel.look.ink
                        font.pixelSize: 20
                        font.bold: true
                    }
                    Text {
                        objectName: "playlistSummary"
                        visible: text.length > 0
                        anchors.baseline: title.baseline
                        text: listModel.summary
                        textFormat: Text.PlainText
                        color: panel.look.ink
                        opacity: 0.6
                        font.pixelSize: 12
                    }
                }
                PlaylistChips {
                    id: chipLine
                    objectName: "playlistChips"
                    width: parent.width
                    player: panel.player
                    look: panel.look
                    rows: listModel
                }
            }
            Row {
                id: actions
                anchors { right: parent.right; rightMargin: 20; top: parent.top; topMargin: 16 }
                spacing: 10
                QuarlChip {
                    objectName: "historyButton"
                    look: panel.look
                    text: "播放记录"
                    accent: "white"
                    fontSize: 12.5
                    help: "查看播放过的音乐"
                    Accessible.name: "播放记录"
                    onClicked: panel.player.history.openPlayHistory()
                }
                QuarlChip {
                    id: addChip
                    objectName: "addButton"
                    look: panel.look
                    text: "添加"
                    accent: "white"
                    fontSize: 12.5
                    onClicked: addMenu.popup(addChip, 0, addChip.height + 4)
                    Menu {
                        id: addMenu
                        MenuItem {
                            text: "添加歌曲…"
                            onTriggered: panel.player.queueing.addSongsToViewedPlaylist(false)
                        }
                        MenuItem {
                            text: "添加文件夹…"
                            onTriggered: panel.player.queueing.addSongsToViewedPlaylist(true)
                        }
                    }
                }
                // The "…" menu: locate, sort, remove, clear (or the shown playlist's own commands).
                QuarlChip {
                    id: moreChip
                    objectName: "moreButton"
                    look: panel.look
                    accent: "white"
                    fontSize: 12.5
                    width: 40
                    help: "定位当前曲目、排序、移除、清空、保存 / 载入播放列表"
                    Accessible.name: "更多"
                    onClicked: menus.popupPlaylistHeader(moreChip)
                    Symbol {
                        anchors.centerIn: parent
                        name: "ellipsis"
                        size: 14
                        color: panel.look.ink
                        opacity: moreChip.hovered ? 0.95 : 0.75
                    }
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: panel.look.inkFill
            opacity: 0.1
        }
        Item {
            id: content
            width: parent.width
            height: parent.height - header.height - 1

            EmptyLibraryView {
                anchors.fill: parent
                visible: !listModel.showsPlaylist && listModel.count === 0
                player: panel.player
                look: panel.look
                compact: true
            }

            // An empty user playlist: the note symbol over the two add chips.
            Column {
                anchors.centerIn: parent
                visible: listModel.showsPlaylist && listModel.count === 0
                spacing: 14
                Symbol {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "music.note.list"
                    color: panel.look.ink
                    size: 30
                    opacity: 0.35
                }
                Row {
                    spacing: 8
                    QuarlChip {
                        look: panel.look
                        text: "添加歌曲"
                        accent: "white"
                        fontSize: 12
                        onClicked: panel.player.queueing.addSongsToViewedPlaylist(false)
                    }
                    QuarlChip {
                        look: panel.look
                        text: "添加文件夹"
                        accent: "white"
                        fontSize: 12
                        onClicked: panel.player.queueing.addSongsToViewedPlaylist(true)
                    }
                }
            }

            ListView {
                id: list
                objectName: "playlistList"
                anchors.fill: parent
                visible: listModel.count > 0
                clip: true
                model: listModel
                reuseItems: true
                cacheBuffer: 400
                boundsBehavior: Flickable.StopAtBounds
                topMargin: 4
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                // The insertion point of a row dragged to scene point `scene`: before the row under
                // it when over its upper half, else after it; the end below the last row.
                function targetAt(scene) {
                    const p = list.mapFromItem(null, scene.x, scene.y)
                    const y = p.y + list.contentY
                    const at = list.indexAt(20, y)
                    if (at < 0) return y < list.originY ? 0 : listModel.count
                    const item = list.itemAtIndex(at)
                    return (y - item.y) < item.height / 2 ? at : at + 1
                }

                delegate: PlaylistRow {
                    id: rowItem
                    required property int index
                    objectName: "row" + index
                    width: list.width
                    player: panel.player
                    look: panel.look
                    rows: listModel
                    hoveredPath: panel.hovered
                    opacity: panel.appeared ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 460; easing.type: Easing.OutCubic } }
                    onHoverChanged: (path, inside) => {
                        if (inside) panel.hovered = path
                        else if (panel.hovered === path) panel.hovered = ""
                    }
                    onDragMoved: (path, scene) => {
                        panel.draggedPath = path
                        const chip = chipLine.playlistAt(scene.x, scene.y)
                        chipLine.rowTarget = chip
                        panel.reorderTarget = chip.length > 0 ? -1 : list.targetAt(scene)
                    }
                    onDragEnded: (path, scene) => {
                        const chip = chipLine.playlistAt(scene.x, scene.y)
                        if (chip.length > 0) listModel.addRowToPlaylist(path, chip)
                        else listModel.moveRow(path, list.targetAt(scene))
                        panel.draggedPath = ""
                        panel.reorderTarget = -1
                        chipLine.rowTarget = ""
                    }
                    onMenuRequested: path => {
                        if (listModel.showsPlaylist) menus.popupUserPlaylistRow(listModel.playlistID, path)
                        else menus.popupPlaylistRow(path)
                    }
                    Component.onCompleted: listModel.ensureDetails(path)
                    ListView.onReused: listModel.ensureDetails(path)

                    // The marker of a drop before this row.
                    InsertLine {
                        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: -4 }
                        look: panel.look
                        opacity: (!listModel.showsPlaylist && panel.dropIndex === rowItem.index) || panel.reorderTarget === rowItem.index ? 1 : 0
                    }
                    // Files dragged from the file manager over a queue row: before it on its upper
                    // 26 points, after it below.
                    DropArea {
                        anchors.fill: parent
                        enabled: !listModel.showsPlaylist
                        keys: ["text/uri-list"]
                        function target(y) { return y < 26 ? rowItem.index : rowItem.index + 1 }
                        onEntered: drag => {
                            if (!drag.hasUrls) { drag.accepted = false; return }
                            listModel.markDrop(target(drag.y))
                        }
                        onPositionChanged: drag => listModel.markDrop(target(drag.y))
                        onExited: listModel.markDrop(-1)
                        onDropped: drop => {
                            listModel.dropFiles(drop.urls, target(drop.y))
                            drop.accept(Qt.CopyAction)
                        }
                    }
                }
                footer: Item {
                    id: tail
                    objectName: "playlistTail"
                    width: list.width
                    height: listModel.showsPlaylist ? 30 : 40
                    InsertLine {
                        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: -4 }
                        look: panel.look
                        opacity: (!listModel.showsPlaylist && panel.dropIndex === listModel.count) || panel.reorderTarget === listModel.count ? 1 : 0
                    }
                    DropArea {
                        anchors.fill: parent
                        enabled: !listModel.showsPlaylist
                        keys: ["text/uri-list"]
                        onEntered: drag => {
                            if (!drag.hasUrls) { drag.accepted = false; return }
                            listModel.markDrop(listModel.count)
                        }
                        onPositionChanged: listModel.markDrop(listModel.count)
                        onExited: listModel.markDrop(-1)
                        onDropped: drop => {
                            listModel.dropFiles(drop.urls, listModel.count)
                            drop.accept(Qt.CopyAction)
                        }
                    }
                }

                // The current row comes to the centre when asked (not when the list first shows).
                Connections {
                    target: panel.player.queueing
                    function onLocateTokenChanged() {
                        if (!listModel.showsPlaylist && listModel.currentRow >= 0)
                            list.positionViewAtIndex(listModel.currentRow, ListView.Center)
                    }
                }
            }
        }
    }

    // The drop highlight over the whole panel.
    Item {
        anchors.fill: parent
        enabled: false
        opacity: panel.dropHighlight ? 1 : 0
        scale: panel.dropHighlight ? 1 : 1.015
        Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
        Behavior on scale { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
        Rectangle {
            anchors.fill: parent
            radius: 26
            color: panel.look.accent
            opacity: 0.08
        }
        Rectangle {
            anchors.fill: parent
            radius: 26
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(panel.look.edge.r, panel.look.edge.g, panel.look.edge.b, 0.85)
        }
    }

    // The confirmation of deleting a user playlist; only "删除" deletes.
    Item {
        objectName: "deletePlaylistAlert"
        anchors.fill: parent
        visible: panel.player.library.asksDeletePlaylist.length > 0
        z: 10
        MouseArea {
            anchors.fill: parent
            onClicked: panel.player.library.dismissDeletePlaylist()
        }
        Rectangle {
            anchors.centerIn: parent
            width: 320
            height: 150
            radius: 18
            color: "#2a2733"
            Column {
                anchors { fill: parent; margins: 20 }
                spacing: 10
                Text {
                    text: "删除这个歌单？"
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 15
                    font.bold: true
                }
                Text {
                    objectName: "deletePlaylistMessage"
                    width: parent.width
                    text: "只删歌单「" + listModel.playlistName(panel.player.library.asksDeletePlaylist) + "」，不删音乐文件。"
                    textFormat: Text.PlainText
                    color: "white"
                    opacity: 0.75
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                Row {
                    anchors.right: parent.right
                    spacing: 8
                    QuarlChip {
                        objectName: "deleteCancel"
                        look: panel.look.chrome
                        text: "取消"
                        accent: "white"
                        onClicked: panel.player.library.dismissDeletePlaylist()
                    }
                    QuarlChip {
                        objectName: "deleteConfirm"
                        look: panel.look.chrome
                        text: "删除"
                        selected: true
                        accent: "#e5484d"
                        onClicked: panel.player.library.deletePlaylist(panel.player.library.asksDeletePlaylist)
                    }
                }
            }
        }
    }
}
