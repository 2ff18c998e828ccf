// The selected headphone's correction curve as it will be heard: its gain scaled by the strength
// over 20 Hz … 20 kHz on a log axis, ±12 dB full scale, against the zero line; in the accent
// colour while the correction is on, else in ink at 40 %. Drawn once per change, never per frame.
import QtQuick
import QuarlPlayer

Item {
    id: view

    required property KitLook look
    required property AutoEqCardModel card
    property real strength: 1
    property color accent: look.accent
    property bool on: true

    // The drawn strength follows the set one with the toggle motion.
    property real shownStrength: strength
    Behavior on shownStrength { NumberAnimation { duration: Motion.toggleDuration; easing: Motion.toggle } }
    readonly property list<real> levels: { card.curveRevision; return card.curveLevels(shownStrength) }
    onLevelsChanged: canvas.requestPaint()
    onOnChanged: canvas.requestPaint()
    onAccentChanged: canvas.requestPaint()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.1)
    }
    Canvas {
        id: canvas
        objectName: "curveCanvas"
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            const w = width
            const h = height
            ctx.reset()
            ctx.lineWidth = 0.5
            ctx.strokeStyle = Qt.rgba(view.look.ink.r, view.look.ink.g, view.look.ink.b, 0.18)
            ctx.beginPath()
            ctx.moveTo(0, h / 2)
            ctx.lineTo(w, h / 2)
            ctx.stroke()
            const levels = view.levels
            if (levels.length < 2)
                return
            ctx.lineWidth = 1.5
            ctx.lineCap = "round"
            ctx.lineJoin = "round"
            ctx.miterLimit = 10
            ctx.strokeStyle = view.on ? view.accent
                                      : Qt.rgba(view.look.ink.r, view.look.ink.g, view.look.ink.b, 0.4)
            ctx.beginPath()
            const last = levels.length - 1
            for (let i = 0; i <= last; ++i) {
                const x = w * i / last
                const y = h / 2 - (h / 2) * levels[i]
                if (i === 0)
                    ctx.moveTo(x, y)
                else
                    ctx.lineTo(x, y)
            }
            ctx.stroke()
        }
    }
}
