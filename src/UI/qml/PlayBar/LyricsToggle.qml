// The lyrics button over the carousel's corner: switches the automatic lyrics search and the
// lyrics strip on and off; its symbol fills and takes the accent while they are on.
import QtQuick
import QuarlPlayer

QuarlIconButton {
    id: toggle

    required property PlayerController player

    size: 26
    prominent: false
    active: player.lyricsControl.lyricsEnabled
    accent: look.accent
    symbol: player.lyricsControl.lyricsEnabled ? "quote.bubble.fill" : "quote.bubble"
    help: PlayBarMath.lyricsToggleHelp(player.lyricsControl.lyricsEnabled)
    onClicked: player.lyricsControl.toggleLyrics()

    ContextMenus {
        id: lyricsMenus
        player: toggle.player
    }
    // A secondary click: the lyrics menu, on the button's circle only.
    MouseArea {
        objectName: "lyricsToggleMenuCatcher"
        anchors.fill: parent
        containmentMask: toggle.containmentMask
        acceptedButtons: Qt.RightButton
        onPressed: lyricsMenus.popupLyricsArea()
    }
}
