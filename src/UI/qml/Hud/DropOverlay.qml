// The drop overlay: while files are dragged over the window it dims it, draws a tinted frame that
// breathes (0.9 s each way) and shows a frosted card saying "松手立即播放"; smaller metrics in the
// mini window. It takes no clicks.
import QtQuick
import QuarlPlayer

Item {
    id: overlay

    required property KitLook look
    required property FrostBackdrop frost
    property bool mini: false
    // Starts at rest; turns on once shown, and the breathing runs until the overlay goes.
    property bool pulse: false
    property real breath: 0

    enabled: false

    SequentialAnimation on breath {
        running: overlay.pulse && overlay.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 900; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 900; easing.type: Easing.InOutQuad }
    }
    Component.onCompleted: pulse = true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.22)
    }

    Rectangle {
        objectName: "dropFrame"
        anchors.fill: parent
        anchors.margins: overlay.mini ? 8 : 22
        radius: overlay.mini ? 16 : 30
        color: Qt.rgba(overlay.look.accent.r, overlay.look.accent.g, overlay.look.accent.b, 0.08 + 0.06 * overlay.breath)
        border.width: 1.5
        border.color: Qt.rgba(overlay.look.edge.r, overlay.look.edge.g, overlay.look.edge.b,
                              overlay.look.edge.a * (0.6 + 0.3 * overlay.breath))
    }

    QuarlSurface {
        id: card
        objectName: "dropCard"
        anchors.centerIn: parent
        look: overlay.look
        backdrop: overlay.frost
        tint: overlay.look.accent
        amount: 0.1
        elevated: true
        interactive: false
        variant: "floating"
        tracksPointer: false
        radius: overlay.mini ? 16 : 26
        width: column.implicitWidth + 2 * (overlay.mini ? 18 : 34)
        height: column.implicitHeight + 2 * (overlay.mini ? 12 : 26)
        scale: 1 + 0.015 * overlay.breath

        Column {
            id: column
            anchors.centerIn: parent
            spacing: overlay.mini ? 6 : 12
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "square.and.arrow.down.on.square"
                size: overlay.mini ? 24 : 40
                color: overlay.look.ink
            }
            Text {
                objectName: "dropText"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "松手立即播放"
                textFormat: Text.PlainText
                font.pixelSize: overlay.mini ? 13 : 17
                font.weight: Font.DemiBold
                color: overlay.look.ink
            }
        }
    }
}
