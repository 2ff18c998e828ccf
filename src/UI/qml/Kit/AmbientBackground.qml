// The full-window backdrop: the field of the surface palette in effect (the theme's, or the
// cover's when the theme follows it), cross-fading to a new palette whenever the palette key
// changes; pure black in the pure black theme. The blobs drift at a modest update rate, and the
// window is drawn again only when a blob has moved far enough to change what it shows.
import QtQuick
import QtQuick.Window
import QuarlPlayer

Item {
    id: root

    required property KitLook look
    // The current cover's backdrop picture; shown only while the theme follows the cover.
    property url backdrop: ""
    // The blobs move a few points a second, so the drift clock's rate is smooth. A step is drawn
    // once some blob has moved `driftStep` pixels: the blobs are so soft (their steepest slope is
    // under a quarter of a colour level per pixel, even white on black) that a move of four
    // pixels changes no pixel of the field by a whole colour level, far below the grain.
    property real driftStep: 4
    property bool drifting: true
    // Minimised, the window draws nothing, so the drift holds no clock. Read on this item: attached
    // to the clock (not an item) it would see no window.
    readonly property bool onScreen: Window.visibility !== Window.Minimized && Window.visibility !== Window.Hidden

    readonly property string paletteKey: look.paletteKey
    // The layer currently faded in (0: first, 1: second).
    property int front: 0
    // The drift clock's seconds at the first step: the drift starts at 0 and then follows the clock.
    property real startedAt: -1
    property real time: 0

    enabled: false

    // Changes whenever what the background shows changes (drift steps, a new palette and the
    // steps of its fade): the refresh key of a frosted backdrop over it.
    readonly property real revision: time + 1000 * front + Math.round(first.opacity * 8) + 10 * Math.round(second.opacity * 8)

    // What a frosted copy over the background needs to work the copy out from the field itself:
    // the two layers, the ground beneath them, and whether only fields show (no picture).
    readonly property AmbientLayer firstLayer: first
    readonly property AmbientLayer secondLayer: second
    readonly property bool lightGround: look.light
    readonly property bool fieldOnly: !root.showsPicture(first) && !root.showsPicture(second)
    function showsPicture(layer: AmbientLayer): bool {
        return layer.visible && layer.hasPicture && !layer.plainBlack
    }

    // Each layer covers the whole field on its own, so the ground shows only while both are
    // partly faded (a palette's cross-fade); otherwise it would be drawn under an opaque layer.
    Rectangle {
        anchors.fill: parent
        color: root.look.light ? "white" : "black"
        visible: first.opacity < 1 && second.opacity < 1
    }

    function paint(layer: AmbientLayer) {
        layer.primary = look.primary
        layer.secondary = look.secondary
        layer.tertiary = look.tertiary
        layer.accent = look.accent
        layer.light = look.light
        layer.plainBlack = look.midnight
        layer.backdrop = look.followsCover ? backdrop : ""
    }

    // The key of the palette the front layer shows; empty until the first paint.
    property string shownKey

    Component.onCompleted: {
        paint(first)
        shownKey = paletteKey
    }
    onBackdropChanged: if (shownKey.length > 0) paint(front === 0 ? first : second)
    // A new palette: the other layer takes it and fades in over the old one.
    onPaletteKeyChanged: {
        if (shownKey.length === 0 || paletteKey === shownKey)
            return
        paint(front === 0 ? second : first)
        shownKey = paletteKey
        front = 1 - front
    }
    // Same key, new colours (the look itself changed in place): repaint the layer shown.
    Connections {
        target: root.look
        function onChanged() {
            if (root.look.paletteKey === root.paletteKey)
                root.paint(root.front === 0 ? first : second)
        }
    }

    AmbientLayer {
        id: first
        objectName: "ambientFirst"
        anchors.fill: parent
        time: root.time
        opacity: root.front === 0 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.paletteDuration; easing: Motion.palette } }
    }
    AmbientLayer {
        id: second
        objectName: "ambientSecond"
        anchors.fill: parent
        time: root.time
        opacity: root.front === 1 ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: Motion.paletteDuration; easing: Motion.palette } }
    }

    // The drift follows the shared clock of slow motion, so its steps fall in the frames the
    // other slow motion of the window draws anyway.
    DriftTime {
        id: drift
        running: root.drifting && root.visible && !root.look.midnight && root.onScreen
        onTimeChanged: {
            if (root.startedAt < 0)
                root.startedAt = drift.time
            const next = drift.time - root.startedAt
            const shown = root.front === 0 ? first : second
            const step = root.driftStep / Math.max(1, Screen.devicePixelRatio)
            if (shown.largestMove(root.time, next) >= step)
                root.time = next
        }
    }
}
