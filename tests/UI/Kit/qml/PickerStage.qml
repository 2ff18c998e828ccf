// The theme picker and the theme button over a striped background, for the picker's tests.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: stage
    objectName: "pickerStage"
    width: 900
    height: 720
    visible: true
    color: "#303040"

    required property PlayerController player

    KitLook { id: stageLook; theme: stage.player.theme.lookName }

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

    QuarlSurface {
        x: 20
        y: 20
        look: stageLook
        backdrop: frost
        tint: stageLook.tint
        amount: 0.07
        elevated: true
        variant: "floating"
        tracksPointer: true
        radius: 22
        width: picker.width
        height: picker.height
        ThemePicker {
            id: picker
            objectName: "picker"
            player: stage.player
            look: stageLook
            columns: 5
        }
    }

    ThemeButton {
        objectName: "themeButtonRoot"
        x: 600
        y: 40
        player: stage.player
        backdrop: frost
    }
}
