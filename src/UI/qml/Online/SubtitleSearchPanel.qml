// The online subtitle card: the search words of the current item, the search and the subtitle web
// sites, a status line and the found subtitles, one row each; a click on a row downloads it and
// loads it. It keeps no state of the feature: the query, the message, the records and the search
// flag are the subtitle concern's, and every control calls one of its commands.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

QuarlSurface {
    id: panel

    required property PlayerController player
    required property KitLook cardLook
    property bool active: true

    readonly property SubtitleControl subtitles: player.subtitleControl
    readonly property color accent: Qt.rgba(cardLook.accent.r, cardLook.accent.g, cardLook.accent.b, 1)
    // The concern's records as the list's rows.
    readonly property SubtitleResultsModel results: SubtitleResultsModel { subtitles: panel.subtitles }
    readonly property int resultCount: results.count

    look: cardLook
    tint: Qt.rgba(cardLook.tint.r, cardLook.tint.g, cardLook.tint.b, 1)
    amount: 0.06
    elevated: true
    interactive: true
    variant: "floating"
    tracksPointer: true
    radius: 20
    implicitWidth: 560
    implicitHeight: rows.implicitHeight + 24

    Column {
        id: rows
        x: 12
        y: 12
        width: panel.width - 24
        spacing: 8

        // Header: symbol, title, search field and button, the web sites, and the collapse.
        Item {
            width: parent.width
            height: 26
            Row {
                height: parent.height
                spacing: 8
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "captions.bubble"
                    size: 13
                    color: panel.accent
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "在线字幕"
                    textFormat: Text.PlainText
                    color: panel.cardLook.ink
                    font.pixelSize: Math.round(12.5)
                    font.weight: Font.DemiBold
                }
                AutoEqSearchField {
                    objectName: "subtitleQuery"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 220
                    look: panel.cardLook
                    text: panel.subtitles.query
                    placeholder: "片名或关键词"
                    onEdited: (text) => panel.subtitles.query = text
                    onSubmitted: panel.subtitles.search()
                }
                QuarlIconButton {
                    objectName: "subtitleSearch"
                    anchors.verticalCenter: parent.verticalCenter
                    look: panel.cardLook
                    symbol: "magnifyingglass"
                    size: 26
                    accent: "white"
                    help: "搜索（OpenSubtitles：先按文件指纹，再按关键词）"
                    onClicked: panel.subtitles.search()
                }
                SubtitleSiteMenu {
                    anchors.verticalCenter: parent.verticalCenter
                    look: panel.cardLook
                    subtitles: panel.subtitles
                }
            }
            QuarlIconButton {
                objectName: "subtitleCollapse"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                look: panel.cardLook
                symbol: "chevron.down"
                size: 24
                accent: "white"
                help: "收起"
                onClicked: panel.subtitles.togglePanel()
            }
        }

        Text {
            id: message
            objectName: "subtitleMessage"
            width: parent.width
            text: panel.subtitles.message
            textFormat: Text.PlainText
            color: panel.cardLook.ink
            opacity: 0.6
            font.pixelSize: 11
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        // The records, 26 points a row, up to 220 points; from nine records on the list scrolls.
        ListView {
            id: list
            objectName: "subtitleResults"
            width: parent.width
            height: Math.min(panel.resultCount * 26, 220)
            visible: height > 0
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            model: panel.results
            Behavior on height { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }
            readonly property bool scrolls: contentHeight > height
            ScrollBar.vertical: ScrollBar {
                id: scroller
                policy: list.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
            delegate: SubtitleResultRow {
                required property int index
                // Clear of the scroll bar, so the download counts stay readable.
                width: ListView.view.width - (list.scrolls ? scroller.width + 2 : 0)
                look: panel.cardLook
                accent: panel.accent
                onClicked: panel.subtitles.download(index)
            }
            // A new list of records fades in, moving down from the top edge.
            populate: Transition {
                id: arrive
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.panelDuration; easing: Motion.panel }
                NumberAnimation {
                    property: "y"
                    from: arrive.ViewTransition.destination.y - 12
                    duration: Motion.panelDuration
                    easing: Motion.panel
                }
            }
        }
    }

    // The search runs: a small spinner over the centre of the list area, taking no space.
    BusyIndicator {
        objectName: "subtitleSpinner"
        x: rows.x + (rows.width - width) / 2
        y: rows.y + message.y + message.height + rows.spacing + (list.height - height) / 2
        width: 18
        height: 18
        padding: 0
        running: panel.subtitles.searching && panel.active
        visible: running
    }
}
