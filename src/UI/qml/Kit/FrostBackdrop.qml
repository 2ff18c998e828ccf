// The shared blurred copy of what lies behind the frosted surfaces: the source layers grabbed at a
// quarter of their size and blurred once per change, sampled by every surface that names it.
import QtQuick
import Qt5Compat.GraphicalEffects

Item {
    id: root

    // The layers behind the surfaces (for instance the ambient background); the surfaces map
    // their own rectangle into this item's coordinates.
    required property Item source
    property real downscale: 4
    property real blurRadius: 14
    // The texture the surfaces sample.
    readonly property Item texture: blurred

    visible: true
    width: 0
    height: 0

    ShaderEffectSource {
        id: grab
        sourceItem: root.source
        textureSize: Qt.size(Math.max(1, Math.ceil(root.source.width / root.downscale)),
                             Math.max(1, Math.ceil(root.source.height / root.downscale)))
        live: true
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
