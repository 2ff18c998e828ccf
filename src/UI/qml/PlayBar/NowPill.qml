// The middle of the play bar: the current item's thumbnail, title and artist line, the speed and
// pitch chip with its reset, the status chips and the time, with the seek bar under them.
import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: pill

    required property PlayerController player
    // Escape's key as the key table writes it, for the tooltips that name it.
    TableAction { id: escapeAction; player: pill.player; command: "escape" }
    required property KitLook look
    property bool compact: false

    readonly property bool hover: pillHover.hovered
    readonly property bool speedPitchShown: PlayBarMath.showsSpeedPitch(player.transport.speed, player.audio.pitchSemitones,
                                                                       player.audio.pitchCents)

    implicitWidth: compact ? 220 : 360
    implicitHeight: 50
    // The pill's rounded fill, darker under the pointer: the surface it lies on draws it in its
    // own pass (a fill of its own would shade the pill's area a second time each frame).
    readonly property real fillRadius: 14
    property color fillColor: Qt.rgba(0, 0, 0, hover ? 0.2 : 0.13)
    Behavior on fillColor { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }

    HoverHandler { id: pillHover }

    // The thumbnail: the cover, or a gradient of the palette until the cover arrives; a tap switches between
    // the cover cards and full screen.
    Item {
        id: thumb
        objectName: "pillThumb"
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        height: 38
        scale: thumbHover.hovered ? 1.07 : 1
        Behavior on scale { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }

        ToolTip.text: pill.player.window.inCardMode ? "进入全屏模式" : "回到卡片模式"
        ToolTip.visible: thumbHover.hovered
        ToolTip.delay: 700
        Accessible.role: Accessible.Button
        Accessible.name: ToolTip.text

        CurrentCoverSource {
            id: coverSource
            player: pill.player
        }

        // Where the play bar's cover sits, for the cover viewer, which hides it while it shows it.
        Loader {
            anchors.fill: parent
            active: pill.visible
            sourceComponent: ViewerRectProbe {
                player: pill.player
                key: "playbar"
                radius: 8
            }
        }
        ViewerHide {
            id: playbarHide
            player: pill.player
            key: "playbar"
        }
        opacity: playbarHide.hidden ? 0 : 1

        Rectangle {
            anchors.fill: parent
            radius: 8
            visible: !thumbPicture.shown
            gradient: Gradient {
                GradientStop { position: 0; color: pill.look.tertiary }
                GradientStop { position: 1; color: pill.look.primary }
            }
        }
        // The cover at the carousel's URL and size, so both draw the one cached texture; rounded by
        // a mask that is rendered again only when the picture changes.
        Item {
            id: thumbPicture
            objectName: "pillThumbPicture"
            readonly property bool shown: coverSource.source.length > 0 && picture.status === Image.Ready
            anchors.fill: parent
            visible: shown
            layer.enabled: shown
            layer.effect: OpacityMask {
                maskSource: Rectangle {
                    width: thumbPicture.width
                    height: thumbPicture.height
                    radius: 8
                }
            }
            Image {
                id: picture
                objectName: "pillCoverImage"
                anchors.fill: parent
                source: coverSource.source
                sourceSize: Qt.size(512, 512)
                fillMode: Image.PreserveAspectCrop
                smooth: true
                mipmap: true
                cache: true
                // Cover entrance: a picture that replaces an earlier one enters with a scale from
                // 0.85 and a fade, once, when it has loaded; the first picture draws at once.
                property string shownSource: ""
                function arrived() {
                    if (status !== Image.Ready || source.toString() === shownSource) return
                    const replaced = shownSource.length > 0
                    shownSource = source.toString()
                    if (replaced && thumb.visible) enter.restart()
                }
                onStatusChanged: arrived()
                onSourceChanged: Qt.callLater(arrived)
                ParallelAnimation {
                    id: enter
                    objectName: "pillCoverEnter"
                    NumberAnimation { target: picture; property: "opacity"; from: 0; to: 1
                                      duration: Motion.toggleDuration; easing: Motion.toggle }
                    NumberAnimation { target: picture; property: "scale"; from: 0.85; to: 1
                                      duration: Motion.toggleDuration; easing: Motion.toggle }
                }
            }
        }
        HoverHandler { id: thumbHover }
        TapHandler { onTapped: pill.player.window.toggleCardOrFullscreen() }
    }

    // The text column: the title row, then the seek bar.
    Item {
        id: column
        anchors { left: thumb.right; leftMargin: 10; right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
        height: titleRow.height + 5 + scrubber.height

        Item {
            id: titleRow
            width: parent.width
            height: Math.max(texts.height, trailing.height)

            Column {
                id: texts
                anchors { left: parent.left; right: trailing.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
                spacing: 1
                Text {
                    objectName: "pillTitle"
                    width: parent.width
                    visible: text.length > 0
                    text: pill.player.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: pill.look.ink
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "pillSubtitle"
                    width: parent.width
                    visible: text.length > 0
                    text: pill.player.currentSubtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: pill.look.ink
                    opacity: 0.62
                    font.pixelSize: 11
                }
            }

            Row {
                id: trailing
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: 6

                // Speed and pitch away from normal: the chip that opens their card, and the reset.
                Row {
                    id: speedPitchGroup
                    objectName: "speedPitchGroup"
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1
                    // Hidden, the group takes no room in the row.
                    width: pill.speedPitchShown ? implicitWidth : 0
                    visible: pill.speedPitchShown || opacity > 0
                    opacity: pill.speedPitchShown ? 1 : 0
                    scale: pill.speedPitchShown ? 1 : 0.6
                    Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
                    Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }

                    SpeedPitchChip {
                        objectName: "speedPitchChip"
                        anchors.verticalCenter: parent.verticalCenter
                        player: pill.player
                        look: pill.look
                    }
                    Item {
                        id: resetButton
                        objectName: "speedPitchReset"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        ToolTip.text: "恢复 100% 速度、原调（" + resetSpeedPitchAction.keys + " 或 " + escapeAction.keys + "）"
                        ToolTip.visible: resetHover.hovered
                        ToolTip.delay: 700
                        Accessible.role: Accessible.Button
                        Accessible.name: "恢复正常速度和原调"
                        Symbol {
                            anchors.centerIn: parent
                            name: "arrow.counterclockwise"
                            size: 10
                            color: Qt.rgba(pill.look.accent.r, pill.look.accent.g, pill.look.accent.b, 0.85)
                        }
                        HoverHandler { id: resetHover }
                        TapHandler { onTapped: resetSpeedPitchAction.trigger() }
                        TableAction { id: resetSpeedPitchAction; player: pill.player; command: "resetSpeedPitch" }
                    }
                }

                PlayModeStatus {
                    anchors.verticalCenter: parent.verticalCenter
                    player: pill.player
                    look: pill.look
                }

                TimeLabel {
                    objectName: "timeLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    player: pill.player
                    look: pill.look
                    hover: pill.hover
                }
            }
        }

        ProgressScrubber {
            id: scrubber
            objectName: "seekBar"
            anchors { left: parent.left; right: parent.right; top: titleRow.bottom; topMargin: 5 }
            player: pill.player
            look: pill.look
            hover: pill.hover
        }
    }
}
