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

    CarouselInput {
        id: input
        objectName: "carouselInput"
        anchors.fill: parent
        player: root.player
        slot: cards.slot
        onEmptyTapped: cards.emptyTap()
        // A click on a card's front face.
        onCardTapped: index => root.player.carousel.cardClicked(index)

        Repeater {
            model: cards

            delegate: CoverCard {
                player: root.player
                look: carouselLook
                side: cards.side
                isPlaying: cards.isPlaying
                x: (input.width - width) / 2 + side * poseX
                y: (input.height - height) / 2
                // A tap on the turned card's background or title block.
                onTapped: root.player.carousel.cardClicked(cardIndex)
                onMenuRequested: carouselMenus.popupCard(cardIndex) // Context menus
            }
        }
    }
}
