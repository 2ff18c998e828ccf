// CoverCard: one card of the cover carousel: a frosted body in the cover's colours with the cover,
// title and artist on its front, the card back on its reverse, a reflection, a tilt towards the
// pointer, the flip of a lifted card and the playing marks.
import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import QuarlPlayer

Item {
    id: card

    required property PlayerController player
    required property KitLook look
    required property real side
    required property bool isPlaying
    // Roles of the carousel's model.
    required property int cardIndex
    required property string title
    required property string artist
    required property string path
    required property bool isVideo
    required property string coverSource
    required property string frostedSource
    required property color tint
    required property color bodyTop
    required property color bodyBottom
    required property color placeholderStart
    required property color placeholderEnd
    required property color ringColor
    // The captions' ink and the back's veil, both from the body's colour under them.
    required property color captionInk
    required property real backVeil
    required property real poseX
    required property real poseScale
    required property real turn
    required property real stackZ
    required property real dim
    required property real blur
    required property real poseOpacity
    required property real lift
    required property bool isCenter
    required property bool isCurrent
    required property bool lifted
    required property string accessibleName

    signal tapped()

    readonly property real cardHeight: Math.floor(side + 0.17 * side)
    readonly property real radius: Math.floor(0.085 * side)
    readonly property real margin: Math.floor(0.045 * side)
    readonly property real coverSide: side - 2 * margin
    readonly property real coverRadius: 0.62 * radius
    readonly property bool hasArt: coverSource !== ""

    // The lift's animated values: the flip angle, the rise and the lifted level of the shadow.
    property real flipAngle: lifted ? 180 : 0
    property real rise: lifted ? -Math.floor(0.035 * side) : 0
    property real liftLevel: lifted ? 1 : 0
    Behavior on flipAngle { NumberAnimation { duration: Motion.liftDuration; easing: Motion.lift } }
    Behavior on rise { NumberAnimation { duration: Motion.liftDuration; easing: Motion.lift } }
    Behavior on liftLevel { NumberAnimation { duration: Motion.liftDuration; easing: Motion.lift } }

    // The pointer on the centre card, in unit coordinates, and the tilt it gives.
    property bool hovering: hover.hovered && isCenter
    property real hoverX: hovering ? hover.point.position.x / Math.max(width, 1) : 0.5
    property real hoverY: hovering ? hover.point.position.y / Math.max(height, 1) : 0.5
    property real tiltX: hovering && !lifted ? (hoverX - 0.5) * 5 : 0
    property real tiltY: hovering && !lifted ? (hoverY - 0.5) * -4 : 0
    Behavior on tiltX {
        id: tiltXMotion
        NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover }
    }
    Behavior on tiltY {
        id: tiltYMotion
        NumberAnimation { duration: Motion.hoverDuration; easing: Motion.hover }
    }
    // The tilt has reached where the pointer puts it (the card at rest under a resting pointer;
    // an animation's last step may miss its end by a rounding).
    function tiltAt(value: real, target: var): bool {
        return target === undefined || Math.abs(value - target) < 1e-6
    }
    readonly property bool tiltResting: tiltAt(tiltX, tiltXMotion.targetValue) && tiltAt(tiltY, tiltYMotion.targetValue)
    readonly property bool tilted: tiltX !== 0 || tiltY !== 0

    // The pointer's glow on the centre card: white fading to clear 0.6 × side from the pointer
    // (a radial gradient's position 1 lies at its radius).
    // Kept as a texture of the card's own pixels, drawn through the tilt: it is worked out again only
    // when the pointer moves, and the main window and the motion window lay the same texture the
    // same way.
    component PointerGlow: RadialGradient {
        layer.enabled: true
        layer.smooth: true
        // The pointer in unit coordinates, and the card's side.
        property real pointX: 0.5
        property real pointY: 0.5
        property real side: 0
        horizontalOffset: (pointX - 0.5) * width
        verticalOffset: (pointY - 0.5) * height
        horizontalRadius: 0.6 * side
        verticalRadius: 0.6 * side
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.14) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    // The body's tilt towards the pointer and the lift's rise, for the body and for the motion
    // window's copy of the card.
    component BodyTilt: Item {
        id: tiltFrame
        property real tiltX: 0
        property real tiltY: 0
        property real rise: 0
        transform: [
            Rotation {
                origin.x: tiltFrame.width / 2
                origin.y: tiltFrame.height / 2
                axis { x: 1; y: 0; z: 0 }
                angle: tiltFrame.tiltY
            },
            Rotation {
                origin.x: tiltFrame.width / 2
                origin.y: tiltFrame.height / 2
                axis { x: 0; y: 1; z: 0 }
                angle: tiltFrame.tiltX
            },
            Translate { y: tiltFrame.rise }
        ]
    }

    width: side
    height: cardHeight
    z: stackZ
    opacity: poseOpacity
    objectName: "card" + cardIndex

    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.selectable: true
    Accessible.selected: isCenter

    transform: [
        Scale {
            origin.x: card.width / 2
            origin.y: card.height / 2
            xScale: card.poseScale
            yScale: card.poseScale
        },
        Rotation {
            origin.x: card.width / 2
            origin.y: card.height / 2
            axis { x: 0; y: 1; z: 0 }
            angle: card.turn
        }
    ]

    HoverHandler {
        id: hover
    }

    ViewerHide {
        id: liftedHide
        player: card.player
        key: "lifted:" + card.path
    }

    ViewerHide {
        id: cardHide
        player: card.player
        key: "card:" + card.path
    }

    // The breathing card's motion in a native window of its own over the card and the ring's
    // reach (the shadow and the reflection beyond it hold still), while nothing moves or lies
    // over it: it reads back what the window has drawn there under the breath and the composite's
    // two kept textures, and lays the glows, the playing bars, the pointer's glow and the rim over
    // them on each step, tilted as the body is, so that the main window holds still. It stands
    // before the body, upright, so that its read-back is a rectangle of the window's pixels
    // whatever the tilt (nothing of the body is drawn in the window before the breath's pass).
    // The pointer resting on the card keeps it; a tilt on its way to the pointer does not.
    MotionWindow {
        id: motion
        objectName: "cardMotion"
        x: -ring.reach
        y: -ring.reach
        width: card.width + 2 * ring.reach
        height: card.height + 2 * ring.reach
        gate: MotionWindowGate
        scope: card
        frontSource: breath.item ? breath.item.front : null
        maskSource: breath.item ? breath.item.mask : null
        shown: body.breathing && card.poseOpacity === 1 && card.poseScale === 1 && card.turn === 0
               && card.dim === 0 && card.tiltResting
               && card.flipAngle === 0 && card.rise === 0 && card.liftLevel === 0 && ring.opacity === 1
               && front.badge.settled && !liftedHide.hidden && !cardHide.hidden
        content: Item {
            id: motionScene
            // Where the card's rectangle (the body's, before its tilt) lies in the main window's
            // pixels, from the child's corner.
            readonly property point cardOrigin: Qt.point(motion.itemOffset.x - motion.x, motion.itemOffset.y - motion.y)
            FlatScene {}
            MotionImage {
                id: motionBackdrop
                source: motion
                picture: MotionImage.Backdrop
                visible: false
            }
            MotionImage {
                id: motionFront
                source: motion
                picture: MotionImage.Front
                visible: false
            }
            MotionImage {
                id: motionMask
                source: motion
                picture: MotionImage.Mask
                visible: false
            }
            // The composite's two kept textures sampled as the main window samples them (between
            // texels, at the same fraction of a pixel, through the same tilt) into textures on the
            // child's own pixels: drawn again only when they change, so each step reads them texel
            // for texel.
            Item {
                id: frontOnPixels
                width: motionScene.Window.width
                height: motionScene.Window.height
                BodyTilt {
                    x: motionScene.cardOrigin.x
                    y: motionScene.cardOrigin.y
                    width: card.width
                    height: card.height
                    tiltX: card.tiltX
                    tiltY: card.tiltY
                    rise: card.rise
                    ShaderEffect {
                        x: composite.x
                        y: composite.y
                        width: composite.width
                        height: composite.height
                        blending: false
                        property variant source: motionFront
                    }
                }
            }
            Item {
                id: maskOnPixels
                width: motionScene.Window.width
                height: motionScene.Window.height
                BodyTilt {
                    x: motionScene.cardOrigin.x
                    y: motionScene.cardOrigin.y
                    width: card.width
                    height: card.height
                    tiltX: card.tiltX
                    tiltY: card.tiltY
                    rise: card.rise
                    ShaderEffect {
                        x: composite.x
                        y: composite.y
                        width: composite.width
                        height: composite.height
                        blending: false
                        property variant source: motionMask
                    }
                }
            }
            ShaderEffectSource {
                id: alignedFront
                sourceItem: frontOnPixels
                hideSource: true
                smooth: false
                visible: false
            }
            ShaderEffectSource {
                id: alignedMask
                sourceItem: maskOnPixels
                hideSource: true
                smooth: false
                visible: false
            }
            // The backdrop with the composite over it, in one opaque pass over the whole window.
            ShaderEffect {
                width: motionScene.Window.width
                height: motionScene.Window.height
                blending: false
                property color ringColor: motionRing.glowColor
                property point ringOpacity: Qt.point(motionRing.innerOpacity, motionRing.outerOpacity)
                property variant backdropLayer: motionBackdrop
                property variant maskLayer: alignedMask
                property variant frontLayer: alignedFront
                fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/motionbreath.frag.qsb"
            }
            // What the body draws over its faces, in its order: the badge, the pointer's glow, the rim.
            BodyTilt {
                x: motionScene.cardOrigin.x
                y: motionScene.cardOrigin.y
                width: card.width
                height: card.height
                tiltX: card.tiltX
                tiltY: card.tiltY
                rise: card.rise

                PlayingBreathRing {
                    id: motionRing
                    anchors.fill: parent
                    cornerRadius: ring.cornerRadius
                    color: ring.color
                    active: ring.active
                    intensity: ring.intensity
                    ownClock: false
                    time: motion.time
                }
                PlayingBadge {
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: card.margin + 8
                    shown: true
                    barsPhase: front.badge.barsPhase
                    barsOwnClock: false
                    barsTime: motion.time
                }
                Rectangle {
                    id: motionShape
                    anchors.fill: parent
                    radius: card.radius
                    visible: false
                }
                Loader {
                    anchors.fill: parent
                    active: card.hovering
                    sourceComponent: PointerGlow {
                        source: motionShape
                        pointX: card.hoverX
                        pointY: card.hoverY
                        side: card.side
                    }
                }
                Loader {
                    anchors.fill: parent
                    sourceComponent: motionRing.rim
                }
            }
        }
    }

    BodyTilt {
        id: body
        width: card.width
        height: card.height
        opacity: liftedHide.hidden ? 0 : 1
        tiltX: card.tiltX
        tiltY: card.tiltY
        rise: card.rise

        // The shadow's measures (a rectangular glow beneath the card, lower and softer when lifted).
        readonly property real shadowOpacity: 0.06 + 0.12 * card.lift + 0.1 * card.liftLevel
        readonly property real shadowGlow: (14 + 14 * card.lift + 14 * card.liftLevel) / 2
        readonly property real shadowY: 8 + 8 * card.lift + 10 * card.liftLevel
        // Only the flipping or turned card draws its faces live; every other card draws the cached
        // textures of its front in one pass with its shadow, reflection, sheen and dim.
        readonly property bool composed: !(card.isCenter && (card.lifted || card.flipAngle > 0.5))
        // The playing card at rest in the centre, its ring breathing: its front, and a mask of its
        // shadow and the ring's glows, are drawn once into textures of their own and each step of
        // the breath only scales the glows between them (the card's pass over its whole rectangle,
        // with its mipmapped reads, cost more than the rest of the window's frame on a software
        // renderer).
        readonly property bool breathing: ring.visible && composed && card.isCenter && Math.abs(card.poseX) < 0.001
                                          && card.poseOpacity > 0.001

        PlayingBreathRing {
            id: ring
            objectName: "breathRing"
            anchors.fill: parent
            cornerRadius: card.radius
            color: card.ringColor
            active: card.isCurrent && card.isPlaying && !card.lifted
            intensity: 0.75 + 0.25 * card.lift
            held: motion.held
        }

        // The reflection hangs 8 points below the card.
        CardReflection {
            id: reflection
            x: card.margin
            y: card.cardHeight + 8
            width: card.coverSide
            height: 0.42 * card.coverSide
            source: card.hasArt ? card.coverSource : ""
            coverSide: card.coverSide
        }

        // The front's cached textures: the picture and the captions, at full size with their
        // smaller levels for the blur of the side cards. They are drawn again only when their
        // content changes, never because the card moves.
        ShaderEffectSource {
            id: pictureTexture
            objectName: "cardPictureTexture"
            width: card.width
            height: card.height
            sourceItem: front.picture
            hideSource: body.composed
            live: true
            visible: false
            smooth: true
            mipmap: true
        }
        ShaderEffectSource {
            id: captionTexture
            width: card.width
            height: card.height
            sourceItem: front.captions
            hideSource: body.composed
            live: true
            visible: false
            smooth: true
            mipmap: true
        }

        // The card's passes in a rectangle that holds them all (the breathing card's kept front is
        // read from it): the shadow with the playing ring's glow, then the reflection and the front,
        // each over its own rectangle, so that the costlier passes (the front's mipmapped reads)
        // cover only the pixels they draw.
        Item {
            id: composite
            objectName: "cardComposite"
            readonly property real shadowMargin: 2 * body.shadowGlow + card.radius
            readonly property real ringReach: ring.visible ? ring.reach : 0
            readonly property real margin: Math.max(shadowMargin, ringReach)
            // The shadow's and the glows' lowest row; the reflection reaches lower.
            readonly property real glowBottom: Math.max(body.shadowY + card.height + shadowMargin, card.height + ringReach)
            readonly property real lowest: Math.max(glowBottom, reflection.y + reflection.height)
            x: -margin
            y: Math.min(-ringReach, body.shadowY - shadowMargin)
            width: card.width + 2 * margin
            height: lowest - y
            visible: card.poseOpacity > 0.001

            property rect quad: Qt.rect(x, y, width, height)
            property rect shadowRect: Qt.rect(-shadowMargin, body.shadowY - shadowMargin, card.width + 2 * shadowMargin,
                                              card.height + 2 * shadowMargin)
            property point shadowFalloff: {
                const relativeX = (0.81 * body.shadowGlow + 2 * (card.radius + body.shadowGlow)) / shadowRect.width
                return Qt.point(relativeX, relativeX * shadowRect.width / shadowRect.height)
            }
            property real shadowSpread: 0.05
            // The breathing ring's two glows (see PlayingBreathRing), over the shadow.
            property rect ringInnerRect: ring.glowRect(ring.innerGlowRadius)
            property rect ringOuterRect: ring.glowRect(ring.outerGlowRadius)
            property vector4d ringFalloff: {
                const inner = ring.glowFalloff(ring.innerGlowRadius)
                const outer = ring.glowFalloff(ring.outerGlowRadius)
                return Qt.vector4d(inner.x, inner.y, outer.x, outer.y)
            }
            property color ringColor: ring.glowColor
            readonly property bool drawsRing: ring.visible && !body.breathing

            // The shadow, and the playing ring's glows with it while the ring moves with the card; the
            // breathing card draws them from its mask instead. The shadow alone is a frame: the card's
            // front, drawn at full opacity in this pass, covers the shadow under it (the card's
            // rectangle inset by its corner radius, in the same coordinates whatever the pose), so
            // the frame leaves that out; otherwise its hole is a point, and it covers all.
            readonly property rect shadowHole: body.composed && card.poseOpacity === 1
                ? Qt.rect(card.radius, card.radius, card.width - 2 * card.radius, card.height - 2 * card.radius)
                : Qt.rect(card.width / 2, card.height / 2, 0, 0)
            // How far in from the glow rectangle's edges its ramps rise, and the strip along them where
            // the glow is still nothing (a ramp below the spread of 0.05 there: below 0.135 of its
            // width), which the shadow's frame leaves out.
            readonly property real shadowRamp: shadowFalloff.x * shadowRect.width
            readonly property real shadowInset: 0.13 * shadowRamp
            ShaderEffect {
                id: shadowPass
                objectName: "cardShadowPass"
                x: composite.shadowRect.x + composite.shadowInset - composite.x
                y: composite.shadowRect.y + composite.shadowInset - composite.y
                width: composite.shadowRect.width - 2 * composite.shadowInset
                height: composite.shadowRect.height - 2 * composite.shadowInset
                visible: !body.breathing && !composite.drawsRing
                // The frame's four sides, each a cell between the outer and the inner rectangle.
                mesh: GridMesh { resolution: Qt.size(4, 1) }
                property rect quad: Qt.rect(composite.x + x, composite.y + y, width, height)
                property rect hole: composite.shadowHole
                property rect shadowRect: composite.shadowRect
                property real shadowRamp: composite.shadowRamp
                property point shadowLevel: Qt.point(1 / (1 - 2 * composite.shadowSpread),
                                                     composite.shadowSpread / (1 - 2 * composite.shadowSpread))
                property real shadowAlpha: body.shadowOpacity
                vertexShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/cardshadowedges.vert.qsb"
                fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/cardshadowedges.frag.qsb"
            }
            // With the ring: the shadow and the glows over the whole rectangle, down to the glows'
            // lowest row (below it, under the reflection, they draw nothing).
            ShaderEffect {
                id: ringShadowPass
                objectName: "cardRingShadowPass"
                width: composite.width
                height: composite.glowBottom - composite.y
                visible: composite.drawsRing
                property rect quad: Qt.rect(composite.x, composite.y, width, height)
                property rect shadowRect: composite.shadowRect
                property color shadowColor: Qt.rgba(0, 0, 0, body.shadowOpacity)
                property point shadowFalloff: composite.shadowFalloff
                property real shadowSpread: composite.shadowSpread
                property rect ringInnerRect: composite.ringInnerRect
                property rect ringOuterRect: composite.ringOuterRect
                property vector4d ringFalloff: composite.ringFalloff
                property color ringColor: composite.ringColor
                property point ringOpacity: Qt.point(ring.innerOpacity, ring.outerOpacity)
                fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/cardshadowring.frag.qsb"
            }

            ShaderEffect {
                id: reflectionPass
                objectName: "cardReflectionPass"
                x: reflection.x - composite.x
                y: reflection.y - composite.y
                width: reflection.width
                height: reflection.height
                visible: reflectionOpacity > 0
                property rect quad: Qt.rect(reflection.x, reflection.y, reflection.width, reflection.height)
                property real reflectionRadius: card.coverRadius
                property real reflectionOpacity: card.hasArt && card.poseOpacity > 0.05
                                                 ? (0.35 + 0.65 * card.lift) * (1 - card.liftLevel) : 0
                property variant reflectionTexture: reflection.texture
                fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/cardreflection.frag.qsb"
            }

            ShaderEffect {
                id: frontPass
                objectName: "cardFrontPass"
                x: -composite.x
                y: -composite.y
                width: card.width
                height: card.height
                visible: body.composed
                property rect quad: Qt.rect(0, 0, card.width, card.height)
                property real radius: card.radius
                property real captionOpacity: 0.35 + 0.65 * card.lift
                // The side cards' blur: their front read from a level that is smaller by 1 + 0.45 × radius.
                property real faceLod: Math.log(1 + 0.45 * Math.round(card.blur)) / Math.LN2
                // The sheen travels across the card as it moves sideways.
                readonly property real sheenShift: Math.max(-0.6, Math.min(0.6, -0.32 * card.poseX))
                property vector3d sheenStops: Qt.vector3d(Math.max(0, Math.min(1, Math.max(sheenShift + 0.18, 0))),
                                                          Math.max(0, Math.min(1, sheenShift + 0.28)),
                                                          Math.max(0, Math.min(1, sheenShift + 0.38)))
                property real sheenPeak: card.poseOpacity > 0.05 ? 0.08 : 0
                // Darkens the cards away from the centre.
                property real dim: card.dim > 0.001 ? card.dim : 0
                property variant face: pictureTexture
                property variant captions: captionTexture
                fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/cardfront.frag.qsb"
            }
        }

        // The breathing card: the passes above the shadow (reflection and front), and the shadow with
        // the ring's glows, each kept as a texture; each step lays the glows between them.
        Loader {
            id: breath
            x: composite.x
            y: composite.y
            width: composite.width
            height: composite.height
            active: body.breathing
            sourceComponent: Item {
                id: breathPasses
                readonly property Item front: frontTexture
                readonly property Item mask: maskTexture
                ShaderEffectSource {
                    id: frontTexture
                    sourceItem: composite
                    hideSource: true
                    visible: false
                }
                // The shadow and the glows at full strength: drawn again only when the card's measures change.
                ShaderEffect {
                    id: maskPass
                    width: composite.width
                    height: composite.height
                    property rect quad: composite.quad
                    property rect shadowRect: composite.shadowRect
                    property color shadowColor: Qt.rgba(0, 0, 0, body.shadowOpacity)
                    property point shadowFalloff: composite.shadowFalloff
                    property real shadowSpread: composite.shadowSpread
                    property rect ringInnerRect: composite.ringInnerRect
                    property rect ringOuterRect: composite.ringOuterRect
                    property vector4d ringFalloff: composite.ringFalloff
                    // Named by the shader's uniforms, unused by the mask (constant, so they never redraw it).
                    property color ringColor: "transparent"
                    property point ringOpacity: Qt.point(0, 0)
                    fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/breathmask.frag.qsb"
                }
                ShaderEffectSource {
                    id: maskTexture
                    sourceItem: maskPass
                    hideSource: true
                    visible: false
                }
                // While the motion window draws over the card, the pixels it covers are left out: the
                // composite is a window's costliest pass. Its shader discards them, but a software
                // renderer still works out every read of a discarded pixel, so the pass is also cut (by
                // the scissor) to the bands around the child's rectangle, shrunk by a pixel so that no
                // pixel the child leaves uncovered is cut. Tilted, the child's rectangle is no rectangle
                // of the composite: it is all drawn.
                readonly property bool cut: motion.held && !card.tilted
                readonly property vector4d heldRect: cut
                    ? Qt.vector4d((motion.x - composite.x) / composite.width, (motion.y - composite.y) / composite.height,
                                  (motion.x + motion.width - composite.x) / composite.width,
                                  (motion.y + motion.height - composite.y) / composite.height)
                    : Qt.vector4d(0, 0, 0, 0)
                // The part left out, in the composite's points (empty unless cut).
                readonly property real pixel: 1 / Math.max(Screen.devicePixelRatio, 1)
                readonly property rect hole: {
                    const left = Math.max(0, motion.x - composite.x + pixel)
                    const top = Math.max(0, motion.y - composite.y + pixel)
                    const right = Math.min(composite.width, motion.x + motion.width - composite.x - pixel)
                    const bottom = Math.min(composite.height, motion.y + motion.height - composite.y - pixel)
                    return cut && right > left && bottom > top ? Qt.rect(left, top, right - left, bottom - top)
                                                               : Qt.rect(0, 0, 0, 0)
                }
                readonly property bool holed: hole.width > 0
                // The bands reach a pixel beyond the composite, so the pass's own edge is never cut.
                component BreathBand: Item {
                    id: band
                    clip: true
                    visible: width > 0 && height > 0
                    ShaderEffect {
                        objectName: "breathComposite"
                        x: -band.x
                        y: -band.y
                        width: composite.width
                        height: composite.height
                        property color ringColor: composite.ringColor
                        property point ringOpacity: Qt.point(ring.innerOpacity, ring.outerOpacity)
                        property vector4d heldRect: breathPasses.heldRect
                        property variant maskLayer: maskTexture
                        property variant frontLayer: frontTexture
                        fragmentShader: "qrc:/QuarlPlayer/qml/Carousel/shaders/breathcard.frag.qsb"
                    }
                }
                // Above the hole (or everything), below it, and left and right of it.
                BreathBand {
                    x: -breathPasses.pixel
                    y: -breathPasses.pixel
                    width: composite.width + 2 * breathPasses.pixel
                    height: (breathPasses.holed ? breathPasses.hole.y : composite.height + breathPasses.pixel) + breathPasses.pixel
                }
                BreathBand {
                    x: -breathPasses.pixel
                    y: breathPasses.hole.y + breathPasses.hole.height
                    width: breathPasses.holed ? composite.width + 2 * breathPasses.pixel : 0
                    height: composite.height + breathPasses.pixel - y
                }
                BreathBand {
                    x: -breathPasses.pixel
                    y: breathPasses.hole.y
                    width: breathPasses.holed ? breathPasses.hole.x + breathPasses.pixel : 0
                    height: breathPasses.hole.height
                }
                BreathBand {
                    x: breathPasses.hole.x + breathPasses.hole.width
                    y: breathPasses.hole.y
                    width: breathPasses.holed ? composite.width + breathPasses.pixel - x : 0
                    height: breathPasses.hole.height
                }
            }
        }

        // The two faces.
        Item {
            id: faces
            anchors.fill: parent

            CardFront {
                id: front
                anchors.fill: parent
                card: card
                hideCover: cardHide.hidden
                motionHeld: motion.held
                // Fading the captions in their texture would draw it again on every step.
                captionOpacity: body.composed ? 1 : 0.35 + 0.65 * card.lift
                visible: card.flipAngle < 90
                transform: Rotation {
                    origin.x: front.width / 2
                    origin.y: front.height / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: card.flipAngle
                }
            }

            Loader {
                id: back
                anchors.fill: parent
                active: card.isCenter && (card.lifted || card.flipAngle > 0.5)
                visible: card.flipAngle >= 90
                transform: Rotation {
                    origin.x: back.width / 2
                    origin.y: back.height / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: card.flipAngle - 180
                }
                sourceComponent: Item {
                    id: backFace
                    // This card, named so: inside the body, `card` would be the body's own property.
                    readonly property Item coverCard: card
                    CardBody {
                        anchors.fill: parent
                        card: backFace.coverCard
                    }
                    CardBack {
                        anchors.fill: parent
                        player: card.player
                        look: card.look
                        path: card.path
                        side: card.side
                        pad: card.margin
                        accent: card.look.accent
                        radius: card.radius
                        veil: card.backVeil
                        onBackgroundTap: card.tapped()
                    }
                }
            }
        }

        // The live sheen and dim of the flipping card (the composite draws them on every other).
        Loader {
            anchors.fill: parent
            active: !body.composed && card.poseOpacity > 0.05
            sourceComponent: LinearGradient {
                source: shape
                start: Qt.point(0, 0)
                end: Qt.point(width, height)
                gradient: Gradient {
                    GradientStop { position: frontPass.sheenStops.x; color: "transparent" }
                    GradientStop { position: frontPass.sheenStops.y; color: Qt.rgba(1, 1, 1, 0.08) }
                    GradientStop { position: frontPass.sheenStops.z; color: "transparent" }
                }
            }
        }

        Rectangle {
            id: shape
            anchors.fill: parent
            radius: card.radius
            visible: false
        }

        // The pointer's glow on the centre card.
        Loader {
            objectName: "pointerGlow"
            anchors.fill: parent
            active: card.isCenter && card.hovering
            sourceComponent: PointerGlow {
                source: shape
                pointX: card.hoverX
                pointY: card.hoverY
                side: card.side
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: card.radius
            color: "black"
            opacity: card.dim
            visible: !body.composed && card.dim > 0.001
        }

        Loader {
            anchors.fill: parent
            active: ring.visible
            sourceComponent: ring.rim
        }

        // Where the lifted card sits, for the cover viewer.
        Loader {
            anchors.fill: parent
            active: card.isCenter && card.lifted
            sourceComponent: ViewerRectProbe {
                player: card.player
                key: "lifted:" + card.path
                radius: card.radius
            }
        }
    }

    // Context menus: a right click asks for the card's menu.
    signal menuRequested()
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: card.menuRequested()
    }
}
