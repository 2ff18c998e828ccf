// An editable number of the speed and pitch card. It shows `display`; a click turns it into a
// text field, Return commits through the owner's `parse` and `committed`, a text that does not
// parse shakes the field with a red border for 0.6 s; while the pointer is over the field (and the
// field is `active`, its card the visible one) the wheel steps the value through `stepped`.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: field

    required property KitLook look
    required property string display
    property string help
    // Takes the wheel only while true: a hidden card's field never swallows scrolling.
    property bool active: true
    // The owner's reading of a typed text: a number, or NaN for a text it refuses.
    property var parse: function (text) { return NaN }
    signal committed(real value)
    signal stepped(int step)

    // View state.
    property bool editing: false
    property bool invalid: false
    readonly property bool hovered: pointer.containsMouse
    readonly property bool focused: input.activeFocus
    readonly property string text: input.text

    implicitWidth: 58
    implicitHeight: 24
    Accessible.role: Accessible.EditableText
    Accessible.name: help
    ToolTip.text: help
    ToolTip.visible: help.length > 0 && hovered && !editing
    ToolTip.delay: 700

    // Starts editing from the shown value; the focus follows a moment later.
    function beginEditing() {
        input.text = CardMath.editText(display)
        editing = true
        focusDelay.restart()
    }

    function submit() {
        const value = field.parse(input.text)
        if (isNaN(value)) {
            invalid = true
            invalidReset.restart()
            return
        }
        field.committed(value)
        editing = false
        input.focus = false
    }

    Timer { id: focusDelay; interval: 20; onTriggered: input.forceActiveFocus() }
    Timer { id: invalidReset; interval: 600; onTriggered: field.invalid = false }

    property real shake: invalid ? 1 : 0
    Behavior on shake {
        NumberAnimation {
            duration: field.invalid ? Motion.pressDuration : Motion.hoverDuration
            easing: field.invalid ? Motion.press : Motion.hover
        }
    }
    transform: ShakeX { amount: field.shake }

    FieldFrame {
        anchors.fill: parent
        look: field.look
        focused: field.focused
        hovered: field.hovered
        invalid: field.invalid
    }
    Text {
        id: shown
        objectName: "valueFieldText"
        anchors.centerIn: parent
        visible: !field.editing
        text: field.display
        textFormat: Text.PlainText
        color: field.look.ink
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    TextInput {
        id: input
        objectName: "valueFieldInput"
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        visible: field.editing
        enabled: field.editing
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        color: field.look.ink
        selectionColor: field.look.accent
        font.pixelSize: 13
        font.weight: Font.DemiBold
        clip: true
        onAccepted: field.submit()
        Keys.onEscapePressed: {
            field.editing = false
            input.focus = false
        }
        // Leaving the field without Return commits nothing.
        onActiveFocusChanged: if (!activeFocus) field.editing = false
    }
    TapHandler {
        enabled: !field.editing
        onTapped: field.beginEditing()
    }
    // Hover and the wheel: only what reaches the field while the pointer is over it.
    MouseArea {
        id: pointer
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        enabled: field.active
        onContainsMouseChanged: if (containsMouse) stepper.reset()
        onWheel: (wheel) => {
            const step = stepper.feed(wheel.angleDelta, wheel.pixelDelta, wheel.modifiers)
            if (step !== 0)
                field.stepped(step)
            wheel.accepted = true
        }
    }
    WheelStepper { id: stepper }
}
