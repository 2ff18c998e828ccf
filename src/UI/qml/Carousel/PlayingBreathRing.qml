// PlayingBreathRing: a soft glow ring around the playing card that brightens and dims once every
// 3.8 s while playback runs, and fades out over 0.45 s when it stops. The glow lies beneath the card:
// the card draws it with its shadow (see CoverCard) from the measures given here; `rim` is the thin
// edge to lay over the card.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Item {
    id: ring

    property real cornerRadius: 16
    property color color: "white"
    property bool active: false
    property real intensity: 1
    // Held while a motion window draws this ring's copy: the breath stops here.
    property bool held: false
    // The drift clock's seconds the breath follows; a copy in a motion window follows that
    // window's steps instead of a clock of its own.
    property bool ownClock: true
    property real time: clock.time
    // One breath every 3.8 s on the drift clock, which ticks only while the ring shows; slow
    // motion like this is smooth at the clock's rate.
    readonly property real breath: 0.5 - 0.5 * Math.cos(2 * Math.PI / 3.8 * time)
    readonly property real glowOpacity: (0.26 + 0.38 * breath) * intensity
    readonly property real rimOpacity: (0.32 + 0.44 * breath) * intensity
    readonly property real spread: 14 + 14 * breath

    // Read on this item: attached to the clock (not an item) it would see no window.
    readonly property bool onScreen: Window.visibility !== Window.Minimized && Window.visibility !== Window.Hidden

    enabled: false
    opacity: active ? 1 : 0
    visible: opacity > 0
    // No fade while the carousel is hidden (every frame of it would make the window draw).
    Behavior on opacity {
        enabled: ring.parent !== null && ring.parent.visible
        NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
    }

    DriftTime {
        id: clock
        fine: true
        running: ring.ownClock && ring.visible && ring.onScreen && !ring.held
    }

    // The glow at the breath's two extremes (spread 14 and 28), cross-faded by the breath: two
    // rectangular glows the card draws in the same pass as its shadow and its face (one pass over
    // the card instead of three blended layers), so a step of the breath redraws no blur.
    readonly property real innerGlowRadius: 0.55 * 14
    readonly property real outerGlowRadius: 0.55 * 28
    readonly property real innerOpacity: visible ? opacity * (1 - breath) * 0.85 * glowOpacity : 0
    readonly property real outerOpacity: visible ? opacity * breath * 0.85 * glowOpacity : 0
    // How far the wide glow reaches beyond the ring's edge, in points.
    readonly property real reach: 2 * outerGlowRadius + cornerRadius
    readonly property color glowColor: Qt.rgba(color.r, color.g, color.b, 1)

    // The rectangle a glow of that radius covers around the ring, with its margins, in the ring's
    // coordinates, and its relative ramp widths, as a rectangular glow of spread 0.05 lays them out.
    function glowRect(glowRadius: real): rect {
        const corner = Math.max(0, Math.min(cornerRadius + glowRadius, Math.min(width, height) / 2 + glowRadius))
        const margin = glowRadius + corner
        return Qt.rect(-margin, -margin, width + 2 * margin, height + 2 * margin)
    }
    function glowFalloff(glowRadius: real): point {
        const r = glowRect(glowRadius)
        const corner = -r.x - glowRadius
        const relativeX = (0.95 * 0.95 * glowRadius + 2 * corner) / r.width
        return Qt.point(relativeX, relativeX * r.width / r.height)
    }

    property Component rim: Rectangle {
        radius: ring.cornerRadius
        color: "transparent"
        opacity: ring.opacity
        visible: ring.visible
        border.width: 1.4
        border.color: Qt.rgba(ring.color.r, ring.color.g, ring.color.b, ring.rimOpacity)
    }
}
