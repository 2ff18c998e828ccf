// CardBack: the back of a lifted carousel card: the item's title, artist and album, format and
// duration chips, its file facts or (for the playing item) its lyrics, and the tag editor's button.
import QtQuick
import QtQuick.Controls
import QuarlPlayer

Item {
    id: back

    required property PlayerController player
    // Escape's key as the key table writes it, for the tooltips that name it.
    TableAction { id: escapeAction; player: back.player; command: "escape" }
    required property KitLook look
    required property string path
    required property real side
    required property real pad
    required property color accent
    // The card's corner radius: the dim background is rounded like the card it covers (the
    // content sits well inside, padded away from the corners).
    property real radius: 0
    // The dim's strength: enough that the back's quietest white text stays readable on the body.
    property real veil: 0.32

    signal backgroundTap()

    // The back's content is white over the dimmed cover, so its chips draw with the dark variants of
    // ink and fill in every theme (in the light theme's ink they would vanish into the dim).
    readonly property KitLook onDark: look.chrome

    // Facts or lyrics; a freshly flipped card shows the facts.
    property bool showLyricsPane: false

    CardBackModel {
        id: facts
        player: back.player
        path: back.path
    }

    // The dim background; a tap on it (or on the title block) is the card's own tap.
    Rectangle {
        objectName: "cardBackDim"
        anchors.fill: parent
        radius: back.radius
        color: Qt.rgba(0, 0, 0, back.veil)
        TapHandler {
            onTapped: back.backgroundTap()
        }
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: back.pad * 1.9
        spacing: 10

        Row {
            width: parent.width
            spacing: 8

            QuarlChip {
                id: backChip
                objectName: "backChip"
                look: back.onDark
                text: "返回"
                accent: back.accent
                fontSize: Math.max(back.side * 0.031, 11)
                help: escapeAction.withKeys("翻回封面")
                Accessible.name: "返回封面"
                onClicked: facts.putDown()
            }

            Item {
                width: Math.max(4, parent.width - backChip.width - (lyricsChips.visible ? lyricsChips.width + 16 : 8))
                height: 1
            }

            Row {
                id: lyricsChips
                visible: facts.offersLyrics
                spacing: 4

                QuarlChip {
                    objectName: "factsChip"
                    look: back.onDark
                    text: "属性"
                    accent: back.accent
                    fontSize: 11
                    selected: !back.showLyricsPane
                    onClicked: back.showLyricsPane = false
                }

                QuarlChip {
                    objectName: "lyricsChip"
                    look: back.onDark
                    text: "歌词"
                    accent: back.accent
                    fontSize: 11
                    selected: back.showLyricsPane
                    onClicked: back.showLyricsPane = true
                }
            }
        }

        Column {
            width: parent.width
            spacing: 4

            TapHandler {
                onTapped: back.backgroundTap()
            }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: facts.title
                color: "white"
                font.pixelSize: Math.max(back.side * 0.054, 15)
                font.bold: true
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.22)
            }

            Text {
                textFormat: Text.PlainText
                width: parent.width
                visible: facts.subtitle !== ""
                text: facts.subtitle
                color: "white"
                opacity: 0.78
                font.pixelSize: Math.max(back.side * 0.033, 11.5)
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Row {
            spacing: 6
            visible: facts.formatLine !== "" || facts.durationText !== ""

            CardTag {
                visible: facts.formatLine !== ""
                text: facts.formatLine
            }

            CardTag {
                visible: facts.durationText !== ""
                text: facts.durationText
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.22)
        }

        // The lower pane: lyrics, the facts list or the hint, whichever applies first.
        Item {
            id: pane
            width: parent.width
            height: content.height - y

            LyricsView {
                anchors.fill: parent
                anchors.bottomMargin: 30
                visible: facts.offersLyrics && back.showLyricsPane
                player: back.player
                look: back.onDark
                fontSize: back.side * 0.038
                centered: false
                restOpacity: 0.6
            }

            Flickable {
                anchors.fill: parent
                visible: !(facts.offersLyrics && back.showLyricsPane) && facts.factLabels.length > 0
                contentHeight: factColumn.height + 44
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: factColumn
                    width: parent.width
                    spacing: 7

                    Repeater {
                        model: facts.factLabels.length

                        Row {
                            required property int index
                            width: factColumn.width
                            spacing: 10

                            Text {
                                textFormat: Text.PlainText
                                width: 54
                                text: facts.factLabels[index]
                                color: "white"
                                opacity: 0.6
                                font.pixelSize: 11
                                font.weight: Font.Medium
                                elide: Text.ElideRight
                            }

                            Text {
                                textFormat: Text.PlainText
                                width: parent.width - 64
                                text: facts.factValues[index]
                                color: "white"
                                font.pixelSize: Math.round(11.5)
                                font.weight: Font.Medium
                                elide: Text.ElideMiddle
                            }
                        }
                    }
                }
            }

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                width: parent.width
                visible: !(facts.offersLyrics && back.showLyricsPane) && facts.factLabels.length === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "点击右下角铅笔可编辑 ID3 信息与封面"
                color: "white"
                opacity: 0.6
                font.pixelSize: Math.round(11.5)
            }
        }
    }

    QuarlIconButton {
        objectName: "editButton"
        visible: facts.showsEditButton
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: back.pad * 1.4
        look: back.look
        symbol: "pencil"
        size: 34
        prominent: true
        active: true
        accent: back.accent
        help: "编辑 ID3 信息与专辑封面"
        Accessible.name: "编辑标签与封面"
        onClicked: facts.openTagEditor()
    }
}
