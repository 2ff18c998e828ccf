// The main window's root view alone in a 1280 × 800 window over a controller.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: window

    required property PlayerController player

    width: 1280
    height: 800
    visible: true
    color: "#1d1a2e"
    title: "playlist"

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        player: window.player
    }
}
