// The test window of the parameter cards: a long list standing in for the window content, the
// card stack over it, above a stand-in play bar strip.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Window {
    id: stage

    required property PlayerController player

    width: 1100
    height: 480
    visible: true
    color: "#2a2633"

    ListView {
        id: list
        objectName: "standInList"
        anchors.fill: parent
        model: 400
        clip: true
        delegate: Text {
            required property int index
            height: 24
            text: "第 " + index + " 行"
            color: "#d0d0d8"
            font.pixelSize: 14
        }
    }

    ParameterCardStack {
        objectName: "cardStack"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bar.top
        anchors.bottomMargin: 8
        player: stage.player
    }

    Rectangle {
        id: bar
        objectName: "standInBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 64
        color: "#1d1a24"
    }
}
