// The keyboard-shortcuts panel over a striped background, for the panel's tests.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: stage
    objectName: "overlayStage"
    width: 1540
    height: 720
    visible: true
    color: "#303040"

    required property PlayerController player

    Rectangle {
        id: backdropSource
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#3050A0" }
            GradientStop { position: 1; color: "#A04060" }
        }
    }
    FrostBackdrop { id: frost; source: backdropSource }

    ShortcutsOverlay {
        player: stage.player
        backdrop: frost
    }
}
