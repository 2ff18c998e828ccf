// The frosted surface every panel, card, bar, pop-over and control track wears: the blurred
// backdrop as material, tint, wash, pointer glint and press highlight, grain, the varel brand
// layers and the drop shadow, in one shader pass over a shared blurred copy of the background.
import QtQuick
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: surface

    required property KitLook look
    property color tint: "white"
    property real amount: 0.05
    property bool elevated: false
    property bool interactive: false
    property string variant: "regular"
    property bool tracksPointer: false
    // The shape: a rounded rectangle of `radius`, or a capsule.
    property real radius: 16
    property bool capsule: false
    // The shared blurred copy of the layers behind; without one the material is its colour alone.
    property FrostBackdrop backdrop: null
    // A rounded well of one colour inside the surface (the play bar's pill), drawn in the surface's
    // own pass rather than as a fill of its own over it: its rectangle in the surface's
    // coordinates, its corner radius and its colour (clear: none).
    property rect wellRect: Qt.rect(0, 0, 0, 0)
    property real wellRadius: 0
    property color wellColor: "transparent"
    default property alias content: contentLayer.data

    readonly property real cornerRadius: capsule ? Math.min(width, height) / 2 : Math.min(radius, Math.min(width, height) / 2)
    // The pointer position in unit coordinates while it is over a tracking surface.
    readonly property bool glinting: tracksPointer && hover.hovered && width > 0 && height > 0
    readonly property point glint: glinting ? Qt.point(hover.point.position.x / width, hover.point.position.y / height)
                                            : Qt.point(-1, -1)
    readonly property bool pressed: interactive && press.active
    readonly property alias recipe: recipe

    // Coming into view over the shared blurred copy: the copy holds its picture while this appears.
    onVisibleChanged: if (visible && backdrop && backdrop.throttled) backdrop.holdRefresh(Motion.panelDuration)

    SurfaceRecipe {
        id: recipe
        look: surface.look
        variant: surface.variant
        elevated: surface.elevated
    }

    // Pressing animates with the press spring, the pointer's glint with the hover spring.
    property real pressLevel: pressed ? 1 : 0
    property real glintLevel: glinting ? 1 : 0
    Behavior on pressLevel { NumberAnimation { duration: Motion.pressDuration; easing: Motion.press } }
    Behavior on glintLevel { NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover } }
    readonly property real highlight: 0.06 * pressLevel + 0.035 * glintLevel * (1 - pressLevel)

    HoverHandler {
        id: hover
        enabled: surface.tracksPointer
    }
    PointHandler {
        id: press
        enabled: surface.interactive
        acceptedButtons: Qt.LeftButton
    }

    Image {
        id: grainTile
        source: KitAssets.grain
        visible: false
        smooth: false
    }

    // Where the surface lies in the backdrop, as texture coordinates.
    readonly property rect frostRect: {
        const b = surface.backdrop
        if (!b || !b.source || b.source.width <= 0 || b.source.height <= 0)
            return Qt.rect(0, 0, 1, 1)
        // Read the geometry this depends on so the mapping follows moves and resizes.
        void (surface.x + surface.y + surface.width + surface.height + b.source.width + b.source.height
              + (surface.parent ? surface.parent.x + surface.parent.y : 0))
        const p = surface.mapToItem(b.source, 0, 0)
        return Qt.rect(p.x / b.source.width, p.y / b.source.height,
                       surface.width / b.source.width, surface.height / b.source.height)
    }

    // The shadow, the glow and the fill. Over a grabbed copy they are drawn together into one
    // texture, again only when an input changes (the backdrop's blur, the pointer's glint, a
    // press, the size), not on every frame of the window: the texture reaches a little beyond the
    // surface (the glow's own rectangle is far larger and mostly clear), so each frame blends one
    // rectangle barely larger than the surface instead of the shadow's and the fill's one over the
    // other. A layer drawn again because its input changed costs the window a frame of its own
    // after it, and a copy worked out from the field changes at each of its refreshes: while the
    // window draws few frames between them, they are drawn straight into the window (the copy
    // says when).
    Item {
        id: body
        // How far the shadow and the glow reach beyond the surface, in whole points.
        readonly property real margin: Math.ceil(Math.max(recipe.shadowOpacity > 0 ? recipe.shadowRadius / 2 : 0,
                                                          recipe.glowOpacity > 0 ? 6 : 0)) + 1
        x: -margin
        y: -margin
        width: surface.width + 2 * margin
        height: surface.height + 2 * margin + Math.max(0, recipe.shadowOpacity > 0 ? Math.ceil(recipe.shadowOffset) : 0)
        layer.enabled: !(surface.backdrop && surface.backdrop.surfacesDirect)

        // The drop shadow and, in midnight, the white glow of an elevated surface, drawn once into a
        // texture of their own. The glow's soft edge reaches further than the body does, so it fades
        // out over the body's outer points instead of ending at its rectangle in a visible edge.
        Item {
            id: shadows
            objectName: "surfaceShadows"
            width: body.width
            height: body.height
            // Whether the surface casts anything, not whether it shows: `visible` follows the
            // ancestors too, and a layer tied to it would be made anew, drawn again and its
            // surface's texture with it, each time a hidden panel or card shows again.
            readonly property bool casts: recipe.shadowOpacity > 0 || recipe.glowOpacity > 0
            visible: casts
            layer.enabled: casts
            layer.effect: ShaderEffect {
                property size size: Qt.size(width, height)
                property real fade: Math.max(1, body.margin / 2)
                // Drawn straight into the window, the shadow under an opaque fill would show
                // through it while an ancestor fades the surface (each is faded on its own, not
                // the two together as in the body's layer): the shadow leaves out what the fill
                // covers whole, a point in from its edge, where it never shows at rest.
                readonly property bool cut: !body.layer.enabled && fill.hasBackdrop > 0 && fill.materialOpacity >= 1
                property vector4d hole: cut ? Qt.vector4d(body.margin + 1, body.margin + 1,
                                                          Math.max(0, surface.width - 2), Math.max(0, surface.height - 2))
                                            : Qt.vector4d(0, 0, 0, 0)
                property real holeRadius: Math.max(0, surface.cornerRadius - 1)
                fragmentShader: "qrc:/QuarlPlayer/qml/Kit/shaders/edgefade.frag.qsb"
            }

            RectangularGlow {
                visible: recipe.shadowOpacity > 0
                x: body.margin
                y: body.margin + recipe.shadowOffset
                width: surface.width
                height: surface.height
                glowRadius: recipe.shadowRadius / 2
                spread: 0.1
                cornerRadius: surface.cornerRadius + glowRadius
                color: Qt.rgba(0, 0, 0, recipe.shadowOpacity)
            }
            RectangularGlow {
                visible: recipe.glowOpacity > 0
                x: body.margin
                y: body.margin
                width: surface.width
                height: surface.height
                glowRadius: 6
                spread: 0.1
                cornerRadius: surface.cornerRadius + glowRadius
                color: Qt.rgba(1, 1, 1, recipe.glowOpacity)
            }
        }

        ShaderEffect {
            id: fill
            x: body.margin
            y: body.margin
            width: surface.width
            height: surface.height
            blending: true

            readonly property bool obsidian: surface.look.obsidian
            readonly property bool lightLook: surface.look.light

            property variant backdrop: surface.backdrop ? surface.backdrop.texture : grainTile
            property variant grain: grainTile
            property vector4d backdropRect: Qt.vector4d(surface.frostRect.x, surface.frostRect.y,
                                                        surface.frostRect.width, surface.frostRect.height)
            // The platform material: the blur under a thin (more) or ultra-thin (less) veil.
            property vector4d materialFill: recipe.materialFill
            property real materialOpacity: recipe.usesMaterial ? recipe.materialOpacity : 0
            property vector4d tintColor: obsidian ? Qt.vector4d(0, 0, 0, 0)
                                                  : Qt.vector4d(surface.tint.r, surface.tint.g, surface.tint.b,
                                                                Math.min(1, surface.amount * recipe.tintMultiplier))
            // The wash, or in the dark chrome its near-black fill.
            property vector4d washColor: obsidian ? Qt.vector4d(18 / 255, 16 / 255, 24 / 255, recipe.obsidianFillOpacity)
                                                  : Qt.vector4d(recipe.washWhite, recipe.washWhite, recipe.washWhite,
                                                                recipe.washOpacity)
            property vector4d highlightColor: (!obsidian && lightLook) ? Qt.vector4d(0, 0, 0, 0.6 * surface.highlight)
                                                                      : Qt.vector4d(1, 1, 1, surface.highlight)
            property size size: Qt.size(surface.width, surface.height)
            property real radius: surface.cornerRadius
            property real hasBackdrop: surface.backdrop ? 1 : 0
            property real grainOpacity: recipe.grainOpacity
            readonly property bool brand: surface.look.varel && !obsidian && !surface.look.reduceTransparency
            property real varelBody: brand ? recipe.varelBody : 0
            property real glint: brand ? (surface.glinting ? 0.16 : 0.11) : 0
            property vector4d well: Qt.vector4d(surface.wellRect.x, surface.wellRect.y,
                                                surface.wellRect.width, surface.wellRect.height)
            property real wellRadius: Math.max(0, Math.min(surface.wellRadius, surface.wellRect.width / 2,
                                                           surface.wellRect.height / 2))
            property vector4d wellColor: Qt.vector4d(surface.wellColor.r, surface.wellColor.g, surface.wellColor.b,
                                                     surface.wellColor.a)

            fragmentShader: "qrc:/QuarlPlayer/qml/Kit/shaders/frost.frag.qsb"
        }

    }

    VarelSparkle {
        anchors.fill: parent
        visible: fill.brand
        radius: surface.cornerRadius
    }

    // The hairline outline of a chrome pill on a dark field.
    Rectangle {
        objectName: "surfaceEdge"
        anchors.fill: parent
        visible: recipe.edgeOpacity > 0
        radius: surface.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, recipe.edgeOpacity)
    }

    Item {
        id: contentLayer
        anchors.fill: parent
    }
}
