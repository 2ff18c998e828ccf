// A window holding the play bar in a frame at the bottom, over a plain dark background.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: stage
    width: 900
    height: 160
    x: 0
    y: 0
    visible: true
    color: "#1c1a24"
    flags: Qt.Window | Qt.FramelessWindowHint

    required property PlayerController player

    FrameClockAnchor {}

    Item {
        objectName: "playBarFrame"
        x: 20
        y: 80
        width: 860
        height: 64

        PlayBar {
            anchors.fill: parent
            player: stage.player
        }
    }
}
