// PlayingBadge: the playing card's badge: a dark capsule holding the three-bar playing meter, which
// grows in and fades in while the card plays in the centre.
import QtQuick
import QuarlPlayer

Rectangle {
    id: badge

    property bool shown: false
    property bool animated: true
    property bool held: false
    // The meter's phase (a copy drawn in a motion window takes the original's) and its clock.
    property alias barsPhase: bars.t0
    property alias barsOwnClock: bars.ownClock
    property alias barsTime: bars.t
    // Wholly grown in: what a copy drawn without the animations shows.
    readonly property bool settled: shown && scale === 1 && opacity === 1

    width: 16 + 16
    height: 12 + 16
    radius: height / 2
    color: Qt.rgba(0, 0, 0, 0.28)
    scale: shown ? 1 : 0.00001
    opacity: shown ? 1 : 0
    visible: opacity > 0
    Behavior on scale { enabled: badge.animated; NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    Behavior on opacity { enabled: badge.animated; NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }

    PlayingBars {
        id: bars
        x: 8
        y: 8
        width: 16
        height: 12
        color: "white"
        running: badge.shown
        held: badge.held
    }
}
