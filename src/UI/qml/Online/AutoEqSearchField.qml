// The one-line search box of the online cards: a magnifier, the text with its greyed prompt, a
// clear button while text is present. The caller owns the text: every keystroke goes out through
// `edited`, Return through `submitted` (also when the text is empty).
import QtQuick
import QuarlPlayer

Item {
    id: field

    required property KitLook look
    property string text
    property string placeholder
    readonly property bool focused: input.activeFocus
    signal edited(string text)
    signal submitted()

    implicitHeight: 26
    height: 26

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(0, 0, 0, field.focused ? 0.22 : 0.12)
        border.width: 1
        border.color: Qt.rgba(field.look.edge.r, field.look.edge.g, field.look.edge.b, field.focused ? 0.45 : 0)
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
        Behavior on border.color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }

    Row {
        x: 8
        width: parent.width - 16
        height: parent.height
        spacing: 5

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            size: 10.5
            color: field.look.ink
            opacity: 0.5
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 10.5 - 5 - (clear.visible ? clear.width + 5 : 0)
            height: parent.height
            TextInput {
                id: input
                objectName: "searchInput"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                text: field.text
                color: field.look.ink
                selectionColor: field.look.accent
                font.pixelSize: 12
                clip: true
                selectByMouse: true
                onTextEdited: field.edited(text)
                onAccepted: field.submitted()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                visible: input.text.length === 0
                text: field.placeholder
                textFormat: Text.PlainText
                color: field.look.ink
                opacity: 0.4
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        Item {
            id: clear
            objectName: "searchClear"
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text.length > 0
            width: 16
            height: 16
            Symbol {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: 10.5
                color: field.look.ink
                opacity: 0.5
            }
            // Clears the text only: no submit, and the focus stays where it is.
            MouseArea {
                anchors.fill: parent
                onClicked: field.edited("")
            }
        }
    }
}
