// The one video host behind the window's layout: the shared video surface moved onto the chosen
// slot with its radius and shadow, seen only while the shown test holds (fading with the tab
// spring), and left where the last slot had it when no slot is published.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

VideoHost {
    id: host

    required property PlayerController player

    pinnedMini: player.window.isPinnedMini
    video: player.isVideo
    stageDismissed: player.window.videoStageDismissed
    nowPlaying: player.window.tabName === "nowPlaying"
    queueHasItems: player.queueCount > 0

    // On whole pixels: the picture is then shown texel for pixel, and with nothing in front of it
    // copied into the window rather than drawn.
    readonly property real shownWidth: Math.max(Math.round(slotRect.width), 2)
    readonly property real shownHeight: Math.max(Math.round(slotRect.height), 2)

    Item {
        id: placed
        x: Math.round(host.slotRect.x + (host.slotRect.width - width) / 2)
        y: Math.round(host.slotRect.y + (host.slotRect.height - height) / 2)
        width: host.shownWidth
        height: host.shownHeight
        opacity: host.surfaceVisible ? 1 : 0
        visible: opacity > 0
        enabled: host.surfaceVisible
        Behavior on opacity { NumberAnimation { duration: Motion.tabDuration; easing: Motion.tab } }

        // The shadow of the rounded mini stage; the large stage lies on black, where a black
        // shadow shows nothing and would only be drawn under every video frame.
        RectangularGlow {
            visible: !host.slotFullScreen && host.slotRadius > 0
            x: 0
            y: 10
            width: parent.width
            height: parent.height
            glowRadius: 10
            spread: 0
            cornerRadius: host.slotRadius + glowRadius
            color: Qt.rgba(0, 0, 0, 0.22)
            cached: true
        }

        VideoSurfaceRepresentable {
            id: videoSlot
            objectName: "videoSlot"
            anchors.fill: parent
            surface: host.player.videoSurface
            cornerRadius: host.slotRadius
        }
    }
}
