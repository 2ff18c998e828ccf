// The HUD: the controller's short message (a symbol over one or a few lines) in a frosted rounded
// card at the window's centre, 150 to 300 points wide and at least 130 high. It takes no clicks.
import QtQuick
import QuarlPlayer

QuarlSurface {
    id: card

    required property string symbol
    required property string text
    required property FrostBackdrop frost

    backdrop: frost
    tint: "white"
    amount: 0.05
    elevated: true
    interactive: false
    variant: "floating"
    tracksPointer: false
    radius: 26
    enabled: false

    readonly property real contentWidth: Math.min(Math.max(message.implicitWidth, icon.size), 264)
    width: Math.max(150, contentWidth + 36)
    height: Math.max(130, column.implicitHeight + 36)

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 10
        width: card.width - 36

        Symbol {
            id: icon
            anchors.horizontalCenter: parent.horizontalCenter
            name: card.symbol
            size: 30
            color: card.look ? card.look.ink : "white"
        }
        Text {
            id: message
            objectName: "hudText"
            width: parent.width
            text: card.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: card.look ? card.look.ink : "white"
        }
    }
}
