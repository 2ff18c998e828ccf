// The small chip of the now-playing pill that shows a changed speed or pitch in short form
// ("125%", "+3", "80% +0·+30¢"); a click opens the speed and pitch card, or closes it when open;
// a secondary click opens the speed and pitch menu.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: chip

    required property PlayerController player
    required property KitLook look

    implicitWidth: row.implicitWidth + 12
    implicitHeight: 16
    Accessible.role: Accessible.Button
    Accessible.name: label.text
    ToolTip.text: "变速 / 变调：点一下打开面板（" + panelAction.keys + "）"
    ToolTip.visible: hover.hovered
    ToolTip.delay: 700

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: chip.look.accent
        opacity: 0.16
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "speedometer"
            size: 10
            color: chip.look.accent
        }
        Text {
            id: label
            objectName: "speedPitchChipText"
            anchors.verticalCenter: parent.verticalCenter
            text: CardMath.chipText(chip.player.transport.speed, chip.player.audio.pitchSemitones, chip.player.audio.pitchCents)
            textFormat: Text.PlainText
            color: chip.look.accent
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
    HoverHandler { id: hover }
    TapHandler {
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: panelAction.trigger()
    }
    TableAction { id: panelAction; player: chip.player; command: "speedPanel" }
    ContextMenus {
        id: menus
        player: chip.player
    }
    MouseArea {
        objectName: "speedPitchChipMenuCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: menus.popupSpeed()
    }
}
