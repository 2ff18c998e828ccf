// The band-count choice: "16 段" and "32 段" on an ink capsule; the selected one sits on the
// palette's gradient, which slides across when the choice changes.
import QtQuick
import QuarlPlayer

Item {
    id: segment

    required property KitLook look
    required property EqualizerModel eq
    signal selected(int bands)

    readonly property var choices: [16, 32]
    readonly property int index: eq.bandCount === 32 ? 1 : 0

    implicitHeight: 28

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: segment.look.inkFill
        opacity: 0.08
    }
    Item {
        id: highlight
        y: 2
        height: parent.height - 4
        width: (segment.width - 4) / 2
        x: 2 + segment.index * width
        Behavior on x { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
        Rectangle {
            y: 4
            width: parent.width
            height: parent.height
            radius: height / 2
            color: Qt.rgba(segment.eq.mid.r, segment.eq.mid.g, segment.eq.mid.b, 0.18)
        }
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: segment.eq.low }
                GradientStop { position: 1; color: segment.eq.mid }
            }
        }
    }
    Row {
        x: 2
        y: 2
        Repeater {
            model: segment.choices
            delegate: Item {
                id: option
                required property int modelData
                required property int index
                objectName: "bandSegment" + modelData
                readonly property bool isSelected: segment.index === index
                width: (segment.width - 4) / 2
                height: segment.height - 4
                Accessible.role: Accessible.RadioButton
                Accessible.name: label.text
                Accessible.checked: isSelected
                Text {
                    id: label
                    anchors.centerIn: parent
                    text: option.modelData + " 段"
                    textFormat: Text.PlainText
                    color: option.isSelected ? segment.eq.selectedText
                                             : Qt.rgba(segment.look.ink.r, segment.look.ink.g, segment.look.ink.b, 0.74)
                    font.pixelSize: 12
                    font.weight: option.isSelected ? Font.Bold : Font.Medium
                }
                TapHandler { onTapped: segment.selected(option.modelData) }
            }
        }
    }
}
