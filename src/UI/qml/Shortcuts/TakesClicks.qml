// Makes its parent take the clicks on it (so they do not reach the backdrop behind) and do nothing.
import QtQuick

MouseArea {
    anchors.fill: parent
    acceptedButtons: Qt.LeftButton
}
