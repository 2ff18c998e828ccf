// A panel of the column above the play bar (the recognition capsule, the lyrics strip). It exists
// only while shown or leaving; it rises in from below, fading and growing from 92 %, and leaves
// fading and shrinking to 96 %.
import QtQuick
import QuarlPlayer

Loader {
    id: slot

    property bool shown: false
    // How far below its place the panel starts rising: its height and its gap to the bar.
    property real riseFrom: 0
    property bool leaving: false

    active: shown || leaving
    transformOrigin: Item.Bottom
    transform: Translate { id: rise }

    onShownChanged: {
        if (shown) {
            leaving = false
            leave.stop()
            enter.restart()
        } else if (active) {
            leaving = true
            enter.stop()
            leave.restart()
        }
    }
    Component.onCompleted: if (shown) enter.restart()

    ParallelAnimation {
        id: enter
        NumberAnimation { target: rise; property: "y"; from: slot.riseFrom; to: 0
                          duration: Motion.panelDuration; easing: Motion.panel }
        NumberAnimation { target: slot; property: "opacity"; from: 0; to: 1
                          duration: Motion.panelDuration; easing: Motion.panel }
        NumberAnimation { target: slot; property: "scale"; from: 0.92; to: 1
                          duration: Motion.panelDuration; easing: Motion.panel }
    }
    ParallelAnimation {
        id: leave
        NumberAnimation { target: slot; property: "opacity"; to: 0
                          duration: Motion.panelDuration; easing: Motion.panel }
        NumberAnimation { target: slot; property: "scale"; to: 0.96
                          duration: Motion.panelDuration; easing: Motion.panel }
        onFinished: slot.leaving = false
    }
}
