// The captions button of the play bar (videos only): its menu chooses the subtitle track, the
// audio track and the speed, opens the speed and pitch card and loads a subtitle file. A secondary
// click opens the catalogue's menu of subtitles, subtitle tools, audio tracks, speed and mini window.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: root

    required property PlayerController player
    required property KitLook look

    width: 32
    height: 32

    ToolTip.text: "字幕、音轨与倍速"
    ToolTip.visible: hover.hovered && !menu.visible
    ToolTip.delay: 700
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: ToolTip.text

    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - 16
            const dy = point.y - 16
            return dx * dx + dy * dy <= 16 * 16
        }
    }

    Symbol {
        anchors.centerIn: parent
        name: "captions.bubble"
        size: 15.5
        color: Qt.rgba(root.look.ink.r, root.look.ink.g, root.look.ink.b, 0.86)
    }

    HoverHandler { id: hover }
    TapHandler { onTapped: menu.open() }
    ContextMenus {
        id: trackMenus
        player: root.player
    }
    MouseArea {
        objectName: "trackMenuSecondary"
        anchors.fill: parent
        containmentMask: root.containmentMask
        acceptedButtons: Qt.RightButton
        onPressed: trackMenus.popupTrackButton()
    }

    // One row of the menu: a title with a check mark when marked, or a section header. The menu
    // draws the highlight of the row under the pointer or the keys.
    component MenuRow: Item {
        id: row
        property color ink: "white"
        property string title
        property bool marked: false
        property bool header: false
        signal chosen()
        width: 220
        height: header ? 24 : 26
        Symbol {
            visible: row.marked
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark"
            size: 11
            color: row.ink
        }
        Text {
            x: 26
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 34
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.ink
            opacity: row.header ? 0.55 : 0.95
            font.pixelSize: row.header ? 11 : 13
            font.weight: row.header ? Font.DemiBold : Font.Normal
        }
        TapHandler {
            enabled: !row.header
            onTapped: row.chosen()
        }
    }

    Popup {
        id: menu
        objectName: "trackMenuPopup"
        y: -implicitHeight - 8
        x: root.width - implicitWidth
        padding: 6
        // It holds the keyboard while open: Up and Down move the highlight, Return, Enter and
        // Space choose the highlighted row, Escape closes the menu (and does nothing else).
        focus: true
        // The menu is always dark, so its rows are light in every theme.
        readonly property color ink: "white"
        // The rows are read when the menu opens, so it shows the tracks and speed of that moment.
        property list<trackChoice> subtitles
        property list<trackChoice> audios
        // The highlighted row (under the pointer or reached with the arrows), or none.
        property Item currentRow: null
        onAboutToShow: {
            subtitles = root.player.transport.trackMenuTracks("sub")
            audios = root.player.transport.trackMenuTracks("audio")
            currentRow = null
        }
        onClosed: currentRow = null

        // The rows that can be chosen, top to bottom (section headers and repeaters left out).
        function choosableRows(): var {
            const rows = []
            for (let i = 0; i < rowColumn.children.length; ++i) {
                const child = rowColumn.children[i]
                if (child.header === false && child.visible)
                    rows.push(child)
            }
            return rows
        }
        // Moves the highlight one row down (+1) or up (-1), wrapping round at the ends.
        function step(by: int) {
            const rows = choosableRows()
            if (rows.length === 0)
                return
            const at = rows.indexOf(currentRow)
            currentRow = at < 0 ? rows[by > 0 ? 0 : rows.length - 1]
                                : rows[(at + by + rows.length) % rows.length]
        }
        function chooseCurrent() {
            if (currentRow)
                currentRow.chosen()
        }

        background: Rectangle {
            radius: 10
            color: Qt.rgba(0.09, 0.08, 0.12, 0.96)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.14)
            Rectangle {
                objectName: "trackMenuHighlight"
                visible: menu.currentRow !== null
                x: menu.leftPadding + (menu.currentRow ? menu.currentRow.x : 0)
                y: menu.topPadding + (menu.currentRow ? menu.currentRow.y : 0)
                width: menu.currentRow ? menu.currentRow.width : 0
                height: menu.currentRow ? menu.currentRow.height : 0
                radius: 6
                color: Qt.rgba(1, 1, 1, 0.12)
            }
        }
        contentItem: Column {
            id: rowColumn
            spacing: 0
            focus: true
            Keys.onDownPressed: menu.step(1)
            Keys.onUpPressed: menu.step(-1)
            Keys.onReturnPressed: menu.chooseCurrent()
            Keys.onEnterPressed: menu.chooseCurrent()
            Keys.onSpacePressed: menu.chooseCurrent()
            // The pointer highlights the row under it (a header highlights nothing); leaving the
            // menu clears the highlight.
            HoverHandler {
                onHoveredChanged: if (!hovered) menu.currentRow = null
                onPointChanged: {
                    const row = rowColumn.childAt(point.position.x, point.position.y)
                    if (row && row.header === false)
                        menu.currentRow = row
                }
            }
            MenuRow { ink: menu.ink; title: "字幕"; header: true }
            MenuRow {
                ink: menu.ink
                title: "关闭字幕"
                marked: !menu.subtitles.some(t => t.selected)
                onChosen: { menu.close(); root.player.transport.chooseSubtitle(-1) }
            }
            Repeater {
                model: menu.subtitles
                MenuRow {
                    required property trackChoice modelData
                    ink: menu.ink
                    title: modelData.title
                    marked: modelData.selected
                    onChosen: { menu.close(); root.player.transport.chooseSubtitle(modelData.id) }
                }
            }
            MenuRow {
                ink: menu.ink
                title: "加载字幕文件…"
                onChosen: { menu.close(); root.player.queueing.presentSubtitlePanel() }
            }
            MenuRow { ink: menu.ink; title: "音轨"; header: true }
            Repeater {
                model: menu.audios
                MenuRow {
                    required property trackChoice modelData
                    ink: menu.ink
                    title: modelData.title
                    marked: modelData.selected
                    onChosen: { menu.close(); root.player.transport.chooseAudioTrack(modelData.id) }
                }
            }
            MenuRow { ink: menu.ink; title: "播放速度"; header: true }
            Repeater {
                model: PlayBarMath.trackMenuSpeeds()
                MenuRow {
                    required property speedChoice modelData
                    ink: menu.ink
                    title: modelData.title
                    marked: PlayBarMath.speedItemMarked(root.player.transport.speed, modelData.value)
                    onChosen: { menu.close(); root.player.transport.setSpeed(modelData.value, true) }
                }
            }
            MenuRow {
                ink: menu.ink
                title: "变速变调面板…"
                onChosen: { menu.close(); root.player.audio.toggleSpeedPitchPanel() }
            }
            MenuRow {
                ink: menu.ink
                title: root.player.window.isPinnedMini ? "退出迷你窗" : "迷你窗"
                onChosen: { menu.close(); root.player.window.togglePinnedMini() }
            }
        }
    }
}
