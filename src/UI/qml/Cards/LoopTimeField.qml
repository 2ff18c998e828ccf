// The editor of one loop point in the A-B loop card: its label, 0.1 s earlier, the typed time,
// 0.1 s later and "set to the current position". While the pointer is over the time (and the
// field is `active`, its card the visible one) the wheel nudges the point, 0.01 s with Alt held.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Row {
    id: row

    required property PlayerController player
    required property KitLook look
    required property string label
    // True: the field edits A; false: B.
    required property bool start
    property bool active: true

    // View state.
    property bool invalid: false
    readonly property bool hovered: pointer.containsMouse
    readonly property bool editing: input.activeFocus
    readonly property string displayText: CardMath.loopTimeText(start, player.loop.abA, player.loop.abB,
                                                                player.loop.loopPreviewA, player.loop.loopPreviewB)
    readonly property string text: input.text

    spacing: 4

    // The shown value follows the controller unless the user is typing.
    onDisplayTextChanged: if (!editing) input.text = displayText
    Component.onCompleted: input.text = displayText

    function commit() {
        const t = CardMath.loopTime(input.text, player.transport.durationSeconds)
        if (isNaN(t)) {
            invalid = true
            invalidReset.restart()
            return
        }
        player.loop.setLoopPoint(start, t)
        input.focus = false
        // Then show what the controller kept (a refused B keeps the old one).
        redisplay.restart()
    }

    Timer { id: invalidReset; interval: 600; onTriggered: row.invalid = false }
    Timer { id: redisplay; interval: 50; onTriggered: if (!row.editing) input.text = row.displayText }

    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        color: row.look.ink
        opacity: 0.6
        font.pixelSize: 11
        font.weight: Font.Medium
    }
    QuarlIconButton {
        objectName: row.start ? "loopStartEarlier" : "loopEndEarlier"
        anchors.verticalCenter: parent.verticalCenter
        look: row.look
        symbol: "minus"
        size: 22
        accent: "white"
        help: row.label + "前移 0.1 秒"
        onClicked: row.player.loop.nudgeLoop(row.start, -0.1)
    }
    Item {
        id: box
        objectName: row.start ? "loopStartField" : "loopEndField"
        anchors.verticalCenter: parent.verticalCenter
        width: 84
        height: 24
        Accessible.role: Accessible.EditableText
        Accessible.name: row.label
        ToolTip.text: "输入 mm:ss.ms、hh:mm:ss 或秒数，回车生效；悬停滚轮 ±0.1 秒（按住 Alt ±0.01 秒）"
        ToolTip.visible: row.hovered && !row.editing
        ToolTip.delay: 700

        property real shake: row.invalid ? 1 : 0
        Behavior on shake {
            NumberAnimation {
                duration: row.invalid ? Motion.pressDuration : Motion.hoverDuration
                easing: row.invalid ? Motion.press : Motion.hover
            }
        }
        transform: ShakeX { amount: box.shake }

        FieldFrame {
            anchors.fill: parent
            look: row.look
            focused: row.editing
            hovered: row.hovered
            invalid: row.invalid
        }
        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            color: row.look.ink
            selectionColor: row.look.accent
            font.pixelSize: 13
            font.weight: Font.DemiBold
            clip: true
            onAccepted: row.commit()
            // Leaving the field throws away what was typed.
            onActiveFocusChanged: if (!activeFocus) text = row.displayText
            Text {
                anchors.centerIn: parent
                visible: input.text.length === 0 && !input.activeFocus
                text: "--:--.---"
                textFormat: Text.PlainText
                color: row.look.ink
                opacity: 0.4
                font: input.font
            }
        }
        MouseArea {
            id: pointer
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            hoverEnabled: true
            cursorShape: Qt.IBeamCursor
            enabled: row.active
            onContainsMouseChanged: if (containsMouse) stepper.reset()
            onWheel: (wheel) => {
                const step = stepper.feed(wheel.angleDelta, wheel.pixelDelta, wheel.modifiers)
                if (step !== 0)
                    row.player.loop.nudgeLoop(row.start, step * CardMath.loopWheelStep((wheel.modifiers & Qt.AltModifier) !== 0))
                wheel.accepted = true
            }
        }
        WheelStepper { id: stepper }
    }
    QuarlIconButton {
        objectName: row.start ? "loopStartLater" : "loopEndLater"
        anchors.verticalCenter: parent.verticalCenter
        look: row.look
        symbol: "plus"
        size: 22
        accent: "white"
        help: row.label + "后移 0.1 秒"
        onClicked: row.player.loop.nudgeLoop(row.start, 0.1)
    }
    QuarlIconButton {
        objectName: row.start ? "loopStartHere" : "loopEndHere"
        anchors.verticalCenter: parent.verticalCenter
        look: row.look
        symbol: "location.fill"
        size: 22
        accent: "white"
        help: "把当前位置设为" + row.label
        onClicked: row.player.loop.setLoopPoint(row.start, row.player.transport.position)
    }
}
