// The speed and pitch card: the speed (step buttons, typed percent, the 50 %–200 % slider, reset)
// and the pitch (semitones and cents, each stepped and typed, reset), then "reset all" and the
// collapse button. It keeps no state; every change goes to the controller, which clamps it.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

QuarlSurface {
    id: card

    required property PlayerController player
    // The card's own look (its accent and tint) and whether it is the visible card.
    required property KitLook cardLook
    property bool active: true

    readonly property bool speedActive: player.transport.speed !== 1.0
    readonly property bool pitchActive: player.audio.pitchSemitones !== 0 || player.audio.pitchCents !== 0

    look: cardLook
    tint: cardLook.tint
    amount: 0.06
    elevated: true
    interactive: true
    variant: "floating"
    tracksPointer: true
    radius: 20
    implicitWidth: rows.implicitWidth + 24
    implicitHeight: rows.implicitHeight + 16

    // The card's commands, as the action table has them.
    TableAction { id: speedDownAction; player: card.player; command: "speedDown" }
    TableAction { id: speedUpAction; player: card.player; command: "speedUp" }
    TableAction { id: speedNormalAction; player: card.player; command: "speedNormal" }
    TableAction { id: pitchDownAction; player: card.player; command: "pitchDown" }
    TableAction { id: pitchUpAction; player: card.player; command: "pitchUp" }
    TableAction { id: centsDownAction; player: card.player; command: "centsDown" }
    TableAction { id: centsUpAction; player: card.player; command: "centsUp" }
    TableAction { id: resetPitchAction; player: card.player; command: "resetPitch" }
    TableAction { id: resetAllAction; player: card.player; command: "resetSpeedPitch" }
    TableAction { id: panelAction; player: card.player; command: "speedPanel" }

    component RowIcon: Row {
        required property string symbol
        required property string label
        required property bool on
        width: 52
        spacing: 4
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: parent.symbol
            size: 13
            color: parent.on ? card.cardLook.accent : card.cardLook.ink
            opacity: parent.on ? 1 : 0.7
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: parent.label
            textFormat: Text.PlainText
            color: card.cardLook.ink
            opacity: 0.75
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    component StepButton: QuarlIconButton {
        anchors.verticalCenter: parent.verticalCenter
        look: card.cardLook
        size: 24
        accent: "white"
    }
    component ResetButton: QuarlIconButton {
        anchors.verticalCenter: parent.verticalCenter
        look: card.cardLook
        symbol: "arrow.uturn.backward"
        size: 24
        accent: "white"
        opacity: enabled ? 1 : 0.35
        scale: enabled ? (pressed ? 0.92 : 1) : 0.85
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    }
    component UnitText: Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        color: card.cardLook.ink
        opacity: 0.6
        font.pixelSize: 11
    }

    Column {
        id: rows
        x: 12
        y: 8
        spacing: 6

        Row {
            spacing: 8
            RowIcon { anchors.verticalCenter: parent.verticalCenter; symbol: "speedometer"; label: "速度"; on: card.speedActive }
            StepButton {
                objectName: "speedDown"
                symbol: "minus"
                help: speedDownAction.withKeys("减慢 1%")
                onClicked: speedDownAction.trigger()
            }
            ValueField {
                objectName: "speedField"
                anchors.verticalCenter: parent.verticalCenter
                width: 58
                height: 24
                look: card.cardLook
                active: card.active
                display: CardMath.speedText(card.player.transport.speed)
                help: "输入百分比（如 101）回车生效；悬停滚轮 ±1%"
                parse: function (text) { return CardMath.parseSpeed(text) }
                onCommitted: (value) => card.player.transport.setSpeed(value, true)
                onStepped: (step) => card.player.transport.setSpeed(card.player.transport.speed + step * 0.01, true)
            }
            StepButton {
                objectName: "speedUp"
                symbol: "plus"
                help: speedUpAction.withKeys("加快 1%")
                onClicked: speedUpAction.trigger()
            }
            QuarlLinearSlider {
                objectName: "speedSlider"
                anchors.verticalCenter: parent.verticalCenter
                width: 150
                height: 20
                look: card.cardLook
                accent: card.cardLook.accent
                value: CardMath.sliderPosition(card.player.transport.speed)
                ticks: CardMath.sliderTicks()
                ToolTip.text: "50%–200%，1% 一格（更大范围用输入框：25%–400%）"
                ToolTip.visible: hoverTip.hovered && !dragging
                ToolTip.delay: 700
                HoverHandler { id: hoverTip }
                onChange: (position) => card.player.transport.setSpeed(CardMath.sliderSpeed(position), false)
            }
            ResetButton {
                objectName: "speedReset"
                enabled: card.speedActive
                help: speedNormalAction.withKeys("恢复 100% 速度")
                onClicked: speedNormalAction.trigger()
            }
        }

        Row {
            spacing: 8
            RowIcon { anchors.verticalCenter: parent.verticalCenter; symbol: "tuningfork"; label: "音调"; on: card.pitchActive }
            StepButton {
                objectName: "semitoneDown"
                symbol: "minus"
                help: pitchDownAction.withKeys(pitchDownAction.title)
                onClicked: pitchDownAction.trigger()
            }
            ValueField {
                objectName: "semitoneField"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 24
                look: card.cardLook
                active: card.active
                display: CardMath.signedText(card.player.audio.pitchSemitones)
                help: "半音（−12 到 +12），回车生效；悬停滚轮 ±1"
                parse: function (text) { return CardMath.parsePitch(text) }
                onCommitted: (value) => card.player.audio.setPitch(CardMath.pitchCommitValue(value), card.player.audio.pitchCents, true)
                onStepped: (step) => card.player.audio.setPitch(card.player.audio.pitchSemitones + step, card.player.audio.pitchCents, true)
            }
            UnitText { text: "半音" }
            StepButton {
                objectName: "semitoneUp"
                symbol: "plus"
                help: pitchUpAction.withKeys(pitchUpAction.title)
                onClicked: pitchUpAction.trigger()
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 16
                color: card.cardLook.ink
                opacity: 0.4 * 0.25
            }
            StepButton {
                objectName: "centDown"
                symbol: "minus"
                help: centsDownAction.help
                onClicked: centsDownAction.trigger()
            }
            ValueField {
                objectName: "centField"
                anchors.verticalCenter: parent.verticalCenter
                width: 40
                height: 24
                look: card.cardLook
                active: card.active
                display: CardMath.signedText(card.player.audio.pitchCents)
                help: "音分（−50 到 +50，100 音分 = 1 半音），回车生效；悬停滚轮 ±1 音分"
                parse: function (text) { return CardMath.parsePitch(text) }
                onCommitted: (value) => card.player.audio.setPitch(card.player.audio.pitchSemitones, CardMath.pitchCommitValue(value), true)
                onStepped: (step) => card.player.audio.pitchStepCents(step)
            }
            UnitText { text: "音分" }
            StepButton {
                objectName: "centUp"
                symbol: "plus"
                help: centsUpAction.help
                onClicked: centsUpAction.trigger()
            }
            ResetButton {
                objectName: "pitchReset"
                enabled: card.pitchActive
                help: resetPitchAction.help
                onClicked: resetPitchAction.trigger()
            }
            Item { width: 0; height: 1 }
            QuarlChip {
                objectName: "resetAll"
                anchors.verticalCenter: parent.verticalCenter
                look: card.cardLook
                text: "全部恢复"
                accent: card.cardLook.accent
                fontSize: 12.5
                enabled: resetAllAction.enabled
                opacity: enabled ? 1 : 0.45
                help: resetAllAction.withKeys("速度和音调一起恢复")
                onClicked: resetAllAction.trigger()
            }
            StepButton {
                objectName: "speedPitchCollapse"
                symbol: "chevron.down"
                help: panelAction.withKeys("收起")
                onClicked: panelAction.trigger()
            }
        }
    }
}
