// PlayingBreathRing: a soft glow ring around the playing card that brightens and dims once every
// 3.8 s while playback runs, and fades out over 0.45 s when it stops. The glow lies beneath the
// card (laid under it); `rim` is the thin edge to lay over the card.
import QtQuick
import Qt5Compat.GraphicalEffects

Item {
    id: ring

    property real cornerRadius: 16
    property color color: "white"
    property bool active: false
    property real intensity: 1
    // The breath's phase; it moves only while the ring is active.
    property real phase: 0
    readonly property real breath: 0.5 - 0.5 * Math.cos(phase)
    readonly property real glowOpacity: (0.26 + 0.38 * breath) * intensity
    readonly property real rimOpacity: (0.32 + 0.44 * breath) * intensity
    readonly property real spread: 14 + 14 * breath

    enabled: false
    opacity: active ? 1 : 0
    visible: opacity > 0
    // No fade while the carousel is hidden (every frame of it would make the window draw).
    Behavior on opacity {
        enabled: ring.parent !== null && ring.parent.visible
        NumberAnimation { duration: 450; easing.type: Easing.InOutQuad }
    }

    NumberAnimation on phase {
        from: 0
        to: 2 * Math.PI
        duration: 3800
        loops: Animation.Infinite
        running: ring.visible
    }

    RectangularGlow {
        anchors.fill: parent
        glowRadius: 0.55 * ring.spread
        spread: 0.05
        cornerRadius: ring.cornerRadius + glowRadius
        color: Qt.rgba(ring.color.r, ring.color.g, ring.color.b, 0.85 * ring.glowOpacity)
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
