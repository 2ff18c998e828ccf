// CardTag: a small chip with one text on the card back (format line, duration).
import QtQuick

Rectangle {
    id: tag

    required property string text

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Qt.rgba(1, 1, 1, 0.16)

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: tag.text
        color: "white"
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
