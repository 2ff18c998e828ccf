// The viewer's chrome: the dark wash's texts (title, artist, album), the transport row and the thin
// progress line, placed by the viewer layout. Clicks away from its controls reach the viewer.
import QtQuick
import QuarlPlayer

Item {
    id: chrome

    required property PlayerController player
    required property CoverViewerView view
    property color accent: "white"
    readonly property viewerChromeLayout l: view.chromeLayout
    // The ink follows the backdrop under the chrome: white over a dark one, dark grey over a light
    // one; the raised edge is the ink's opposite.
    readonly property color ink: view.chromeInk
    readonly property bool darkInk: ink.hslLightness < 0.5
    readonly property color textShadow: darkInk ? Qt.rgba(1, 1, 1, 0.35) : Qt.rgba(0, 0, 0, 0.63)
    function inkAt(alpha) { return Qt.rgba(chrome.ink.r, chrome.ink.g, chrome.ink.b, alpha) }

    // A transport button of the row: its symbol in the chrome's ink (the loop button in the accent
    // while a repeat mode is on), its click handed to the viewer.
    component TransportButton: Item {
        id: button
        required property string control
        required property string symbol
        required property string label
        objectName: "viewerButton-" + control
        width: chrome.l.controlHit
        height: chrome.l.rowHeight
        Accessible.name: label
        Accessible.role: Accessible.Button
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            size: chrome.l.icon * 0.42
            color: button.control === "loop" && chrome.player.repeatModeName !== "off"
                   ? chrome.accent : chrome.inkAt(235 / 255)
        }
        MouseArea {
            anchors.fill: parent
            onClicked: chrome.view.chromeAction(button.control)
        }
    }

    component ShadowText: Text {
        textFormat: Text.PlainText
        style: Text.Raised
        styleColor: chrome.textShadow
        maximumLineCount: 1
        elide: Text.ElideNone
    }

    ShadowText {
        objectName: "viewerTitle"
        x: chrome.l.titleX
        y: chrome.l.titleY
        text: chrome.view.itemTitle
        font.pixelSize: Math.max(chrome.l.titleSize, 1)
        font.bold: true
        color: chrome.inkAt(235 / 255)
    }
    ShadowText {
        x: chrome.l.artistX
        y: chrome.l.artistY
        text: chrome.view.itemArtist
        font.pixelSize: Math.max(chrome.l.artistSize, 1)
        color: chrome.inkAt(220 / 255)
    }
    ShadowText {
        x: chrome.l.albumX
        y: chrome.l.albumY
        text: chrome.view.itemAlbum
        font.pixelSize: Math.max(chrome.l.albumSize, 1)
        color: chrome.inkAt(200 / 255)
    }

    Row {
        objectName: "viewerTransport"
        x: chrome.l.rowX
        y: chrome.l.rowY
        height: chrome.l.rowHeight
        spacing: (chrome.l.rowWidth - 4 * chrome.l.controlHit) / 3
        TransportButton { control: "prev"; symbol: "backward.end.fill"; label: "上一首" }
        TransportButton { control: "play"; symbol: chrome.player.transport.isPlaying ? "pause.fill" : "play.fill"; label: "播放或暂停" }
        TransportButton { control: "next"; symbol: "forward.end.fill"; label: "下一首" }
        TransportButton { control: "loop"; symbol: chrome.player.repeatModeName === "one" ? "repeat.1" : "repeat"; label: "循环" }
    }

    // The thin progress line; a press seeks at once, a drag scrubs and seeks on release.
    Item {
        id: bar
        objectName: "viewerProgress"
        readonly property real duration: Math.max(chrome.player.transport.durationSeconds, 0)
        readonly property real fraction: duration > 0 ? Math.min(Math.max(chrome.player.transport.position, 0), duration) / duration : 0
        readonly property real knob: Math.max(5 * chrome.l.scale, 4)
        x: chrome.l.progressX
        y: chrome.l.progressY - (chrome.l.hitHeight - chrome.l.thickness) / 2
        width: chrome.l.progressWidth
        height: chrome.l.hitHeight
        Accessible.name: "播放进度"
        Rectangle {
            y: (bar.height - height) / 2
            width: bar.width
            height: chrome.l.thickness
            radius: height / 2
            color: chrome.inkAt(64 / 255)
        }
        Rectangle {
            y: (bar.height - height) / 2
            width: Math.max(bar.fraction * bar.width, chrome.l.thickness)
            height: chrome.l.thickness
            radius: height / 2
            color: chrome.accent
        }
        Rectangle {
            x: Math.min(Math.max(bar.fraction * bar.width, 0), bar.width) - bar.knob
            y: bar.height / 2 - bar.knob
            width: bar.knob * 2
            height: width
            radius: bar.knob
            color: chrome.accent
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: function (mouse) { chrome.view.scrubAt(mouse.x, false) }
            onPositionChanged: function (mouse) { if (pressed) chrome.view.scrubAt(mouse.x, false) }
            onReleased: function (mouse) { chrome.view.scrubAt(mouse.x, true) }
        }
    }
}
