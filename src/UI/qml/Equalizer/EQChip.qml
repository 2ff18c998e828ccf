// A chip of the equalizer card (a preset, or the headphone correction): a capsule 26 high whose
// selected ground is the palette's low → mid gradient with a soft mid shadow.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: chip

    required property KitLook look
    required property EqualizerModel eq
    property string text
    property string symbol
    property bool selected: false
    property string help
    signal clicked()
    signal menuRequested()

    readonly property bool hovered: hover.hovered
    readonly property bool pressed: tap.pressed

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 26
    width: implicitWidth
    height: implicitHeight
    scale: pressed ? 0.96 : 1
    Behavior on scale { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }

    Accessible.role: Accessible.Button
    Accessible.name: text
    ToolTip.text: help
    ToolTip.visible: help.length > 0 && hovered
    ToolTip.delay: 700

    // The selected chip's shadow: mid at 0.36, 4 down.
    Rectangle {
        x: 0
        y: 4
        width: parent.width
        height: parent.height
        radius: height / 2
        color: Qt.rgba(chip.eq.mid.r, chip.eq.mid.g, chip.eq.mid.b, 0.36 * 0.5)
        opacity: chip.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.look.inkFill
        opacity: chip.pressed ? 0.16 : chip.hovered ? 0.12 : 0.07
        Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        opacity: chip.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: chip.eq.low }
            GradientStop { position: 1; color: chip.eq.mid }
        }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.symbol.length > 0
            name: chip.symbol
            size: 12
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: chip.selected ? chip.eq.selectedText
                                 : Qt.rgba(chip.look.ink.r, chip.look.ink.g, chip.look.ink.b, chip.hovered ? 0.94 : 0.74)
            font.pixelSize: 12
            font.weight: chip.selected ? Font.Bold : Font.Medium
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: chip.clicked()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: chip.menuRequested()
    }
}
