// The main window's close and minimise buttons at the top-left, on a frosted capsule like the tab
// segment's, so their white symbols read on a light field as well as on a dark one.
import QtQuick
import QtQuick.Window
import QuarlPlayer

QuarlSurface {
    id: buttons

    // The window they act on.
    required property Window window

    objectName: "windowButtons"
    tint: "white"
    amount: 0.05
    elevated: true
    interactive: false
    variant: "clear"
    capsule: true
    width: buttonRow.implicitWidth + 6
    height: buttonRow.implicitHeight + 6

    Row {
        id: buttonRow
        anchors.centerIn: parent
        spacing: 2
        QuarlIconButton {
            objectName: "closeButton"
            look: buttons.look; symbol: "xmark"; size: 26; accent: "white"; help: "关闭"
            onClicked: if (buttons.window) buttons.window.close()
        }
        QuarlIconButton {
            objectName: "minimizeButton"
            look: buttons.look; symbol: "minus"; size: 26; accent: "white"; help: "最小化"
            onClicked: if (buttons.window) buttons.window.showMinimized()
        }
    }
}
