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

    // One row of the menu: a title with a check mark when marked, or a section header.
    component MenuRow: Rectangle {
        id: row
        property color ink: "white"
        property string title
        property bool marked: false
        property bool header: false
        signal chosen()
        width: 220
        height: header ? 24 : 26
        radius: 6
        color: !header && rowHover.hovered ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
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
        HoverHandler { id: rowHover; enabled: !row.header }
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
        // The menu is always dark, so its rows are light in every theme.
        readonly property color ink: "white"
        // The rows are read when the menu opens, so it shows the tracks and speed of that moment.
        property list<trackChoice> subtitles
        property list<trackChoice> audios
        onAboutToShow: {
            subtitles = root.player.transport.trackMenuTracks("sub")
            audios = root.player.transport.trackMenuTracks("audio")
        }
        background: Rectangle {
            radius: 10
            color: Qt.rgba(0.09, 0.08, 0.12, 0.96)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.14)
        }
        contentItem: Column {
            spacing: 0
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
