// A small button of a settings row in the dark chrome of its card: a faint ink fill that deepens
// under the pointer and while pressed, with the title in the card's ink.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Button {
    id: button

    required property KitLook look

    implicitHeight: 24
    leftPadding: 12
    rightPadding: 12
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 12

    contentItem: Text {
        text: button.text
        textFormat: Text.PlainText
        font: button.font
        color: button.look.ink
        opacity: button.enabled ? 1 : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        objectName: "buttonFace"
        implicitWidth: 56
        radius: 6
        color: Qt.rgba(button.look.inkFill.r, button.look.inkFill.g, button.look.inkFill.b,
                       button.down ? 0.24 : button.hovered ? 0.17 : 0.11)
        border.width: 0.5
        border.color: Qt.rgba(button.look.edge.r, button.look.edge.g, button.look.edge.b, 0.35)
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }
}
