// The content behind an open parameter card, blurred (radius 5, easing in and out over 0.28 s).
// While no card is open and the blur has faded, it draws nothing and the content shows itself.
import QtQuick
import Qt5Compat.GraphicalEffects

Item {
    id: blur

    required property Item source
    property bool active: false
    property real radius: active ? 5 : 0
    Behavior on radius { NumberAnimation { duration: 280; easing.type: Easing.InOutQuad } }

    visible: radius > 0
    enabled: false

    ShaderEffectSource {
        id: grab
        sourceItem: blur.visible ? blur.source : null
        hideSource: blur.visible
        live: true
        visible: false
        width: blur.source.width
        height: blur.source.height
    }
    FastBlur {
        x: blur.source.x
        y: blur.source.y
        width: blur.source.width
        height: blur.source.height
        source: grab
        radius: blur.radius * 2
    }
}
