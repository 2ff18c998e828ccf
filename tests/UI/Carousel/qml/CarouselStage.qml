// The carousel alone in a 1540 × 660 window over a controller, for the tests and the glide benchmark.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: window

    required property PlayerController player

    width: 1540
    height: 660
    visible: true
    color: "#1d1a2e"
    title: "carousel"

    CoverCarousel {
        objectName: "carousel"
        player: window.player
    }
}
