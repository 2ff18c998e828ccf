// The list-row button of the online cards: its content is the whole row and its hit area; a rounded
// highlight shows on hover (0.1) and deepens while pressed (0.18), and the row shrinks to 99 %
// while pressed.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: row

    required property KitLook look
    property string help
    default property alias content: body.data
    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    signal clicked()

    scale: pressed ? 0.99 : 1
    Accessible.role: Accessible.Button

    Rectangle {
        objectName: "rowHighlight"
        anchors.fill: parent
        radius: 7
        color: row.look.inkFill
        opacity: row.pressed ? 0.18 : (row.hovered ? 0.1 : 0)
        // Hover comes and goes with the hover motion; a press shows at once.
        Behavior on opacity {
            enabled: !row.pressed
            NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover }
        }
    }
    Item {
        id: body
        anchors.fill: parent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.clicked()
    }
    ToolTip.text: help
    ToolTip.visible: help.length > 0 && hovered
    ToolTip.delay: 700
}
