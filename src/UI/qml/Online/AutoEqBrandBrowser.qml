// Every brand of the headphone index: the popular ones under "常用", then all brands by initial
// letter with pinned section headers; beside them a letter menu and a letter strip that scroll the
// list to a section. A brand row opens that brand's models. The chosen letter is the browser's
// only state and starts empty each time the browser is made.
import QtQuick
import QtQuick.Controls
import QtQml.Models
import QuarlPlayer

Item {
    id: browser

    required property KitLook look
    required property AutoEqCardModel card
    property color accent: look.accent
    // The letter last chosen in the menu or the strip; "" for none.
    property string selectedLetter: ""

    // Scrolls the list (with the panel motion) so that the section lies at the top.
    function scrollTo(section) {
        const row = card.sectionRow(section)
        if (row < 0)
            return
        const from = brands.contentY
        brands.positionViewAtIndex(row, ListView.Beginning)
        // The section's header sits above its first row.
        const to = Math.max(brands.originY, brands.contentY - 28)
        brands.contentY = from
        scroll.from = from
        scroll.to = to
        scroll.restart()
    }
    function chooseMajor() {
        selectedLetter = ""
        scrollTo("major")
    }
    function chooseLetter(letter) {
        selectedLetter = letter
        scrollTo(letter)
    }

    NumberAnimation {
        id: scroll
        target: brands
        property: "contentY"
        duration: Motion.panelDuration
        easing: Motion.panel
    }

    Row {
        anchors.fill: parent
        spacing: 12

        ListView {
            id: brands
            objectName: "autoEqBrandList"
            width: parent.width - 12 - letterColumn.width
            height: parent.height
            clip: true
            spacing: 4
            rightMargin: 4
            boundsBehavior: Flickable.StopAtBounds
            model: browser.card.brandRows
            section.property: "section"
            section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
            section.delegate: Rectangle {
                required property string section
                width: ListView.view.width
                height: 28
                color: Qt.rgba(0, 0, 0, 0.001)
                Text {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: parent.section === "major" ? "常用" : parent.section
                    textFormat: Text.PlainText
                    color: browser.look.ink
                    opacity: 0.55
                    font.pixelSize: Math.round(11.5)
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.8
                }
            }
            delegate: AutoEqRowButton {
                id: brandRow
                required property string name
                required property int count
                objectName: "autoEqBrandRow"
                width: ListView.view.width - 4
                height: 32
                look: browser.look
                onClicked: browser.card.openBrand(name)
                Row {
                    x: 12
                    width: parent.width - 24
                    height: parent.height
                    spacing: 10
                    Text {
                        id: brandName
                        objectName: "autoEqBrandName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 8 - 20 - countText.width - chevron.width)
                        text: brandRow.name
                        textFormat: Text.PlainText
                        color: browser.look.ink
                        font.pixelSize: 13
                        font.letterSpacing: 0.3
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Item {
                        width: Math.max(8, parent.width - brandName.width - countText.width - chevron.width - 30)
                        height: 1
                    }
                    Text {
                        id: countText
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(brandRow.count)
                        textFormat: Text.PlainText
                        color: browser.look.ink
                        opacity: 0.48
                        font.pixelSize: Math.round(11.5)
                    }
                    Symbol {
                        id: chevron
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.forward"
                        size: 10
                        color: browser.look.ink
                        opacity: 0.42
                    }
                }
            }
        }

        Column {
            id: letterColumn
            width: 44
            height: parent.height
            spacing: 8

            // The letter menu: "A-Z" or the chosen letter over a faint capsule.
            Item {
                id: menuButton
                objectName: "autoEqLetterMenu"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 44
                height: 24
                ToolTip.text: "透明首字母下拉菜单：快速跳转至任意首字母"
                ToolTip.visible: menuArea.containsMouse
                ToolTip.delay: 700
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: browser.look.inkFill
                    opacity: 0.1
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 2
                    Text {
                        objectName: "autoEqLetterMenuLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: browser.selectedLetter === "" ? "A-Z" : browser.selectedLetter
                        textFormat: Text.PlainText
                        color: browser.look.ink
                        opacity: 0.88
                        font.pixelSize: Math.round(10.5)
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.3
                    }
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.down"
                        size: 7.5
                        color: browser.look.ink
                        opacity: 0.88 * 0.75
                    }
                }
                MouseArea {
                    id: menuArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: letterMenu.popup(menuButton, 0, menuButton.height)
                }
                Menu {
                    id: letterMenu
                    MenuItem {
                        text: "常用大牌"
                        visible: browser.card.hasMajor
                        height: visible ? implicitHeight : 0
                        onTriggered: browser.chooseMajor()
                    }
                    MenuSeparator {
                        visible: browser.card.hasMajor
                        height: visible ? implicitHeight : 0
                    }
                    Instantiator {
                        model: browser.card.letters
                        delegate: MenuItem {
                            required property string modelData
                            text: modelData
                            onTriggered: browser.chooseLetter(modelData)
                        }
                        onObjectAdded: (index, object) => letterMenu.insertItem(index + 2, object)
                        onObjectRemoved: (index, object) => letterMenu.removeItem(object)
                    }
                }
            }

            // The letter strip.
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 38
                height: parent.height - 24 - 8
                Rectangle {
                    anchors.fill: parent
                    radius: 14
                    color: browser.look.inkFill
                    opacity: 0.05
                }
                Flickable {
                    id: strip
                    anchors.fill: parent
                    clip: true
                    contentHeight: letterStack.height + 12
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: letterStack
                        y: 6
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 4
                        Repeater {
                            model: browser.card.letters
                            delegate: Item {
                                id: letterButton
                                required property string modelData
                                readonly property bool chosen: browser.selectedLetter === modelData
                                objectName: "autoEqLetter_" + modelData
                                width: 30
                                height: 22
                                Rectangle {
                                    anchors.fill: parent
                                    radius: height / 2
                                    color: letterButton.chosen
                                           ? Qt.rgba(browser.accent.r, browser.accent.g, browser.accent.b, 0.16)
                                           : "transparent"
                                }
                                Text {
                                    anchors.centerIn: parent
                                    text: letterButton.modelData
                                    textFormat: Text.PlainText
                                    color: letterButton.chosen ? browser.accent : browser.look.ink
                                    opacity: letterButton.chosen ? 1 : 0.72
                                    font.pixelSize: Math.round(11.5)
                                    font.weight: letterButton.chosen ? Font.Bold : Font.DemiBold
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: browser.chooseLetter(letterButton.modelData)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
