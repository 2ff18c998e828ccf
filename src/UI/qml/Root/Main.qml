// The main window ("main"): frameless, 1540 × 660 at first, its minimum size by the window's mode
// (760 × 520, or 340 × 152 for the mini window), black, or clear behind the music mini panel.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: mainWindow
    objectName: "main"
    title: "丹霓"
    width: 1540
    height: 660
    minimumWidth: player.window.isPinnedMini ? 340 : 760
    minimumHeight: player.window.isPinnedMini ? 152 : 520
    visible: true
    color: player.window.isPinnedMini && !player.isVideo ? "transparent" : "#000000"
    flags: Qt.Window | Qt.FramelessWindowHint

    required property PlayerController player

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        player: mainWindow.player
    }
}
