// A pop-up of a settings row (its model: the titles of the choices) in the dark chrome of its card: the chosen name and a chevron
// on a faint ink fill, and a dark list of the choices with the highlighted one marked.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

ComboBox {
    id: picker

    required property KitLook look

    implicitHeight: 26
    font.pixelSize: 12
    leftPadding: 10
    rightPadding: 26

    contentItem: Text {
        text: picker.displayText
        textFormat: Text.PlainText
        font: picker.font
        color: picker.look.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: Symbol {
        x: picker.width - width - 9
        anchors.verticalCenter: picker.verticalCenter
        name: "chevron.down"
        size: 9
        color: picker.look.ink
        opacity: 0.7
    }
    background: Rectangle {
        objectName: "pickerFace"
        implicitWidth: 158
        radius: 6
        color: Qt.rgba(picker.look.inkFill.r, picker.look.inkFill.g, picker.look.inkFill.b,
                       picker.down || picker.popup.visible ? 0.24 : picker.hovered ? 0.17 : 0.11)
        border.width: 0.5
        border.color: Qt.rgba(picker.look.edge.r, picker.look.edge.g, picker.look.edge.b, 0.35)
        Behavior on color { ColorAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }
    delegate: ItemDelegate {
        id: choice
        required property string modelData
        required property int index
        width: picker.width
        height: 26
        text: modelData
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: choice.text
            textFormat: Text.PlainText
            font: picker.font
            color: picker.look.ink
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 5
            color: picker.look.accent
            opacity: choice.highlighted ? 0.45 : 0
        }
    }
    popup: Popup {
        y: picker.height + 2
        width: picker.width
        implicitHeight: contentItem.implicitHeight + 8
        // Kept inside the window: moved up, and shortened when it is taller than the window.
        margins: 8
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            objectName: "pickerListFace"
            radius: 8
            color: "#232327"
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.16)
        }
    }
}
