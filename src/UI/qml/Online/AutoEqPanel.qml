// The headphone-correction card: search or browse the AutoEq index by brand, pick a headphone,
// see its correction curve as it will be heard, set the strength, switch the correction and update
// the index online. It keeps no state of the feature: everything is the audio concern's, read
// through the card model, and every control calls one of its commands.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

QuarlSurface {
    id: panel

    required property PlayerController player
    // Escape's key as the key table writes it, for the tooltips that name it.
    TableAction { id: escapeAction; player: panel.player; command: "escape" }
    required property KitLook cardLook
    property bool active: true

    readonly property AudioControl audio: player.audio
    readonly property color accent: cardLook.accent

    AutoEqCardModel {
        id: cardModel
        player: panel.player
    }
    readonly property AutoEqCardModel card: cardModel

    look: cardLook
    tint: cardLook.tint
    amount: 0.06
    elevated: true
    interactive: true
    variant: "floating"
    tracksPointer: true
    radius: 22
    implicitWidth: 680
    implicitHeight: rows.implicitHeight + 40

    component CardText: Text {
        textFormat: Text.PlainText
        color: panel.cardLook.ink
        maximumLineCount: 1
        elide: Text.ElideRight
    }

    Column {
        id: rows
        x: 20
        y: 20
        width: panel.width - 40
        spacing: 12

        // Header: title, search, switch, collapse.
        Row {
            width: parent.width
            height: 28
            spacing: 10
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "headphones"
                size: 14.5
                color: panel.accent
            }
            CardText {
                anchors.verticalCenter: parent.verticalCenter
                text: "耳机校正"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                font.letterSpacing: 0.3
            }
            AutoEqSearchField {
                objectName: "autoEqSearch"
                anchors.verticalCenter: parent.verticalCenter
                width: 340
                look: panel.cardLook
                text: cardModel.query
                placeholder: cardModel.brand !== "" ? "在 " + cardModel.brand + " 中搜型号…"
                                                : "搜品牌或型号"
                onEdited: (text) => cardModel.query = text
                // The results follow the typing: Return adds nothing.
                onSubmitted: {}
            }
            QuarlSwitch {
                id: toggle
                objectName: "autoEqSwitch"
                anchors.verticalCenter: parent.verticalCenter
                look: panel.cardLook
                accent: panel.accent
                isOn: panel.audio.autoEqEnabled
                enabled: cardModel.hasCurve
                opacity: enabled ? 1 : 0.45
                scale: 0.8
                ToolTip.text: "开 / 关校正"
                ToolTip.visible: switchHover.hovered
                ToolTip.delay: 700
                HoverHandler { id: switchHover }
                onToggled: (requested) => panel.audio.setAutoEqEnabled(requested)
            }
            Item {
                width: Math.max(0, parent.width - x - 10 - collapse.width)
                height: 1
            }
            QuarlIconButton {
                id: collapse
                objectName: "autoEqCollapse"
                anchors.verticalCenter: parent.verticalCenter
                look: panel.cardLook
                symbol: "chevron.down"
                size: 28
                accent: "white"
                help: "收起"
                onClicked: panel.audio.toggleAutoEqPanel()
            }
        }

        // The selected headphone: its curve, name, source and strength.
        Item {
            id: selection
            objectName: "autoEqSelection"
            readonly property bool shown: cardModel.hasSelection
            width: parent.width
            height: shown ? 58 : 0
            opacity: shown ? 1 : 0
            scale: shown ? 1 : 0.96
            visible: opacity > 0
            Behavior on height { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
            Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
            Behavior on scale { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

            Row {
                y: 2
                spacing: 14
                AutoEqCurveView {
                    objectName: "autoEqCurve"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 224
                    height: 54
                    look: panel.cardLook
                    card: cardModel
                    strength: panel.audio.autoEqStrength
                    accent: panel.accent
                    on: panel.audio.autoEqEnabled
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    CardText {
                        objectName: "autoEqEntryName"
                        width: Math.min(implicitWidth, selection.width - 238)
                        text: cardModel.entryName
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.2
                    }
                    CardText {
                        width: Math.min(implicitWidth, selection.width - 238)
                        text: cardModel.entrySource
                        opacity: 0.62
                        font.pixelSize: Math.round(11.5)
                    }
                    Row {
                        spacing: 8
                        CardText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "强度"
                            opacity: 0.62
                            font.pixelSize: Math.round(11.5)
                        }
                        QuarlLinearSlider {
                            objectName: "autoEqStrengthSlider"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 140
                            height: 18
                            look: panel.cardLook
                            accent: panel.accent
                            value: panel.audio.autoEqStrength
                            ticks: [0.25, 0.5, 0.75]
                            onChange: (position) => panel.audio.setAutoEqStrength(cardModel.sliderStrength(position))
                        }
                        CardText {
                            objectName: "autoEqStrengthText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cardModel.strengthText(panel.audio.autoEqStrength)
                            font.pixelSize: Math.round(11.5)
                        }
                    }
                }
            }
        }

        // Status line and the list update.
        Row {
            width: parent.width
            height: 24
            spacing: 8
            CardText {
                objectName: "autoEqMessage"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 8 - 6 - update.width
                text: panel.audio.autoEqMessage
                opacity: 0.62
                font.pixelSize: 12
                font.letterSpacing: 0.2
            }
            QuarlIconButton {
                id: update
                objectName: "autoEqUpdate"
                anchors.verticalCenter: parent.verticalCenter
                look: panel.cardLook
                symbol: panel.audio.autoEqLoading ? "ellipsis" : "arrow.clockwise"
                size: 24
                accent: "white"
                help: "更新列表（联网）"
                enabled: !panel.audio.autoEqLoading
                onClicked: panel.audio.loadAutoEqIndex(true)
            }
        }

        // The list area keeps one height while the index is loaded, whichever form it shows (the
        // brand list, a brand's page or a few search results): the card stands on the play bar,
        // so a list that shrank would pull the card's top, its search field and its buttons down
        // under the pointer.
        Item {
            id: listArea
            objectName: "autoEqListArea"
            width: parent.width
            readonly property real recentHeight: cardModel.recentCount > 0
                ? recentCaptionMetrics.height + 12 + Math.min(cardModel.recentCount, 3) * 36 + 12 : 0
            height: cardModel.hasBrandIndex ? Math.max(recentHeight + 360, 28 + 12 + 360) : forms.implicitHeight
            visible: height > 0
            FontMetrics {
                id: recentCaptionMetrics
                font.pixelSize: Math.round(11.5)
            }

            Column {
                id: forms
                width: parent.width
                spacing: 12

            // The list area: an open brand's models, the search results, or recent headphones and brands.
            Loader {
                id: brandArea
                objectName: "autoEqBrandArea"
                width: forms.width
                active: cardModel.listForm === "brand"
                visible: active
                sourceComponent: Column {
                    spacing: 12
                    Row {
                        height: 28
                        spacing: 8
                        AutoEqRowButton {
                            objectName: "autoEqBack"
                            width: backLabel.width + 20
                            height: 28
                            look: panel.cardLook
                            help: escapeAction.withKeys("回到品牌列表")
                            onClicked: cardModel.backToBrands()
                            Row {
                                id: backLabel
                                x: 10
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                Symbol {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "chevron.backward"
                                    size: 11
                                    color: panel.cardLook.ink
                                }
                                CardText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "品牌"
                                    font.pixelSize: Math.round(12.5)
                                    font.weight: Font.Medium
                                }
                            }
                        }
                        CardText {
                            objectName: "autoEqBrandTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cardModel.brand
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            font.letterSpacing: 0.3
                        }
                        CardText {
                            objectName: "autoEqBrandCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: cardModel.modelCount + " 款"
                            opacity: 0.5
                            font.pixelSize: Math.round(11.5)
                        }
                    }
                    AutoEqModelList {
                        objectName: "autoEqBrandModels"
                        width: brandArea.width
                        // A narrowing that leaves nothing gives its place to the no-results line.
                        height: cardModel.rows.count === 0 && cardModel.query !== "" ? 0 : 360
                        visible: height > 0
                        look: panel.cardLook
                        card: cardModel
                        accent: panel.accent
                        model: panel.card.rows
                        onChosen: (row) => panel.card.selectRow(row)
                    }
                }
                onLoaded: enterFromTrailing.restart()
                ParallelAnimation {
                    id: enterFromTrailing
                    NumberAnimation { target: brandArea.item; property: "x"; from: 24; to: 0; duration: Motion.panelDuration; easing: Motion.panel }
                    NumberAnimation { target: brandArea.item; property: "opacity"; from: 0; to: 1; duration: Motion.panelDuration; easing: Motion.panel }
                }
            }

            AutoEqModelList {
                objectName: "autoEqResults"
                visible: cardModel.listForm === "search"
                width: forms.width
                height: visible ? Math.min(cardModel.rows.count * 36, 360) : 0
                look: panel.cardLook
                card: cardModel
                accent: panel.accent
                model: visible ? panel.card.rows : []
                onChosen: (row) => panel.card.selectRow(row)
            }
            // A search that finds nothing says so, in the place its rows would take: over the whole
            // index, or within the open brand.
            CardText {
                objectName: "autoEqNoResults"
                visible: (cardModel.listForm === "search" || cardModel.listForm === "brand")
                         && cardModel.query !== "" && cardModel.rows.count === 0
                width: forms.width
                height: visible ? 36 : 0
                verticalAlignment: Text.AlignVCenter
                leftPadding: 12
                elide: Text.ElideRight
                opacity: 0.7
                font.pixelSize: 13
                text: (cardModel.listForm === "brand" ? "在 " + cardModel.brand + " 中" : "")
                      + "没有找到「" + cardModel.query + "」"
            }

            Loader {
                id: browseArea
                objectName: "autoEqBrowseArea"
                width: forms.width
                active: cardModel.listForm === "browse"
                visible: active
                sourceComponent: Column {
                    spacing: 12
                    CardText {
                        visible: cardModel.recentCount > 0
                        text: "最近用过"
                        opacity: 0.54
                        font.pixelSize: Math.round(11.5)
                        font.weight: Font.Medium
                        font.letterSpacing: 0.4
                    }
                    AutoEqModelList {
                        objectName: "autoEqRecent"
                        visible: cardModel.recentCount > 0
                        width: browseArea.width
                        height: Math.min(cardModel.recentCount, 3) * 36
                        interactive: false
                        look: panel.cardLook
                        card: cardModel
                        accent: panel.accent
                        model: panel.card.recentRows
                        onChosen: (row) => panel.card.selectRecent(row)
                    }
                    AutoEqBrandBrowser {
                        id: browser
                        objectName: "autoEqBrowser"
                        visible: cardModel.hasBrandIndex
                        width: browseArea.width
                        height: visible ? 360 : 0
                        look: panel.cardLook
                        card: cardModel
                        accent: panel.accent
                    }
                }
                onLoaded: enterFromLeading.restart()
                ParallelAnimation {
                    id: enterFromLeading
                    NumberAnimation { target: browseArea.item; property: "x"; from: -24; to: 0; duration: Motion.panelDuration; easing: Motion.panel }
                    NumberAnimation { target: browseArea.item; property: "opacity"; from: 0; to: 1; duration: Motion.panelDuration; easing: Motion.panel }
                }
            }
            }
        }
    }
}
