// The pinned mini window's whole content. Music: a frosted panel with the cover, title, artist,
// seek bar, transport, remaining time and the way back. Video: the picture filling the window with
// a frosted capsule of controls at its bottom while the chrome shows or the pointer is over it.
// Its background moves the window.
import QtQuick
import QtQuick.Window
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: miniView

    required property PlayerController player
    required property VideoHost host
    required property KitLook look
    required property FrostBackdrop frost

    readonly property KitLook chrome: look.chrome
    readonly property bool pointerOver: hover.hovered
    readonly property bool controlsShown: player.window.chromeVisible || pointerOver
    readonly property list<color> placeholder: [look.tertiary, look.primary]

    HoverHandler { id: hover }

    // The mini window's commands, as the action table has them.
    TableAction { id: previousAction; player: miniView.player; command: "previous" }
    TableAction { id: playPauseAction; player: miniView.player; command: "playPause" }
    TableAction { id: nextAction; player: miniView.player; command: "next" }
    TableAction { id: miniWindowAction; player: miniView.player; command: "miniWindow" }

    // The window moves with a drag on its background.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onPressed: if (miniView.Window.window) miniView.Window.window.startSystemMove()
    }

    // Music.
    QuarlSurface {
        id: panel
        objectName: "miniAudioPanel"
        visible: !miniView.player.isVideo
        anchors.fill: parent
        look: miniView.chrome
        backdrop: miniView.frost
        tint: miniView.look.tint
        amount: 0.08
        elevated: true
        interactive: true
        variant: "clear"
        tracksPointer: true
        radius: 20

        Row {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                      leftMargin: 16; rightMargin: 16; bottomMargin: 14 }
            height: 110
            spacing: 14

            Item {
                id: cover
                objectName: "miniCover"
                width: 110
                height: 110

                CurrentCoverSource {
                    id: coverSource
                    player: miniView.player
                }
                RectangularGlow {
                    x: 0
                    y: 3
                    width: parent.width
                    height: parent.height
                    glowRadius: 4
                    spread: 0.1
                    cornerRadius: 15 + glowRadius
                    color: Qt.rgba(0, 0, 0, 0.28)
                }
                // Where the mini window's cover sits (never hidden by the viewer).
                Loader {
                    anchors.fill: parent
                    active: panel.visible
                    sourceComponent: ViewerRectProbe {
                        player: miniView.player
                        key: "mini"
                        radius: 15
                    }
                }
                // The cover's thumbnail (the carousel's picture and texture), the placeholder gradient
                // while the current item has none, clipped to radius 15.
                Item {
                    id: coverClip
                    anchors.fill: parent
                    layer.enabled: true
                    layer.effect: OpacityMask {
                        maskSource: Rectangle {
                            width: coverClip.width
                            height: coverClip.height
                            radius: 15
                        }
                    }

                    Rectangle {
                        objectName: "miniCoverPlaceholder"
                        anchors.fill: parent
                        visible: coverSource.source.length === 0
                        gradient: Gradient {
                            GradientStop { position: 0; color: miniView.placeholder[0] }
                            GradientStop { position: 1; color: miniView.placeholder[1] }
                        }
                    }
                    Image {
                        id: coverImage
                        objectName: "miniCoverImage"
                        anchors.fill: parent
                        visible: source.toString().length > 0
                        source: coverSource.source
                        sourceSize: Qt.size(512, 512)
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                        mipmap: true
                        cache: true
                        // Cover entrance: a picture that replaces an earlier one enters with a scale
                        // from 0.9 and a fade, once, when it has loaded; the first one draws at once.
                        property string shownSource: ""
                        function arrived() {
                            if (status !== Image.Ready || source.toString() === shownSource) return
                            const replaced = shownSource.length > 0
                            shownSource = source.toString()
                            if (replaced && visible) enter.restart()
                        }
                        onStatusChanged: arrived()
                        onSourceChanged: Qt.callLater(arrived)
                        ParallelAnimation {
                            id: enter
                            objectName: "miniCoverEnter"
                            NumberAnimation { target: coverImage; property: "opacity"; from: 0; to: 1
                                              duration: Motion.toggleDuration; easing: Motion.toggle }
                            NumberAnimation { target: coverImage; property: "scale"; from: 0.9; to: 1
                                              duration: Motion.toggleDuration; easing: Motion.toggle }
                        }
                    }
                }
                MouseArea {
                    id: coverArea
                    anchors.fill: parent
                    hoverEnabled: true
                    // A single click leaves the mini window once no second click can follow: left at
                    // the first click, the window would be gone before a double click arrived.
                    onClicked: singleClick.restart()
                    // A double click opens the cover viewer instead, which returns to the mini window.
                    onDoubleClicked: {
                        singleClick.stop()
                        miniView.player.viewer.openFrom("mini")
                    }
                    Timer {
                        id: singleClick
                        interval: Qt.styleHints.mouseDoubleClickInterval
                        onTriggered: miniWindowAction.trigger()
                    }
                    ToolTip.visible: containsMouse
                    ToolTip.delay: 800
                    ToolTip.text: "展开回到卡片模式"
                    Accessible.role: Accessible.Button
                    Accessible.name: "展开回到卡片模式"
                }
            }

            Column {
                width: parent.width - cover.width - parent.spacing
                height: 110

                Column {
                    width: parent.width
                    spacing: 2
                    Text {
                        objectName: "miniTitle"
                        visible: text.length > 0
                        width: parent.width
                        text: miniView.player.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pointSize: 15.5 * 0.75 // 15.5 points at 96 dpi
                        font.weight: Font.DemiBold
                        color: miniView.chrome.ink
                    }
                    Text {
                        objectName: "miniArtist"
                        visible: text.length > 0
                        width: parent.width
                        text: miniView.player.currentArtist
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        opacity: 0.68
                        color: miniView.chrome.ink
                    }
                }
                // The seek bar, 10 points under the titles, raised while the pointer is over the window.
                Item { width: 1; height: 10 }
                ProgressScrubber {
                    objectName: "miniSeekBar"
                    stepsWithTheTime: true
                    width: parent.width
                    player: miniView.player
                    look: miniView.chrome
                    hover: miniView.pointerOver
                }
                Item {
                    width: 1
                    height: Math.max(4, 110 - y - transport.height)
                }
                Row {
                    id: transport
                    width: parent.width
                    height: 38
                    spacing: 4
                    QuarlIconButton {
                        anchors.bottom: parent.bottom
                        look: miniView.chrome; symbol: "backward.fill"; size: 32; accent: "white"
                        onClicked: previousAction.trigger()
                    }
                    QuarlIconButton {
                        objectName: "miniPlayButton"
                        anchors.bottom: parent.bottom
                        look: miniView.chrome; size: 38; prominent: true; accent: "white"
                        symbol: playPauseAction.symbol
                        onClicked: playPauseAction.trigger()
                    }
                    QuarlIconButton {
                        anchors.bottom: parent.bottom
                        look: miniView.chrome; symbol: "forward.fill"; size: 32; accent: "white"
                        onClicked: nextAction.trigger()
                    }
                    Item {
                        width: transport.width - 32 - 38 - 32 - 28 - remaining.width - 5 * transport.spacing
                        height: 1
                    }
                    Text {
                        id: remaining
                        objectName: "miniRemaining"
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 5
                        text: miniView.player.transport.remainingText
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        opacity: 0.72
                        color: miniView.chrome.ink
                    }
                    QuarlIconButton {
                        objectName: "miniLeaveButton"
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 1
                        look: miniView.chrome; symbol: "arrow.up.backward.and.arrow.down.forward"; size: 28
                        accent: "white"
                        help: miniWindowAction.withKeys("退出迷你窗")
                        onClicked: miniWindowAction.trigger()
                    }
                }
            }
        }
    }

    // Video.
    Item {
        id: videoPart
        anchors.fill: parent
        visible: miniView.player.isVideo

        VideoStage {
            anchors.fill: parent
            player: miniView.player
            host: miniView.host
            mini: true
        }

        QuarlSurface {
            id: capsule
            objectName: "miniVideoControls"
            anchors.horizontalCenter: parent.horizontalCenter
            y: miniView.controlsShown ? parent.height - height - 10 : parent.height
            opacity: miniView.controlsShown ? 1 : 0
            visible: opacity > 0
            // Hidden (music) the capsule moves without motion: a hidden slide still draws frames.
            Behavior on y { enabled: videoPart.visible; NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
            Behavior on opacity { enabled: videoPart.visible; NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
            look: miniView.chrome
            backdrop: miniView.frost
            tint: miniView.look.tint
            amount: 0.06
            elevated: true
            interactive: true
            variant: "clear"
            tracksPointer: true
            capsule: true
            height: 48
            width: controls.implicitWidth + 20

            Row {
                id: controls
                anchors.centerIn: parent
                spacing: 4
                QuarlIconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    look: miniView.chrome; size: 30; accent: "white"
                    // The numbered symbol says 15: it shows only while that is the step.
                    symbol: miniView.player.settings.seekStep === 15 ? "gobackward.15" : "gobackward"
                    onClicked: miniView.player.transport.seekBy(-miniView.player.settings.seekStep)
                }
                QuarlIconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    look: miniView.chrome; size: 36; prominent: true; accent: "white"
                    symbol: playPauseAction.symbol
                    onClicked: playPauseAction.trigger()
                }
                QuarlIconButton {
                    objectName: "miniVideoForward"
                    anchors.verticalCenter: parent.verticalCenter
                    look: miniView.chrome; size: 30; accent: "white"
                    symbol: miniView.player.settings.seekStep === 15 ? "goforward.15" : "goforward"
                    onClicked: miniView.player.transport.seekBy(miniView.player.settings.seekStep)
                }
                ProgressScrubber {
                    objectName: "miniVideoSeekBar"
                    stepsWithTheTime: true
                    anchors.verticalCenter: parent.verticalCenter
                    width: 180
                    player: miniView.player
                    look: miniView.chrome
                    hover: true
                }
                QuarlIconButton {
                    objectName: "miniVideoLeave"
                    anchors.verticalCenter: parent.verticalCenter
                    look: miniView.chrome; symbol: "arrow.up.backward.and.arrow.down.forward"; size: 28
                    accent: "white"
                    onClicked: miniWindowAction.trigger()
                }
            }
        }
    }

    // Context menus: a right click anywhere on either layout opens the empty-area menu.
    ContextMenus {
        id: miniMenus
        player: miniView.player
    }
    MouseArea {
        objectName: "miniMenuCatcher"
        anchors.fill: parent
        z: 100
        acceptedButtons: Qt.RightButton
        onPressed: miniMenus.popupBlank()
    }
}
