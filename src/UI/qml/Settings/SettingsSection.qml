// One section of the settings window: its title over a frosted card of rows in the dark chrome.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Column {
    id: section

    required property string title
    // The window's look (the title follows it); the card and its rows wear its dark chrome.
    required property KitLook look
    property FrostBackdrop backdrop: null
    default property alias rows: rowStack.data

    spacing: 6

    Text {
        leftPadding: 8
        text: section.title
        textFormat: Text.PlainText
        color: section.look.ink
        opacity: 0.56
        // 11.5 pixels: pixel sizes are whole, point sizes follow the screen's logical density.
        font.pointSize: 11.5 * 72 / (Screen.logicalPixelDensity * 25.4)
        font.weight: Font.DemiBold
    }

    QuarlSurface {
        width: section.width
        height: rowStack.height
        look: section.look.chrome
        backdrop: section.backdrop
        tint: section.look.tint
        amount: 0.07
        elevated: true
        interactive: false
        variant: "regular"
        tracksPointer: true
        radius: 16

        Column {
            id: rowStack
            width: parent.width
            spacing: 0
        }
    }
}
