// RestingCards: the carousel cards of one side while the row rests, drawn into a texture that is
// drawn again only when one of them changes (a cover arrives, the theme, the window's size) and
// otherwise shown as it is: a frame of the window then costs one textured rectangle here instead of
// every card's shadow, reflection and front passes. The texture covers what the cards draw (their
// shadows around them, their reflections below), cut to the window.
import QtQuick
import QtQuick.Window

Item {
    id: group

    // Where the cards go: an item over the carousel, whatever part of it the texture covers.
    readonly property Item cards: inner

    objectName: "restingCards"
    // Under the centre card (stacking 0), over the cards behind it.
    z: -0.5
    visible: inner.children.length > 0
    // The texture is this item's own rectangle (a texture of a rectangle other than the item's own
    // draws turned cards out of place): the cards' drawing, in whole points so the texture's pixels
    // fall on the window's.
    x: extent.x
    y: extent.y
    width: extent.width
    height: extent.height

    // What a card draws beyond its rectangle, in its own points: its shadow (lower and wider as it
    // lifts) on every side and its reflection below it.
    function reach(card: Item): rect {
        const shadow = card.radius + 2 * 14 * (1 + card.lift) + 2
        const below = Math.max(8 + 8 * card.lift + shadow, 8 + 0.42 * card.coverSide + 2)
        return Qt.rect(-shadow, -shadow, card.width + 2 * shadow, card.height + shadow + below)
    }

    // The cards' drawings in the carousel's points (each through its scale and turn), cut to the
    // window.
    readonly property rect extent: {
        const window = group.Window.window
        const area = group.parent
        if (!window || !area || inner.children.length === 0)
            return Qt.rect(0, 0, 0, 0)
        let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity
        for (let i = 0; i < inner.children.length; ++i) {
            const card = inner.children[i]
            // Read what places the card, so the extent follows it.
            void (card.x + card.y + card.width + card.height + card.poseScale + card.turn + card.lift)
            const r = reach(card)
            const corners = [Qt.point(r.x, r.y), Qt.point(r.x + r.width, r.y),
                             Qt.point(r.x, r.y + r.height), Qt.point(r.x + r.width, r.y + r.height)]
            for (const c of corners) {
                const p = card.mapToItem(area, c.x, c.y)
                left = Math.min(left, p.x)
                top = Math.min(top, p.y)
                right = Math.max(right, p.x)
                bottom = Math.max(bottom, p.y)
            }
        }
        void (area.x + area.y + area.width + area.height + window.width + window.height)
        const origin = area.mapFromItem(null, 0, 0)
        left = Math.floor(Math.max(left, origin.x))
        top = Math.floor(Math.max(top, origin.y))
        right = Math.ceil(Math.min(right, origin.x + window.width))
        bottom = Math.ceil(Math.min(bottom, origin.y + window.height))
        return right > left && bottom > top ? Qt.rect(left, top, right - left, bottom - top) : Qt.rect(0, 0, 0, 0)
    }

    layer.enabled: visible && width > 0 && height > 0

    // The cards' own parent: placed over the carousel, so the cards keep their places in it.
    Item {
        id: inner
        x: -group.x
        y: -group.y
        width: group.parent ? group.parent.width : 0
        height: group.parent ? group.parent.height : 0
    }
}
