// PlayingBars: the three-bar playing meter: 3-pt bars with 2-pt gaps, centred, standing on the bottom
// edge, each swinging between 35 % and 100 % of the height on its own rhythm, on the drift clock's steps.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Item {
    id: bars

    property color color: "white"
    property bool running: true
    // Held while a motion window draws this meter's copy: the steps stop here.
    property bool held: false
    // The drift clock's seconds, stepping at its rate while the meter runs and shows in a window
    // on screen (a minimised window draws nothing, so nothing steps for it); a copy in a motion
    // window follows that window's steps instead of a clock of its own.
    property bool ownClock: true
    property real t: clock.time
    // The meter's own phase; a copy drawn elsewhere takes the original's.
    property real t0: Date.now() / 1000
    // Read on this item: attached to the clock (not an item) it would see no window.
    readonly property bool onScreen: Window.visibility !== Window.Minimized && Window.visibility !== Window.Hidden

    DriftTime {
        id: clock
        fine: true
        running: bars.ownClock && bars.running && bars.visible && bars.onScreen && !bars.held
    }

    Repeater {
        model: 3

        Rectangle {
            required property int index
            readonly property real level: Math.abs(Math.sin(1.7 * index + (1.3 * index + 3.1) * (bars.t0 + bars.t)))
                                          * 0.65 + 0.35
            x: (bars.width - 13) * 0.5 + 5 * index
            width: 3
            height: bars.height
            radius: 1.5
            color: bars.color
            transform: Scale {
                origin.y: bars.height
                yScale: level
            }
        }
    }
}
