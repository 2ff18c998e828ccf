// The A-B loop card: one frosted capsule row with the two loop points, seam alignment, the chorus
// search, clearing the loop and collapsing the card. It keeps no state; every button calls one
// controller command.
import QtQuick
import QuarlPlayer

QuarlSurface {
    id: card

    required property PlayerController player
    required property KitLook cardLook
    property bool active: true

    look: cardLook
    tint: cardLook.tint
    amount: 0.06
    elevated: true
    interactive: true
    variant: "floating"
    tracksPointer: true
    capsule: true
    implicitWidth: content.implicitWidth + 24
    implicitHeight: 40

    TableAction { id: seamAction; player: card.player; command: "loopSeam" }
    TableAction { id: chorusAction; player: card.player; command: "findChorus" }
    TableAction { id: clearLoopAction; player: card.player; command: "clearLoop" }
    TableAction { id: loopEditorAction; player: card.player; command: "loopEditor" }

    Row {
        id: content
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "repeat.circle"
            size: 15
            color: card.cardLook.accent
        }
        LoopTimeField {
            objectName: "loopStartRow"
            anchors.verticalCenter: parent.verticalCenter
            player: card.player
            look: card.cardLook
            active: card.active
            label: "起点"
            start: true
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "arrow.right"
            size: 11
            color: card.cardLook.ink
            opacity: 0.5
        }
        LoopTimeField {
            objectName: "loopEndRow"
            anchors.verticalCenter: parent.verticalCenter
            player: card.player
            look: card.cardLook
            active: card.active
            label: "终点"
            start: false
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 18
            color: card.cardLook.ink
            opacity: 0.5 * 0.25
        }
        QuarlChip {
            objectName: "seamChip"
            anchors.verticalCenter: parent.verticalCenter
            look: card.cardLook
            text: card.player.loop.loopSeamAlign ? "无缝接缝" : "硬切"
            selected: seamAction.checked
            accent: card.cardLook.accent
            fontSize: 12.5
            help: card.player.loop.loopSeamHelp
            onClicked: seamAction.trigger()
        }
        QuarlChip {
            objectName: "chorusChip"
            anchors.verticalCenter: parent.verticalCenter
            look: card.cardLook
            text: card.player.loop.analyzingSections ? "分析中" : "副歌"
            selected: card.player.loop.chorusLooped
            enabled: chorusAction.enabled
            opacity: enabled ? 1 : 0.45
            accent: card.cardLook.accent
            fontSize: 12.5
            help: chorusAction.withKeys("自动找副歌并循环") + "；分析整首的重复结构和响度，不用 AI"
            onClicked: chorusAction.trigger()
        }
        QuarlIconButton {
            objectName: "loopClear"
            anchors.verticalCenter: parent.verticalCenter
            look: card.cardLook
            symbol: "xmark.circle"
            size: 26
            accent: "white"
            enabled: clearLoopAction.enabled
            opacity: enabled ? 1 : 0.45
            help: clearLoopAction.help
            onClicked: clearLoopAction.trigger()
        }
        QuarlIconButton {
            objectName: "loopCollapse"
            anchors.verticalCenter: parent.verticalCenter
            look: card.cardLook
            symbol: "chevron.down"
            size: 26
            accent: "white"
            help: loopEditorAction.withKeys("收起")
            // Closes the open card whatever the loop's state, so not through the row's rule.
            onClicked: card.player.loop.toggleLoopEditor()
        }
    }
}
