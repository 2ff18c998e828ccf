// The play bar's place: at most 1400 points wide, centred, 32 points in from the sides (12 when
// compact) and 18 up from the bottom. Hidden with the chrome it slides down 40 points, shrinks to
// 0.96, fades out and takes no clicks.
import QtQuick
import QuarlPlayer

Item {
    id: frame

    property bool compact: false
    property real barHeight: 64
    property bool hidden: false

    objectName: "playBarFrame"
    anchors.horizontalCenter: parent.horizontalCenter
    width: Math.min(parent.width - 2 * (compact ? 12 : 32), 1400)
    height: barHeight
    y: parent.height - 18 - height
    enabled: !hidden
    opacity: hidden ? 0 : 1
    scale: hidden ? 0.96 : 1
    transform: Translate { y: frame.hidden ? 40 : 0
        Behavior on y { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } } }
    Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
    Behavior on scale { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
}
