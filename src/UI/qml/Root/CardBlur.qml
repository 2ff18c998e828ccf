// The content behind an open parameter card, blurred (radius 5, easing in and out over 0.28 s).
// While no card is open and the blur has faded, it draws nothing and the content shows itself.
// The content is grabbed at a quarter of its size and blurred at that size by one shader, whose
// result the window stretches over the content. A grab that follows its content costs a frame of
// its own after each change; while the content moves all the time it follows it now and then
// instead.
import QtQuick
import QuarlPlayer

Item {
    id: blur

    required property Item source
    property bool active: false
    // While the content moves all the time (the background drifting while music plays): a value
    // that changes with each of its steps. The blurred copy is then grabbed again with one step in
    // fifteen (every 1.5 s at the drift's ten steps a second), in a frame the motion draws anyway;
    // without one it follows every change.
    property var refreshKey: undefined
    property int stepsSinceRefresh: 0
    onRefreshKeyChanged: {
        if (visible && !veil.active && refreshKey !== undefined && ++stepsSinceRefresh >= 15) {
            stepsSinceRefresh = 0
            grab.scheduleUpdate()
        }
    }
    property real radius: active ? 5 : 0
    Behavior on radius { NumberAnimation { duration: 280; easing.type: Easing.InOutQuad } }

    // Fully in, the blurred copy alone shows the content, so what moves in it (the breathing
    // ring, the playing bars) shows only when the copy is grabbed again. While so, the drift clock
    // steps it on its beats alone (once a second, with the window's other slow changes) and the
    // copy is grabbed on every other beat, about as often as the drift's fifteen steps took
    // before; a grab costs the window a frame after the beat's. Stepped on every tick, the hidden
    // motion made the window draw ten whole frames a second that nobody saw.
    property int beatsSinceRefresh: 0
    DriftVeil {
        id: veil
        scope: blur.source
        active: blur.radius >= 5 && blur.refreshKey !== undefined
        onActiveChanged: blur.beatsSinceRefresh = 0
        onBeat: {
            if (++blur.beatsSinceRefresh >= 2) {
                blur.beatsSinceRefresh = 0
                grab.scheduleUpdate()
            }
        }
    }

    visible: radius > 0
    enabled: false
    // Coming in: a first copy of the content as it is.
    onVisibleChanged: if (visible) grab.scheduleUpdate()

    ShaderEffectSource {
        id: grab
        objectName: "cardBlurGrab"
        sourceItem: blur.visible ? blur.source : null
        // The sharp content shows under the blur while it eases in and out.
        hideSource: blur.radius >= 5
        live: blur.refreshKey === undefined
        visible: false
        width: blur.source.width
        height: blur.source.height
        textureSize: Qt.size(Math.max(1, Math.ceil(width / 4)), Math.max(1, Math.ceil(height / 4)))
        smooth: true
    }
    ShaderEffect {
        objectName: "cardBlurEffect"
        x: blur.source.x
        y: blur.source.y
        width: blur.source.width
        height: blur.source.height
        opacity: Math.min(blur.radius / 5, 1)
        property variant source: grab
        // Worked out on the quarter-size copy's own texels and drawn stretched over the content:
        // the blur is soft everywhere, so the stretch shows the same picture, while a frame of the
        // window reads one texel per pixel instead of nine (the ease's opacity is the layer's).
        layer.enabled: true
        layer.textureSize: grab.textureSize
        layer.smooth: true
        // 1.5 texels of the quarter-size copy at the full radius: about a 5-point blur.
        property vector2d spread: Qt.vector2d(1.5 / Math.max(grab.textureSize.width, 1),
                                              1.5 / Math.max(grab.textureSize.height, 1))
        fragmentShader: "qrc:/QuarlPlayer/qml/Root/shaders/cardblur.frag.qsb"
    }
}
