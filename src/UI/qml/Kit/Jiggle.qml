// The wobble of a swatch in reorder mode: ±2.4° swings of 0.130, 0.142 or 0.154 s by phase, the
// later phases starting 0.04 s apart so that neighbours swing out of step.
import QtQuick

Item {
    id: jiggle

    // The item that wobbles.
    required property Item target
    property bool on: false
    property int phase: 0

    SequentialAnimation {
        running: jiggle.on
        loops: 1
        PauseAnimation { duration: 40 * jiggle.phase }
        SequentialAnimation {
            loops: Animation.Infinite
            NumberAnimation { target: jiggle.target; property: "rotation"; to: 2.4; duration: 130 + 12 * jiggle.phase; easing.type: Easing.InOutQuad }
            NumberAnimation { target: jiggle.target; property: "rotation"; to: -2.4; duration: 130 + 12 * jiggle.phase; easing.type: Easing.InOutQuad }
        }
        onStopped: settle.restart()
    }
    NumberAnimation {
        id: settle
        target: jiggle.target
        property: "rotation"
        to: 0
        duration: 200
    }
}
