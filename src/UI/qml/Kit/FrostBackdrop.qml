// The shared blurred copy of what lies behind the frosted surfaces: the source layers grabbed at a
// quarter of their size and blurred once per change, sampled by every surface that names it.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: root

    // The layers behind the surfaces (for instance the ambient background); the surfaces map
    // their own rectangle into this item's coordinates.
    required property Item source
    property real downscale: 4
    property real blurRadius: 14
    // The texture the surfaces sample. While the source is an ambient background showing only its
    // field, a throttled copy is worked out from the field's own maths: no grab of the drawn
    // layers and no blur on the GPU, whose layers cost the window a frame after each refresh. A
    // picture under the field is grabbed and blurred, and so is a copy that follows every change
    // of its source (no key).
    readonly property bool computed: throttled && root.source.fieldOnly === true
    readonly property Item texture: computed ? field : blurred
    // A source that changes all the time (the drifting background) names a value that changes
    // with it; the blur then follows at most `refreshRate` times a second, which a heavy blur of a
    // slow drift never shows. Each refresh draws every surface over the copy again, and a layer
    // drawn again (a grabbed copy's, a surface's own) costs the window a frame of its own after
    // it, so it is kept rare: every two seconds, in which a drifting blob moves some twenty
    // points, five in the quarter-size copy, well inside the blur's radius of 14 there. Without a
    // key the blur follows every change of the source.
    property var refreshKey: undefined
    property real refreshRate: 0.5
    readonly property bool throttled: refreshKey !== undefined

    property real lastRefresh: 0
    property real lastChange: 0
    // How the surfaces over a worked-out copy draw. Through a layer of their own, each frame of
    // the window blends one texture per surface, but the layer drawn again at each refresh costs
    // the window a frame after it; drawn straight into the window, each frame runs the surfaces'
    // shader over them instead. The first pays while the window draws many frames between two
    // refreshes (the drift's steps, some five between two), the second while it draws few (the
    // drift gathered on one beat a second while the card's motion draws in its own window, two
    // between two refreshes).
    property int changesSinceRefresh: 0
    property bool fewChanges: false
    readonly property bool surfacesDirect: computed && fewChanges
    // A change of the source the blur does not show yet.
    property bool owed: false
    // A frosted surface that comes into view (a card, a panel) is drawn for the first time and
    // fades in over the next frames; a refresh in those frames would draw the blur and every
    // surface over it again on top of that, so it waits until the surface has appeared.
    property real quietUntil: 0
    function holdRefresh(ms: real) {
        quietUntil = Math.max(quietUntil, Date.now() + ms)
    }
    // Whether a refresh now would keep to the refresh rate and stay out of a surface's appearing.
    function mayRefresh(now: real): bool {
        return now >= quietUntil && now - lastRefresh >= 1000 / refreshRate
    }
    function refresh(now: real) {
        owed = false
        lastRefresh = now
        fewChanges = changesSinceRefresh <= 3
        changesSinceRefresh = 0
        if (computed)
            field.refresh()
        else
            grab.scheduleUpdate()
    }
    // The copy now shown was made the other way: make it again this way at once.
    onComputedChanged: refresh(Date.now())
    // A refresh goes with a change of the source, so it adds no frame of its own to the window's.
    onRefreshKeyChanged: {
        const now = Date.now()
        lastChange = now
        ++changesSinceRefresh
        if (mayRefresh(now))
            refresh(now)
        else
            owed = true
    }
    // The last change is always shown: a change left owed goes with a later one, or once the
    // source has been still for a refresh's gap. That wait follows the drift clock, not a QML
    // timer: a timer runs on the animation driver, and each of its stops asks every window of the
    // application for a frame.
    DriftTime {
        running: root.owed
        onTimeChanged: {
            const now = Date.now()
            if (root.mayRefresh(now) && now - root.lastChange >= 1000 / root.refreshRate)
                root.refresh(now)
        }
    }

    visible: true
    width: 0
    height: 0

    FrostField {
        id: field
        first: root.computed ? root.source.firstLayer : null
        second: root.computed ? root.source.secondLayer : null
        lightGround: root.computed && root.source.lightGround
        textureSize: grab.textureSize
        blurRadius: Math.round(root.blurRadius)
    }

    ShaderEffectSource {
        id: grab
        sourceItem: root.source
        live: !root.throttled
        textureSize: Qt.size(Math.max(1, Math.ceil(root.source.width / root.downscale)),
                             Math.max(1, Math.ceil(root.source.height / root.downscale)))
        smooth: true
        visible: false
    }

    FastBlur {
        id: blur
        width: grab.textureSize.width
        height: grab.textureSize.height
        source: grab
        radius: root.blurRadius
        transparentBorder: false
    }

    ShaderEffectSource {
        id: blurred
        sourceItem: blur
        hideSource: true
        live: true
        smooth: true
        visible: false
    }
}
