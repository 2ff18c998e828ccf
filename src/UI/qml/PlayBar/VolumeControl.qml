// The bar's trailing controls: the equalizer tab button, the volume slider that slides out while
// the pointer is over the group, and the speaker button that mutes.
import QtQuick
import QuarlPlayer

Item {
    id: root

    required property PlayerController player
    required property KitLook look

    // The slider is out while the pointer is over the group.
    readonly property bool expanded: hover.hovered
    readonly property bool onEqualizer: player.window.tabName === "equalizer"

    implicitWidth: row.implicitWidth
    implicitHeight: 32
    width: implicitWidth
    height: implicitHeight

    HoverHandler { id: hover }

    TableAction { id: equalizerTabAction; player: root.player; command: "toggleEqualizerTab" }
    // The speaker's tooltip names the volume and mute keys.
    TableAction { id: volumeUpAction; player: root.player; command: "volumeUp" }
    TableAction { id: volumeDownAction; player: root.player; command: "volumeDown" }
    TableAction { id: muteAction; player: root.player; command: "mute" }

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        QuarlIconButton {
            objectName: "equalizerButton"
            anchors.verticalCenter: parent.verticalCenter
            look: root.look
            symbol: "slider.vertical.3"
            size: 30
            active: root.onEqualizer
            accent: root.look.accent
            help: equalizerTabAction.withKeys(root.onEqualizer ? "回到卡片模式" : equalizerTabAction.title)
            onClicked: equalizerTabAction.trigger()
        }

        Item {
            id: sliderSlot
            anchors.verticalCenter: parent.verticalCenter
            width: root.expanded ? 96 : 0
            height: 20
            clip: true
            Behavior on width { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

            QuarlLinearSlider {
                objectName: "volumeSlider"
                look: root.look
                width: 96
                height: 20
                x: root.expanded ? 0 : 24
                opacity: root.expanded ? 1 : 0
                visible: opacity > 0
                Behavior on x { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
                Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
                value: root.player.transport.muted ? 0 : root.player.transport.volume / 100
                onChange: (v) => root.player.transport.setVolume(v * 100, false)
            }
        }

        QuarlIconButton {
            objectName: "speakerButton"
            anchors.verticalCenter: parent.verticalCenter
            look: root.look
            symbol: PlayBarMath.speakerSymbol(root.player.transport.muted, root.player.transport.volume)
            size: 32
            accent: "white"
            help: "音量（" + volumeUpAction.keys + volumeDownAction.keys + "），点击静音（" + muteAction.keys + "）；右键选输出设备"
            // A click mutes without the HUD the mute command shows.
            onClicked: root.player.transport.setMuted(!root.player.transport.muted)
        }
    }

    ContextMenus {
        id: volumeMenus
        player: root.player
    }
    // A secondary click anywhere on the group: mute, output devices and the equalizer.
    MouseArea {
        objectName: "volumeMenuCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: volumeMenus.popupVolumeArea()
    }
}
