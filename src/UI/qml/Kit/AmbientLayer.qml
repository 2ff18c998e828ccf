// One palette's ambient field: the primary colour, the enlarged half-transparent backdrop, three
// drifting radial blobs, the vertical shade, the vignette and the grain, computed in one shader
// pass (a full-window pass is what costs on a software renderer); or plain black for midnight.
import QtQuick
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
        anchors.fill: parent
        clip: true
        visible: !root.plainBlack && root.backdrop.toString().length > 0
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

    Image {
        id: grainTile
        source: KitAssets.grain
        visible: false
        smooth: false
    }

    // Blob centres on their paths (fractions of the size from the centre) and their half sides.
    readonly property point c1: Qt.point(width / 2 + width * drift(-0.28, -0.16, 18), height / 2 + height * drift(-0.10, -0.22, 18))
    readonly property point c2: Qt.point(width / 2 + width * drift(0.22, 0.32, 22), height / 2 + height * drift(-0.14, 0.08, 22))
    readonly property point c3: Qt.point(width / 2 + width * drift(0.08, -0.04, 26), height / 2 + height * drift(0.24, 0.34, 26))

    // Everything else in one pass over the window.
    ShaderEffect {
        id: field
        anchors.fill: parent
        visible: !root.plainBlack
        readonly property bool hasPicture: root.backdrop.toString().length > 0
        property vector4d primary: Qt.vector4d(root.primary.r, root.primary.g, root.primary.b, hasPicture ? 0 : 1)
        property vector4d blob1: Qt.vector4d(root.secondary.r, root.secondary.g, root.secondary.b, 0.68)
        property vector4d blob2: Qt.vector4d(root.tertiary.r, root.tertiary.g, root.tertiary.b, 0.54)
        property vector4d blob3: Qt.vector4d(root.accent.r, root.accent.g, root.accent.b, 0.32)
        property vector4d centres12: Qt.vector4d(root.c1.x, root.c1.y, root.c2.x, root.c2.y)
        property vector4d centre3: Qt.vector4d(root.c3.x, root.c3.y, 0, 0)
        property vector4d radii: Qt.vector4d(root.side * 1.18 / 2, root.side * 0.96 / 2, root.side * 0.76 / 2, 0)
        property vector4d shade: root.light ? Qt.vector4d(0, 0.01, 0.04, 0) : Qt.vector4d(0.02, 0.05, 0.16, 0)
        property size size: Qt.size(width, height)
        property size grainScale: Qt.size(width / 512, height / 512)
        property real vignette: root.light ? 0.03 : 0.1
        property real grainOpacity: 0.055
        property variant grain: grainTile
        fragmentShader: "qrc:/QuarlPlayer/qml/Kit/shaders/ambient.frag.qsb"
    }
}
