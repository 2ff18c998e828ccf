// CoverCarousel: the play queue as a row of cover cards in perspective; the centre card faces the user.
// The carousel's position, spring and lift live in the controller; this view draws them and turns
// drags, wheel steps, swipes, clicks and double clicks into controller calls.
import QtQuick
import QuarlPlayer

Item {
    id: root

    required property PlayerController player

    anchors.fill: parent

    KitLook {
        id: carouselLook
        theme: root.player.theme.lookName
    }

    CarouselModel {
        id: cards
        player: root.player
        viewWidth: root.width
        viewHeight: root.height
    }

    // Context menus: a right click on empty space (the input below takes only the left button)
    // opens the empty-area menu, one on a card opens the card's menu.
    ContextMenus {
        id: carouselMenus
        player: root.player
    }
    MouseArea {
        objectName: "carouselMenuCatcher"
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: carouselMenus.popupBlank()
    }

    // The carousel rests while its centre card faces the window squarely (a glide or a drag moves
    // it off the centre); a crossing mid-glide puts the new centre card half a slot away.
    property real centrePose: 1
    readonly property bool resting: Math.abs(centrePose) < 1e-4
    // The side of the current card when it is not the centre card (0: none).
    readonly property int liveSide: {
        void cardRepeater.count
        for (let i = 0; i < cardRepeater.count; ++i) {
            const card = cardRepeater.itemAt(i)
            if (card && card.isCurrent)
                return card.sideOf
        }
        return 0
    }

    CarouselInput {
        id: input
        objectName: "carouselInput"
        anchors.fill: parent
        player: root.player
        slot: cards.slot
        onEmptyTapped: cards.emptyTap()
        // A click on a card's front face.
        onCardTapped: index => root.player.carousel.cardClicked(index)

        // The side cards at rest, each side drawn once into a texture of its own and shown from it
        // until a card in it changes (a cover arrives, the theme, the size): a frame of the window
        // then draws each side as one textured rectangle instead of every card's shadow, front and
        // reflection passes. Cards that move (the whole row while the carousel glides), the centre
        // card and the playing card (its ring breathes) are drawn live over the window.
        RestingCards { id: restingLeft }
        RestingCards { id: restingRight }

        Repeater {
            id: cardRepeater
            model: cards

            delegate: CoverCard {
                player: root.player
                look: carouselLook
                side: cards.side
                isPlaying: cards.isPlaying
                x: (input.width - width) / 2 + side * poseX
                y: (input.height - height) / 2
                // The side this card is on (-1 left, 1 right, 0 the centre).
                readonly property int sideOf: isCenter ? 0 : (poseX < 0 ? -1 : 1)
                // The playing card off the centre stays live (its ring breathes), and with it its side,
                // whose cards it lies between.
                readonly property bool rests: root.resting && sideOf !== 0 && sideOf !== root.liveSide
                parent: !rests ? input : (sideOf < 0 ? restingLeft.cards : restingRight.cards)
                onIsCenterChanged: if (isCenter) root.centrePose = poseX
                onPoseXChanged: if (isCenter) root.centrePose = poseX
                Component.onCompleted: if (isCenter) root.centrePose = poseX
                // A tap on the turned card's background or title block.
                onTapped: root.player.carousel.cardClicked(cardIndex)
                onMenuRequested: carouselMenus.popupCard(cardIndex) // Context menus
            }
        }
    }
}
