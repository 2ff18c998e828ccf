// The repeat button: one click steps off → all → one → off; symbol, colour and ring show the mode.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: root

    required property PlayerController player
    required property KitLook look

    readonly property string mode: player.repeatModeName
    readonly property bool on: mode !== "off"

    width: 38
    height: 38
    scale: tap.pressed ? 0.9 : 1
    Behavior on scale { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }

    TableAction { id: repeatAction; player: root.player; command: "cycleRepeat" }

    ToolTip.text: PlayBarMath.repeatHelp(mode, repeatAction.keys)
    ToolTip.visible: hover.hovered
    ToolTip.delay: 700
    Accessible.role: Accessible.Button
    Accessible.name: ToolTip.text

    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - 19
            const dy = point.y - 19
            return dx * dx + dy * dy <= 19 * 19
        }
    }

    Item {
        anchors.fill: parent
        scale: root.on ? 1 : 0.6
        Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.look.accent
            opacity: root.mode === "one" ? 0.34 : root.mode === "all" ? 0.2 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(root.look.accent.r, root.look.accent.g, root.look.accent.b, root.mode === "one" ? 0.75 : 0)
        }
    }

    Symbol {
        objectName: "repeatSymbol"
        anchors.centerIn: parent
        name: root.mode === "one" ? "repeat.1" : "repeat"
        size: 16.5
        color: root.on ? root.look.accent : Qt.rgba(root.look.ink.r, root.look.ink.g, root.look.ink.b, 0.42)
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: repeatAction.trigger()
    }
}
