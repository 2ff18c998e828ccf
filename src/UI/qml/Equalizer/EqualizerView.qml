// The equalizer card, the whole content of the equalizer tab: the switch, the band-count choice,
// the headphone-correction chip and the more menu, the status line, the preset chips and the band
// area. It keeps no equalizer state: everything comes from the controller through its model, and
// every control calls the controller.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: view

    required property PlayerController player
    required property KitLook look
    property FrostBackdrop backdrop: null

    property bool appeared: false

    EqualizerModel {
        id: eqModel
        player: view.player
        shown: view.visible
    }

    // The entrance: a fade and a growth from 96 % each time the card comes on screen.
    Component.onCompleted: appeared = true
    onVisibleChanged: if (!visible) appeared = false

    QuarlSurface {
        id: card
        objectName: "equalizerCard"
        anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
        look: view.look
        backdrop: view.backdrop
        tint: Qt.rgba(eqModel.tint.r, eqModel.tint.g, eqModel.tint.b, 1)
        amount: 0.08
        elevated: true
        interactive: false
        variant: "regular"
        tracksPointer: true
        radius: 26
        opacity: view.appeared ? 1 : 0
        scale: view.appeared ? 1 : 0.96
        Behavior on opacity { NumberAnimation { duration: 420; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1] } }
        Behavior on scale { NumberAnimation { duration: 420; easing.type: Easing.Bezier; easing.bezierCurve: [0.22, 1, 0.36, 1, 1, 1] } }

        // A secondary click anywhere on the card that no control takes: the equalizer menu.
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eqModel.popupMenu()
        }

        Item {
            id: content
            anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 14 }

            Row {
                id: header
                width: parent.width
                height: 30
                spacing: 12
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "均衡器"
                    textFormat: Text.PlainText
                    color: view.look.ink
                    font.pixelSize: 20
                    font.bold: true
                }
                QuarlSwitch {
                    id: eqSwitch
                    objectName: "eqSwitch"
                    anchors.verticalCenter: parent.verticalCenter
                    look: view.look
                    isOn: eqModel.enabled
                    accent: eqModel.mid
                    onToggled: (requested) => eqModel.setEnabled(requested)
                    HoverHandler { id: switchHover }
                    ToolTip.text: eqModel.enabled ? "关掉均衡器（原声输出）" : "打开均衡器"
                    ToolTip.visible: switchHover.hovered
                    ToolTip.delay: 700
                }
                Item {
                    width: Math.max(12, header.width - x - 12 - trailing.width)
                    height: 1
                }
                Row {
                    id: trailing
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    EQSegment {
                        objectName: "bandSegment"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 150
                        look: view.look
                        eq: eqModel
                        onSelected: (bands) => eqModel.selectBandCount(bands)
                    }
                    EQChip {
                        objectName: "autoEqChip"
                        anchors.verticalCenter: parent.verticalCenter
                        look: view.look
                        eq: eqModel
                        text: eqModel.autoEqTitle
                        symbol: "headphones"
                        selected: eqModel.autoEqEnabled
                        help: "耳机校正（AutoEq）：按耳机型号套用测量得到的校正曲线，独立于均衡器"
                        onClicked: eqModel.toggleAutoEq()
                        onMenuRequested: eqModel.popupAutoEqMenu()
                    }
                    Item {
                        id: more
                        objectName: "moreMenu"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 30
                        height: 24
                        opacity: 0.8
                        Accessible.role: Accessible.Button
                        Accessible.name: "更多"
                        Symbol {
                            anchors.centerIn: parent
                            name: "ellipsis"
                            size: 13
                            color: view.look.ink
                        }
                        HoverHandler { id: moreHover }
                        TapHandler { onTapped: eqModel.popupMenu() }
                        ToolTip.text: "重置、存为预设、前级、段数、耳机校正"
                        ToolTip.visible: moreHover.hovered
                        ToolTip.delay: 700
                    }
                }
            }

            Text {
                id: status
                objectName: "eqStatus"
                y: header.height + 10 - 8
                text: eqModel.statusText
                textFormat: Text.PlainText
                color: view.look.ink
                opacity: 0.55
                font.pixelSize: 12
                Behavior on text {
                    SequentialAnimation {
                        NumberAnimation { target: status; property: "opacity"; to: 0; duration: 90 }
                        PropertyAction {}
                        NumberAnimation { target: status; property: "opacity"; to: 0.55; duration: 140 }
                    }
                }
            }

            Flickable {
                id: chips
                objectName: "presetChips"
                y: status.y + status.height + 10
                width: parent.width
                height: 26 + 12
                contentWidth: chipRow.width + 4
                contentHeight: height
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                Row {
                    id: chipRow
                    x: 2
                    y: 6
                    spacing: 6
                    Repeater {
                        model: eqModel.presets
                        delegate: EQChip {
                            required property string presetID
                            required property string name
                            required property bool builtIn
                            objectName: "presetChip_" + presetID
                            look: view.look
                            eq: eqModel
                            text: name
                            selected: eqModel.presetID.length > 0 && eqModel.presetID === presetID
                            onClicked: eqModel.applyPreset(presetID)
                            onMenuRequested: if (!builtIn) eqModel.popupPresetMenu(presetID)
                        }
                    }
                }
            }

            // The band area takes the rest; a new band count brings a new one with its own entrance.
            Item {
                id: bandHolder
                y: chips.y + chips.height + 10
                width: parent.width
                height: Math.max(parent.height - y, 0)
                Loader {
                    id: bandLoader
                    anchors.fill: parent
                    property int bands: eqModel.bandCount
                    onBandsChanged: { active = false; active = true }
                    sourceComponent: EQBandArea {
                        objectName: "bandArea"
                        player: view.player
                        look: view.look
                        eq: eqModel
                        live: view.visible
                        opacity: 0
                        Component.onCompleted: opacity = 1
                        Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
                    }
                }
            }
        }
    }
}
