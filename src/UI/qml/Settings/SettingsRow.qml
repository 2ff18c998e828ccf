// One row of a settings card: its title on the left, one control on the right, a hairline below.
import QtQuick
import QuarlPlayer

Item {
    id: row

    required property string title
    // The card's look (the dark chrome).
    required property KitLook look
    default property alias control: slot.data

    width: parent ? parent.width : 0
    height: 38

    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        // At least 12 points stay free between the title and the control.
        width: Math.min(implicitWidth, row.width - 28 - 12 - slot.width)
        text: row.title
        textFormat: Text.PlainText
        color: row.look.ink
        font.pixelSize: 13
        font.weight: Font.Medium
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    Item {
        id: slot
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        height: 0.5
        color: row.look.inkFill
        opacity: 0.06
    }
}
