// The lyrics strip above the play bar: a frosted 58-pt panel with the current item's lyrics as a
// short list whose current line sits in the middle; a click on a line of synced lyrics jumps there.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

QuarlSurface {
    id: strip

    required property PlayerController player

    height: 58
    radius: 20
    tint: Qt.rgba(look.tint.r, look.tint.g, look.tint.b, 1)
    amount: 0.05
    elevated: true
    interactive: true
    variant: "clear"
    tracksPointer: true

    ToolTip.text: "歌词来自 LRCLIB；点一行跳到那里"
    ToolTip.visible: tipHover.hovered
    ToolTip.delay: 700
    HoverHandler { id: tipHover }

    LyricsView {
        objectName: "lyricsStripList"
        anchors { fill: parent; leftMargin: 16; rightMargin: 16 }
        player: strip.player
        look: strip.look
        fontSize: 13
        centered: true
    }

    ContextMenus {
        id: lyricsMenus
        player: strip.player
    }
    // A secondary click: the lyrics menu (primary clicks still reach the lines).
    MouseArea {
        objectName: "lyricsStripMenuCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: lyricsMenus.popupLyricsArea()
    }
}
