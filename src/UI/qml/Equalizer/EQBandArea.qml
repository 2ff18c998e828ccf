// The equalizer's working area: the live spectrum bars and the response curve behind one fader per
// band, the preamp fader at the left, the zero line, and the value pill over the band under the
// pointer or being dragged. Switched off, it greys and dims while the faders still work.
import QtQuick
import QuarlPlayer

Item {
    id: area

    required property PlayerController player
    required property KitLook look
    required property EqualizerModel eq
    // The tab is on screen: the bars may move.
    property bool live: true

    property int focusedBand: -1
    property int draggingBand: -1
    readonly property int activeBand: draggingBand >= 0 ? draggingBand : focusedBand
    property bool shown: false

    readonly property bool on: eq.enabled
    readonly property int n: eq.gains.length
    readonly property rect plot: Qt.rect(86, 32, Math.max(width - 86 - 24, 10), Math.max(height - 32 - 24, 10))
    readonly property real columnWidth: plot.width / Math.max(n, 1)

    function gainY(g) { return plot.y + plot.height * (1 - (g + 12) / 24) }
    function bandColor(i) {
        const t = i / Math.max(n - 1, 1)
        const a = t < 0.5 ? low : mid
        const b = t < 0.5 ? mid : high
        const u = t < 0.5 ? 2 * t : 2 * (t - 0.5)
        return Qt.rgba(a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, 1)
    }

    Component.onCompleted: shown = true

    // Saturation 1 on, 0.2 off: the greyed look of a switched-off equalizer. Every colour of the
    // area comes from the palette (the rest is grey ink), so the palette is greyed instead of the
    // whole area being drawn through an effect layer on every frame of the bars.
    function greyed(c) {
        if (on) {
            return c
        }
        const y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b
        return Qt.rgba(y + 0.2 * (c.r - y), y + 0.2 * (c.g - y), y + 0.2 * (c.b - y), c.a)
    }
    readonly property color low: greyed(eq.low)
    readonly property color mid: greyed(eq.mid)
    readonly property color high: greyed(eq.high)

    SpectrumBarsItem {
        id: bars
        objectName: "spectrumBars"
        x: area.plot.x
        y: area.plot.y
        width: area.plot.width
        height: area.plot.height
        player: area.player
        running: area.live
        low: area.low
        mid: area.mid
        high: area.high
        opacity: area.on ? (area.eq.isLight ? 0.34 : 0.44) : 0.14
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    }
    Rectangle {
        x: area.plot.x
        y: area.plot.y + area.plot.height / 2
        width: area.plot.width
        height: 1
        color: area.look.inkFill
        opacity: 0.1
    }
    ResponseCurveItem {
        id: curve
        objectName: "responseCurve"
        x: area.plot.x
        y: area.plot.y
        width: area.plot.width
        height: area.plot.height
        gains: area.eq.gains
        bandCount: area.eq.bandCount
        columnWidth: area.columnWidth
        low: area.low
        mid: area.mid
        high: area.high
        opacity: area.on ? 1 : 0.35
        Behavior on opacity { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    }
    PreampFader {
        objectName: "preampFader"
        x: 8
        y: area.plot.y
        width: 44
        height: area.plot.height + 24
        look: area.look
        eq: area.eq
    }
    Rectangle {
        x: 72
        y: area.plot.y
        width: 1
        height: area.plot.height
        color: area.look.inkFill
        opacity: 0.14
    }
    Repeater {
        model: area.n
        delegate: BandFader {
            id: fader
            required property int index
            objectName: "bandFader" + index
            band: index
            look: area.look
            eq: area.eq
            value: area.eq.gains[index] ?? 0
            color: area.bandColor(index)
            lowColor: area.low
            narrow: area.eq.bandCount === 32
            showLabel: area.eq.bandCount !== 32 || index % 2 === 0
            caption: area.eq.captions[index] ?? ""
            trackHeight: area.plot.height
            focused: area.focusedBand === index || area.draggingBand === index
            x: area.plot.x + area.columnWidth * index
            y: area.plot.y
            width: area.columnWidth
            height: area.plot.height + 24
            onPointerOver: (over) => {
                if (over) {
                    area.focusedBand = index
                } else if (area.focusedBand === index) {
                    area.focusedBand = -1
                }
            }
            onDragged: (on) => area.draggingBand = on ? index : -1
            // The staggered rise of the entrance.
            opacity: area.shown ? 1 : 0
            transform: Scale {
                origin.y: fader.height
                yScale: area.shown ? 1 : 0.4
                Behavior on yScale {
                    SequentialAnimation {
                        PauseAnimation { duration: (fader.index % 16) * 12 }
                        NumberAnimation { duration: 460; easing.type: Easing.OutBack; easing.overshoot: 0.9 }
                    }
                }
            }
            Behavior on opacity {
                SequentialAnimation {
                    PauseAnimation { duration: (fader.index % 16) * 12 }
                    NumberAnimation { duration: 300 }
                }
            }
        }
    }
    EQValuePill {
        id: pill
        objectName: "valuePill"
        readonly property bool present: area.activeBand >= 0 && area.activeBand < area.n
        readonly property int k: present ? area.activeBand : 0
        // The text follows the band's gain.
        readonly property var gain: area.eq.gains[k]
        eq: area.eq
        text: present && gain !== undefined ? area.eq.pillText(k) : ""
        x: Math.min(Math.max(area.plot.x + area.columnWidth * (k + 0.5), area.plot.x + 58),
                    area.plot.x + area.plot.width - 58) - width / 2
        y: Math.max(area.gainY(area.eq.gains[k] ?? 0) - 22, 12) - height / 2
        opacity: present ? 1 : 0
        scale: present ? 1 : 0.85
        transformOrigin: Item.Bottom
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
        Behavior on scale { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    }
}
