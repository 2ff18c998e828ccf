// Parameter cards: the shown card and closing a card.
#include "Player/PlayerController.h"

#include "PlayerCore/ViewMath/Cards/CardStackRules.h"

namespace quarl {

namespace {

// Works out which active card can be shown at present and signals a change only when the answer
// differs from cardState_.announcedVisible; no card becomes an empty name.
QString cardName(std::optional<ParamCard> card) {
    return card ? QString::fromUtf8(toString(*card).data(), static_cast<qsizetype>(toString(*card).size()))
                : QString();
}

} // namespace

std::optional<ParamCard> PlayerController::visibleCard() const {
    const auto& card = commands_.activeCard;
    // The last argument is false for the autoEq card alone; the other cards pass true.
    if (!card || !CardStackRules::shows(true, hasMedia_, *card != ParamCard::autoEq)) {
        return std::nullopt;
    }
    return card;
}

QString PlayerController::activeCardName() const {
    return cardName(commands_.activeCard);
}

QString PlayerController::visibleCardName() const {
    return cardName(visibleCard());
}

void PlayerController::announceVisibleCard() {
    const auto now = visibleCard();
    if (now != cardState_.announcedVisible) {
        // Stored before the signal, so a slot that calls back in here finds the card already
        // announced and does not set off a second signal.
        cardState_.announcedVisible = now;
        emit visibleCardChanged();
    }
}

void PlayerController::closeCard() {
    setActiveCard(std::nullopt);
}

} // namespace quarl
