// The parameter cards above the play bar with the scrim behind them. It fills its frame: the scrim
// covers the frame, the visible card sits at the bottom centre. A card is mounted the first time
// it shows and stays mounted, invisible, when it closes, so it keeps its typed text and focus.
import QtQuick
import QuarlPlayer

Item {
    id: stack

    required property PlayerController player
    // The current cover's palette, for the themes that follow the cover.
    property list<color> coverPalette
    // The shared blurred copy of what lies behind the cards, when the window has one.
    property FrostBackdrop backdrop: null

    // The cards rise out of the play bar and wear its dark chrome, in the theme's accent.
    KitLook {
        id: themeLook
        theme: stack.player.theme.lookName
        coverPalette: stack.coverPalette
    }
    readonly property KitLook cardsLook: themeLook.chrome
    // The height of the card that shows (0 while none does): the play bar's column rests on it.
    readonly property real shownCardHeight: {
        for (let i = 0; i < children.length; ++i) {
            if (children[i].card !== undefined && children[i].shown)
                return children[i].height
        }
        return 0
    }

    // Closes the open card; nothing when none is requested.
    function closeAction() {
        if (player.cards.activeCard !== "")
            player.cards.closeCard()
    }

    // Context menus
    ContextMenus {
        id: cardMenus
        player: stack.player
    }

    CardScrim {
        objectName: "cardScrim"
        anchors.fill: parent
        player: stack.player
        onCloseRequested: stack.closeAction()
    }

    // A change of item kind while a card is open blurs or clears the video picture.
    readonly property bool video: player.isVideo
    onVideoChanged: {
        if (player.videoSurface)
            player.videoSurface.setBlur(CardMath.videoBlur(player.cards.cardOpen, video), 0.28)
    }

    component Slot: Loader {
        id: slot
        required property string card
        readonly property bool shown: stack.player.cards.visibleCard === card
        // Shown once: stays mounted from then on.
        property bool mounted: false

        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        active: mounted || shown
        enabled: shown
        z: shown ? 1 : 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        Accessible.ignored: !shown
        // The whole card fades as one picture.
        layer.enabled: opacity > 0 && opacity < 1
        Behavior on opacity { NumberAnimation { duration: Motion.panelDuration; easing: Motion.panel } }

        onShownChanged: if (shown) mounted = true
        // The card takes every press that its controls leave, so none reaches the scrim below.
        MouseArea {
            anchors.fill: parent
            z: -1
            acceptedButtons: Qt.AllButtons
            // Context menus: a right click opens the card's menu.
            onPressed: mouse => { if (mouse.button === Qt.RightButton) cardMenus.popupParamCard(slot.card) }
        }
        // The first showing rises 10 points into place while it fades in.
        transform: Translate { id: rise }
        onLoaded: riseIn.restart()
        NumberAnimation {
            id: riseIn
            target: rise
            property: "y"
            from: 10
            to: 0
            duration: Motion.panelDuration
            easing: Motion.panel
        }
    }

    Slot {
        objectName: "loopCardSlot"
        card: "loop"
        sourceComponent: LoopEditor {
            player: stack.player
            cardLook: stack.cardsLook
            backdrop: stack.backdrop
            active: stack.player.cards.visibleCard === "loop"
        }
    }
    Slot {
        objectName: "speedPitchCardSlot"
        card: "speedPitch"
        sourceComponent: SpeedPitchPanel {
            player: stack.player
            cardLook: stack.cardsLook
            backdrop: stack.backdrop
            active: stack.player.cards.visibleCard === "speedPitch"
        }
    }
    Slot {
        objectName: "autoEqCardSlot"
        card: "autoEq"
        sourceComponent: AutoEqPanel {
            player: stack.player
            cardLook: stack.cardsLook
            backdrop: stack.backdrop
            active: stack.player.cards.visibleCard === "autoEq"
        }
    }
}
