// A previous or next button with hold-to-scan: a click skips (or ends a running scan), a hold of
// 0.35 s scans in the button's direction until it is let go; the rate badge floats above it.
import QtQuick
import QuarlPlayer

Item {
    id: root

    required property PlayerController player
    required property KitLook look
    // -1 scans backward, +1 forward.
    required property int direction
    property string symbol
    property string help
    property real size: 36

    readonly property bool active: player.scan.scanDirection === direction
    // The press that may turn into a scan; the view's own gesture state.
    property bool holding: false

    width: size
    height: size
    scale: active ? 0.94 : 1
    Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }

    // The button went away under a held press: no scan may start or keep running without it.
    function letGo() {
        holdTimer.stop()
        if (holding) {
            holding = false
            player.scan.releaseScanButton(direction)
        }
    }
    onVisibleChanged: if (!visible) letGo()
    Component.onDestruction: letGo()

    QuarlIconButton {
        id: button
        objectName: root.objectName + "Button"
        anchors.fill: parent
        look: root.look
        symbol: root.symbol
        size: root.size
        active: root.active
        accent: root.look.accent
        help: root.help
        onPressedChanged: {
            holdTimer.stop()
            if (pressed) {
                root.holding = true
                holdTimer.start()
            } else {
                root.holding = false
                root.player.scan.releaseScanButton(root.direction)
            }
        }
        onClicked: root.player.scan.tapScanButton(root.direction)
    }

    Timer {
        id: holdTimer
        interval: 350 // the hold threshold
        onTriggered: root.player.scan.holdScanButton(root.direction)
    }

    // The rate badge, 24 pt above the button while it scans.
    Rectangle {
        id: badge
        objectName: root.objectName + "Badge"
        readonly property bool shown: root.active
        anchors.horizontalCenter: parent.horizontalCenter
        y: (root.height - height) / 2 - 24
        width: badgeText.implicitWidth + 14
        height: 18
        radius: 9
        color: Qt.rgba(root.look.inkFill.r, root.look.inkFill.g, root.look.inkFill.b, 0.9 * 0.35)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.18)
        visible: opacity > 0
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.8
        transformOrigin: Item.Bottom
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        Behavior on scale { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }

        Text {
            id: badgeText
            objectName: root.objectName + "BadgeText"
            anchors.centerIn: parent
            text: PlayBarMath.scanBadge(root.direction, root.player.scan.scanRate)
            textFormat: Text.PlainText
            color: root.look.ink
            opacity: 0.85
            font.pixelSize: 10
            font.weight: Font.DemiBold
        }
    }
}
