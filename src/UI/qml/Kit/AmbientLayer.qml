// One palette's ambient field: the primary colour, the enlarged half-transparent backdrop, three
// drifting radial blobs, the vertical shade and the vignette, drawn into a quarter-size layer (all
// of it is soft), with the grain at full size on top; or plain black for the pure black theme.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: root

    property color primary: "black"
    property color secondary: "black"
    property color tertiary: "black"
    property color accent: "black"
    property bool light: false
    property bool plainBlack: false
    property url backdrop: ""
    // Seconds since the drift started, shared by the three blobs (a resize keeps their phase).
    property real time: 0

    readonly property real side: Math.max(width, height)

    // Ease in and out (the cubic Bézier 0.42, 0, 0.58, 1) of a fraction.
    function ease(x: real): real {
        let lo = 0, hi = 1
        for (let i = 0; i < 24; ++i) {
            const mid = (lo + hi) / 2
            const u = 1 - mid
            const bx = 3 * u * u * mid * 0.42 + 3 * u * mid * mid * 0.58 + mid * mid * mid
            if (bx < x) lo = mid; else hi = mid
        }
        const t = (lo + hi) / 2
        return 3 * (1 - t) * t * t + t * t * t
    }
    // Where a blob is on its path: there and back again, each way `duration` seconds.
    function drift(from: real, to: real, duration: real): real {
        const phase = (root.time / duration) % 2
        const f = phase < 1 ? phase : 2 - phase
        return from + (to - from) * ease(f)
    }

    Rectangle {
        anchors.fill: parent
        visible: root.plainBlack
        color: "black"
    }

    Item {
        id: field
        anchors.fill: parent
        visible: !root.plainBlack
        layer.enabled: visible
        layer.smooth: true
        layer.textureSize: Qt.size(Math.max(1, Math.ceil(width / 4)), Math.max(1, Math.ceil(height / 4)))

        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(root.primary.r, root.primary.g, root.primary.b, 1)
        }

        Item {
            anchors.fill: parent
            clip: true
            visible: root.backdrop.toString().length > 0
            Image {
                anchors.fill: parent
                source: root.backdrop
                fillMode: Image.PreserveAspectCrop
                scale: 1.35
                opacity: 0.5
                smooth: true
                asynchronous: true
            }
        }

        // The blobs: colour, side (a fraction of the larger side), opacity, path and seconds per way.
        Repeater {
            model: [
                { role: "secondary", size: 1.18, opacity: 0.68, fx: -0.28, fy: -0.10, tx: -0.16, ty: -0.22, duration: 18 },
                { role: "tertiary", size: 0.96, opacity: 0.54, fx: 0.22, fy: -0.14, tx: 0.32, ty: 0.08, duration: 22 },
                { role: "accent", size: 0.76, opacity: 0.32, fx: 0.08, fy: 0.24, tx: -0.04, ty: 0.34, duration: 26 }
            ]
            delegate: Image {
                required property var modelData
                readonly property real blobSide: root.side * modelData.size
                source: KitAssets.blob(root[modelData.role])
                width: blobSide
                height: blobSide
                opacity: modelData.opacity
                smooth: true
                x: root.width / 2 + root.width * root.drift(modelData.fx, modelData.tx, modelData.duration) - width / 2
                y: root.height / 2 + root.height * root.drift(modelData.fy, modelData.ty, modelData.duration) - height / 2
            }
        }

        // The vertical shade.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(0, 0, 0, root.light ? 0 : 0.02) }
                GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, root.light ? 0.01 : 0.05) }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, root.light ? 0.04 : 0.16) }
            }
        }

        // The vignette: clear out to 0.35 of the larger side, black at 0.85 of it.
        RadialGradient {
            anchors.fill: parent
            horizontalRadius: root.side * 0.85
            verticalRadius: root.side * 0.85
            cached: true
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.35 / 0.85; color: "transparent" }
                GradientStop { position: 1; color: Qt.rgba(0, 0, 0, root.light ? 0.03 : 0.1) }
            }
        }
    }

    GrainOverlay {
        anchors.fill: parent
        visible: !root.plainBlack
        opacity: 0.055
    }
}
