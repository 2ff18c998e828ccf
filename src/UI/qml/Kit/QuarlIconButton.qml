// The round icon button of the kit: a symbol over two discs (ink fill and accent) that grow in
// from 55 % when hovered, prominent or active; it shrinks to 92 % while pressed.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: button

    required property KitLook look
    property string symbol
    property real size: 32
    property bool prominent: false
    property bool active: false
    property color accent: look.accent
    // Horizontal shift of the symbol from the centre, in points (optical centring).
    property real symbolOffset: 0
    // Help text, shown after a pause over the button.
    property string help
    signal clicked()

    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed

    width: size
    height: size
    scale: pressed ? 0.92 : 1
    Behavior on scale { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }

    Accessible.role: Accessible.Button
    Accessible.name: help
    ToolTip.text: help
    ToolTip.visible: help.length > 0 && hovered
    ToolTip.delay: 700

    // The hit area is the button's circle.
    containmentMask: QtObject {
        function contains(point: point): bool {
            const dx = point.x - button.width / 2
            const dy = point.y - button.height / 2
            return dx * dx + dy * dy <= (button.width / 2) * (button.width / 2)
        }
    }

    Item {
        id: discs
        anchors.fill: parent
        readonly property bool shown: button.hovered || button.prominent || button.active
        scale: shown ? 1 : 0.55
        opacity: shown ? 1 : 0
        Behavior on scale { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
        Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.look.inkFill
            opacity: button.pressed ? 0.24 : button.prominent ? 0.16 : button.hovered ? 0.11 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
        }
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: button.accent
            opacity: button.active ? 0.22 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        }
    }

    // A short bounce of the symbol (for instance when what it stands for changed).
    function bounce() { bounceAnimation.restart() }

    Symbol {
        id: glyph
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: button.symbolOffset
        name: button.symbol
        size: button.size * (button.prominent ? 0.46 : 0.42) * 1.1
        color: button.active ? button.accent : button.look.ink
        opacity: button.active ? 1 : button.hovered ? 1 : 0.84
        Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }

    SequentialAnimation {
        id: bounceAnimation
        NumberAnimation { target: glyph; property: "scale"; to: 1.22; duration: Math.round(Motion.symbolDuration / 4) }
        NumberAnimation { target: glyph; property: "scale"; to: 1; duration: Motion.symbolDuration; easing: Motion.symbol }
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: button.clicked()
    }
}
