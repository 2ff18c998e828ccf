// One found subtitle as a row of the subtitle card: its language, its file name (shortened in the
// middle, so the start and the extension stay), the badge of a fingerprint match, its format and
// its download count. The whole row is the button.
import QtQuick
import QuarlPlayer

AutoEqRowButton {
    id: row

    // The record's fields, as the card's rows model gives them.
    required property string fileName
    required property string language
    required property string format
    required property int downloads
    required property bool matchedByHash
    required property color accent

    objectName: "subtitleRow"
    height: 24

    component RowText: Text {
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        color: row.look.ink
        maximumLineCount: 1
    }

    Row {
        x: 8
        height: parent.height
        spacing: 8
        RowText {
            objectName: "subtitleRowLanguage"
            width: 64
            text: row.language
            color: row.accent
            font.pixelSize: 11
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        RowText {
            objectName: "subtitleRowName"
            // Up to the trailing group, keeping at least 4 points before it.
            width: Math.max(0, Math.min(implicitWidth, trailing.x - 4 - x - 8))
            text: row.fileName
            font.pixelSize: Math.round(11.5)
            elide: Text.ElideMiddle
        }
    }

    Row {
        id: trailing
        x: row.width - 8 - width
        height: parent.height
        spacing: 8
        Rectangle {
            objectName: "subtitleRowBadge"
            anchors.verticalCenter: parent.verticalCenter
            visible: row.matchedByHash
            width: badge.implicitWidth + 10
            height: badge.implicitHeight + 2
            radius: height / 2
            color: Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.18)
            Text {
                id: badge
                anchors.centerIn: parent
                textFormat: Text.PlainText
                color: row.look.ink
                text: "指纹匹配"
                font.pixelSize: 10
                font.weight: Font.DemiBold
            }
        }
        RowText {
            objectName: "subtitleRowFormat"
            text: String(row.format).toUpperCase()
            opacity: 0.55
            font.pixelSize: 10
            font.weight: Font.Medium
        }
        RowText {
            objectName: "subtitleRowDownloads"
            width: 52
            horizontalAlignment: Text.AlignRight
            text: String(row.downloads)
            opacity: 0.45
            font.pixelSize: 10
        }
    }
}
