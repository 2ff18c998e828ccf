// PlayingBreathRing: a soft glow ring around the playing card that brightens and dims once every
// 3.8 s while playback runs, and fades out over 0.45 s when it stops. The glow lies beneath the card
// (laid under it); `rim` is the thin edge to lay over the card.
import QtQuick
import Qt5Compat.GraphicalEffects
import QtQuick.Window
import QuarlPlayer

Item {
    id: ring

    property real cornerRadius: 16
    property color color: "white"
    property bool active: false
    property real intensity: 1
    // One breath every 3.8 s on the drift clock, which ticks only while the ring shows; slow
    // motion like this is smooth at the clock's rate.
    readonly property real breath: 0.5 - 0.5 * Math.cos(2 * Math.PI / 3.8 * clock.time)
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
        running: ring.visible && ring.onScreen
    }

    // The glow at the breath's two extremes (spread 14 and 28), each drawn once into a texture;
    // the breath only cross-fades them, so a step of it redraws no blur, and each step is one frame.
    RectangularGlow {
        anchors.fill: parent
        glowRadius: 0.55 * 14
        spread: 0.05
        cornerRadius: ring.cornerRadius + glowRadius
        color: Qt.rgba(ring.color.r, ring.color.g, ring.color.b, 1)
        cached: true
        opacity: (1 - ring.breath) * 0.85 * ring.glowOpacity
    }
    RectangularGlow {
        anchors.fill: parent
        glowRadius: 0.55 * 28
        spread: 0.05
        cornerRadius: ring.cornerRadius + glowRadius
        color: Qt.rgba(ring.color.r, ring.color.g, ring.color.b, 1)
        cached: true
        opacity: ring.breath * 0.85 * ring.glowOpacity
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
