// The floating transport bar: one frosted 64-pt capsule holding the repeat and transport buttons,
// the now-playing pill and the output controls. It fills the frame the window gives it and keeps
// no state of its own: it shows the controller's state and calls its commands.
import QtQuick
import QtQuick.Layouts
import QuarlPlayer

Item {
    id: bar
    objectName: "playBar"

    required property PlayerController player
    // Narrow layout (the window content is narrower than 860 pt).
    property bool compact: false
    // The shared blurred copy of what lies behind, when the window has one.
    property FrostBackdrop backdrop: null
    // The look in effect: the theme, or the cover's palette for the theme that follows it.
    property KitLook look: ownLook
    // The height of the parameter card shown above the bar (0 when none): the column rests on it.
    property real cardHeight: 0

    implicitHeight: 64

    ContextMenus {
        id: barMenus
        player: bar.player
    }

    // The bar's commands, as the action table has them.
    TableAction { id: previousAction; player: bar.player; command: "previous" }
    TableAction { id: playPauseAction; player: bar.player; command: "playPause" }
    TableAction { id: addSongsAction; player: bar.player; command: "addSongs" }
    TableAction { id: nextAction; player: bar.player; command: "next" }
    TableAction { id: fullScreenAction; player: bar.player; command: "fullScreen" }

    KitLook {
        id: ownLook
        theme: bar.player.theme.lookName
        coverPalette: bar.player.covers.coverPaletteColors
    }

    QuarlSurface {
        id: capsule
        objectName: "playBarCapsule"
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        height: 64
        look: bar.look
        capsule: true
        tint: Qt.rgba(bar.look.tint.r, bar.look.tint.g, bar.look.tint.b, 1)
        amount: 0.06
        elevated: true
        interactive: true
        variant: "clear"
        tracksPointer: true
        backdrop: bar.backdrop
        // The pill's fill, in the capsule's own pass.
        wellRect: {
            void (nowPill.x + nowPill.y + nowPill.width + nowPill.height + nowPill.parent.x + nowPill.parent.y)
            return nowPill.mapToItem(capsule, 0, 0, nowPill.width, nowPill.height)
        }
        wellRadius: nowPill.fillRadius
        wellColor: nowPill.fillColor

        // A secondary click on the capsule anywhere no control of its own takes it: the bar's menu.
        MouseArea {
            objectName: "playBarMenuCatcher"
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onPressed: barMenus.popupPlayBar()
        }

        RowLayout {
            anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
            spacing: bar.compact ? 6 : 10

            // Transport group.
            Row {
                Layout.alignment: Qt.AlignVCenter
                spacing: 2
                RepeatModeButton {
                    objectName: "repeatButton"
                    anchors.verticalCenter: parent.verticalCenter
                    player: bar.player
                    look: bar.look
                }
                ScanButton {
                    objectName: "previousButton"
                    anchors.verticalCenter: parent.verticalCenter
                    player: bar.player
                    look: bar.look
                    direction: -1
                    symbol: "backward.fill"
                    help: "轻点：" + previousAction.withKeys(previousAction.title) + "；长按：快退，按得越久越快，松手恢复播放"
                }
                QuarlIconButton {
                    objectName: "playPauseButton"
                    anchors.verticalCenter: parent.verticalCenter
                    look: bar.look
                    symbol: playPauseAction.symbol
                    // The play triangle's weight sits left of its box: nudged right while paused.
                    symbolOffset: bar.player.transport.isPlaying ? 0 : 1.5
                    size: 44
                    prominent: true
                    accent: "white"
                    // With nothing queued the button asks for songs instead of doing nothing.
                    readonly property bool asksForSongs: bar.player.queueCount === 0
                    help: asksForSongs ? addSongsAction.title : playPauseAction.withKeys("播放 / 暂停")
                    onClicked: asksForSongs ? addSongsAction.trigger() : playPauseAction.trigger()
                }
                ScanButton {
                    objectName: "nextButton"
                    anchors.verticalCenter: parent.verticalCenter
                    player: bar.player
                    look: bar.look
                    direction: 1
                    symbol: "forward.fill"
                    help: "轻点：" + nextAction.withKeys(nextAction.title) + "；长按：快进，按得越久越快，松手恢复播放"
                }
            }

            NowPill {
                id: nowPill
                objectName: "nowPill"
                Layout.fillWidth: true
                Layout.minimumWidth: implicitWidth
                Layout.preferredHeight: 50
                Layout.alignment: Qt.AlignVCenter
                player: bar.player
                look: bar.look
                compact: bar.compact
            }

            // Output group: the track menu and full screen only for videos.
            Row {
                Layout.alignment: Qt.AlignVCenter
                spacing: 2
                TrackMenu {
                    objectName: "trackMenu"
                    anchors.verticalCenter: parent.verticalCenter
                    player: bar.player
                    look: bar.look
                    // Comes and goes with the video: scaled from 60 % and faded.
                    opacity: bar.player.isVideo ? 1 : 0
                    scale: bar.player.isVideo ? 1 : 0.6
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                    Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                }
                VolumeControl {
                    objectName: "volumeControl"
                    anchors.verticalCenter: parent.verticalCenter
                    player: bar.player
                    look: bar.look
                }
                QuarlIconButton {
                    objectName: "fullScreenButton"
                    anchors.verticalCenter: parent.verticalCenter
                    opacity: bar.player.isVideo ? 1 : 0
                    scale: bar.player.isVideo ? 1 : 0.6
                    visible: opacity > 0
                    Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                    Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                    look: bar.look
                    symbol: fullScreenAction.symbol
                    size: 32
                    accent: "white"
                    help: fullScreenAction.help
                    onClicked: fullScreenAction.trigger()
                }
            }
        }
    }
    // The speech-recognition capsule at the top of the column: over the open card, else over the
    // lyrics strip, else 8 points over the bar; it exists only while a recognition runs or leaves.
    PanelSlot {
        objectName: "asrCapsuleSlot"
        shown: bar.player.speechControl.asrRunning
        riseFrom: 38 + 8
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.top }
        anchors.bottomMargin: 8 + (bar.player.cards.cardOpen && bar.cardHeight > 0 ? bar.cardHeight + 10
                                   : lyricsSlot.shown ? lyricsSlot.height + 8 : 0)
        Behavior on anchors.bottomMargin { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
        sourceComponent: ASRProgressCapsule {
            objectName: "asrCapsule"
            player: bar.player
            look: bar.look
            backdrop: bar.backdrop
        }
    }
    // The lyrics strip in the column above the bar, 8 points over its top edge; it never moves
    // the bar.
    PanelSlot {
        id: lyricsSlot
        objectName: "lyricsStripSlot"
        shown: PlayBarMath.showsLyricsStrip(bar.player.lyricsControl.showsLyricsStrip, bar.player.window.tabName,
                                            bar.player.cards.cardOpen, bar.player.lyricsControl.hasLyrics)
        riseFrom: 58 + 8
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.top; bottomMargin: 8 }
        width: PlayBarMath.lyricsStripWidth(bar.compact)
        height: 58
        sourceComponent: LyricsStrip {
            objectName: "lyricsStrip"
            player: bar.player
            look: bar.look
            backdrop: bar.backdrop
        }
    }
}
