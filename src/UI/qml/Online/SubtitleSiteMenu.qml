// The subtitle card's web-search menu: a "safari" symbol whose click lists the four subtitle web
// sites, each searching the field's text of that moment in the browser.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: root

    required property KitLook look
    required property SubtitleControl subtitles

    objectName: "subtitleSites"
    implicitWidth: 22
    implicitHeight: 22
    width: implicitWidth
    height: implicitHeight

    ToolTip.text: "在字幕网站里搜（用浏览器打开）"
    ToolTip.visible: hover.hovered && !menu.visible
    ToolTip.delay: 700
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: ToolTip.text

    Symbol {
        anchors.centerIn: parent
        name: "safari"
        size: 14
        color: root.look.ink
        opacity: hover.hovered || menu.visible ? 1 : 0.8
    }
    HoverHandler { id: hover }
    TapHandler { onTapped: menu.open() }

    Popup {
        id: menu
        objectName: "subtitleSitesMenu"
        y: root.height + 6
        padding: 6
        // The keys are the menu's while it is open: Escape closes it, not the card.
        focus: true
        // The addresses are made when the menu opens, from the field's text then.
        property list<subtitleWebSearch> sites
        onAboutToShow: sites = root.subtitles.webSearches()
        background: Rectangle {
            radius: 10
            color: Qt.rgba(0.09, 0.08, 0.12, 0.96)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.14)
        }
        contentItem: Column {
            Repeater {
                model: menu.sites
                Rectangle {
                    id: site
                    required property subtitleWebSearch modelData
                    objectName: "subtitleSite"
                    width: 180
                    height: 26
                    radius: 6
                    color: siteHover.hovered ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                    Text {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 20
                        text: site.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "white"
                        font.pixelSize: 13
                    }
                    HoverHandler { id: siteHover }
                    TapHandler {
                        onTapped: {
                            menu.close()
                            root.subtitles.openSite(site.modelData.url)
                        }
                    }
                }
            }
        }
    }
}
