// The pill's time text: the time left, or elapsed and total while the pointer is over the pill.
// Its text changes only when its characters do.
import QtQuick
import QuarlPlayer

Text {
    id: root

    required property PlayerController player
    required property KitLook look
    property bool hover: false

    TimeLabelText {
        id: time
        player: root.player
        hover: root.hover
        // A hidden bar's text changing would still make the window draw.
        active: root.visible
    }

    text: time.text
    textFormat: Text.PlainText
    color: look.ink
    opacity: 0.7
    font.pixelSize: 11
    font.weight: Font.Medium
}
