// The pill's status chips: the A-B loop chip while A is set and the shuffle chip while shuffle is
// on; a click on a chip switches its mode off. Takes no room while neither is on.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Row {
    id: root

    required property PlayerController player
    // Escape's key as the key table writes it, for the tooltips that name it.
    TableAction { id: escapeAction; player: root.player; command: "escape" }
    required property KitLook look

    spacing: 2

    TableAction { id: clearLoopAction; player: root.player; command: "clearLoop" }
    // The loop chip's tooltip names the loop key, which also clears a set loop.
    TableAction { id: abLoopAction; player: root.player; command: "abLoop" }
    TableAction { id: shuffleAction; player: root.player; command: "shuffle" }

    Item {
        id: loopChip
        objectName: "loopChip"
        readonly property bool shown: root.player.loop.hasLoopA
        visible: shown || opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.4
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        width: shown ? loopLabel.implicitWidth + 10 : 0
        height: 16
        anchors.verticalCenter: parent.verticalCenter

        ToolTip.text: "区间循环：开（点一下取消，" + abLoopAction.keys + " 或 " + escapeAction.keys + " 也行）"
        ToolTip.visible: loopHover.hovered
        ToolTip.delay: 700
        Accessible.role: Accessible.Button
        Accessible.name: clearLoopAction.title

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: root.look.accent
            opacity: 0.16
        }
        Row {
            id: loopLabel
            anchors.centerIn: parent
            spacing: 2
            Text {
                objectName: "loopChipText"
                anchors.verticalCenter: parent.verticalCenter
                text: PlayBarMath.loopChip(root.player.loop.hasLoopB)
                textFormat: Text.PlainText
                color: root.look.accent
                font.pixelSize: 10 // 9.5 pt, on whole pixels
                font.bold: true
            }
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "xmark"
                size: 7.5
                color: root.look.accent
            }
        }
        HoverHandler { id: loopHover }
        TapHandler { onTapped: clearLoopAction.trigger() }
    }

    Item {
        id: shuffleChip
        objectName: "shuffleChip"
        readonly property bool shown: shuffleAction.checked
        visible: shown || opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.4
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        width: shown ? 16 : 0
        height: 16
        anchors.verticalCenter: parent.verticalCenter

        ToolTip.text: "随机播放：开（点一下关闭；" + shuffleAction.keys + "）"
        ToolTip.visible: shuffleHover.hovered
        ToolTip.delay: 700

        Symbol {
            anchors.centerIn: parent
            name: "shuffle"
            size: 10.5
            color: root.look.accent
            opacity: 0.85
        }
        HoverHandler { id: shuffleHover }
        TapHandler { onTapped: shuffleAction.trigger() }
    }
}
