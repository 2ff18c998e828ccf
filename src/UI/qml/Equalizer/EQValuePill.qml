// The value pill over the active band: its gain and frequency on a capsule.
import QtQuick
import QuarlPlayer

Item {
    id: pill

    required property EqualizerModel eq
    property string text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 24
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        x: 0
        y: 8
        width: parent.width
        height: parent.height
        radius: height / 2
        color: Qt.rgba(pill.eq.mid.r, pill.eq.mid.g, pill.eq.mid.b, 0.2)
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: pill.eq.isLight ? Qt.rgba(18 / 255, 21 / 255, 30 / 255, 0.92) : Qt.rgba(1, 1, 1, 0.94)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: pill.text
        textFormat: Text.PlainText
        color: pill.eq.isLight ? "white" : Qt.rgba(8 / 255, 18 / 255, 28 / 255, 1)
        font.pixelSize: 12
        font.weight: Font.Black
        font.family: "monospace"
    }
}
