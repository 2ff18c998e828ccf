// A window holding the play bar in a frame at the bottom, over a plain dark background; tall
// enough for the track menu, which opens above the bar inside the window.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: stage
    width: 900
    height: 720
    x: 0
    y: 0
    visible: true
    color: "#1c1a24"
    flags: Qt.Window | Qt.FramelessWindowHint

    required property PlayerController player

    FrameClockAnchor {}

    // The lyrics button, as the root view lays it over the carousel's corner.
    KitLook {
        id: toggleLook
        theme: stage.player.theme.lookName
        coverPalette: stage.player.covers.coverPaletteColors
    }
    LyricsToggle {
        objectName: "lyricsToggle"
        x: 40
        y: 40
        player: stage.player
        look: toggleLook
    }

    Item {
        objectName: "playBarFrame"
        x: 20
        y: 640
        width: 860
        height: 64

        PlayBar {
            anchors.fill: parent
            player: stage.player
        }
    }
}
