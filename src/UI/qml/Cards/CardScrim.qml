// The layer over the window content while a parameter card is open: it darkens (lightens under
// the white theme), and a press on it closes the card. With no card open it is invisible and lets
// every click through.
import QtQuick
import QuarlPlayer

Rectangle {
    id: scrim

    required property PlayerController player
    readonly property bool whiteTheme: player.theme.lookName === "white"
    signal closeRequested()

    color: whiteTheme ? "white" : "black"
    opacity: CardMath.scrimOpacity(whiteTheme, player.cards.cardOpen)
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 280; easing.type: Easing.InOutQuad } }

    MouseArea {
        anchors.fill: parent
        enabled: scrim.player.cards.cardOpen
        acceptedButtons: Qt.AllButtons
        onPressed: scrim.closeRequested()
    }
}
