// CardControl: the open parameter card, the shown card, opening and closing a card.
#include "Player/Cards/CardControl.h"

#include "Engine/Video/VideoSurfaceView.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Window/WindowPort.h"
#include "PlayerCore/ViewMath/Cards/CardStackRules.h"

namespace quarl {

namespace {

QString cardName(std::optional<ParamCard> card) {
    return card ? QString::fromUtf8(toString(*card).data(), static_cast<qsizetype>(toString(*card).size()))
                : QString();
}

} // namespace

CardControl::CardControl(const QueueModel& queue, QQuickItem* videoSurface, WindowPort* window, QObject* parent)
    : QObject(parent), queue_(queue), videoSurface_(videoSurface), window_(window) {
    // The shown card follows the open card (and whether media was started, in `setHasMedia`).
    connect(this, &CardControl::activeCardChanged, this, &CardControl::announceVisibleCard);
}

void CardControl::setHasMedia(bool hasMedia) {
    hasMedia_ = hasMedia;
    announceVisibleCard();
    // A card that needs media opens or closes with it.
    updateCardOpen();
}

std::optional<ParamCard> CardControl::visibleCard() const {
    const auto& card = activeCard_;
    if (!card || !CardStackRules::shows(true, hasMedia_, paramCardRow(*card).needsMedia)) {
        return std::nullopt;
    }
    return card;
}

QString CardControl::activeCardName() const {
    return cardName(activeCard_);
}

QString CardControl::visibleCardName() const {
    return cardName(visibleCard());
}

void CardControl::announceVisibleCard() {
    const auto now = visibleCard();
    if (now != announcedVisible_) {
        announcedVisible_ = now;
        emit visibleCardChanged();
    }
}

void CardControl::setActiveCard(std::optional<ParamCard> card) {
    const std::optional<ParamCard> before = activeCard_;
    activeCard_ = card;
    // Every assignment counts, also of the same value: the card change runs each time.
    emit activeCardChanged();
    // A real change: the card mirror, the keyboard focus out of a closed card's text field and
    // the video's blur behind an open card.
    if (before != card) {
        updateCardOpen();
        if (before && window_ && window_->exists() && window_->textFieldHasFocus()) {
            window_->clearFocus();
        }
        applyCardBlur();
    }
    // The chrome shows while a card is open and starts its hiding delay when none is.
    if (!card) {
        emit pokeChromeRequested();
    } else {
        emit showChromeRequested();
    }
}

void CardControl::cardFlag(ParamCard card, bool on) {
    if (on) {
        setActiveCard(card);
    } else if (activeCard_ == card) {
        setActiveCard(std::nullopt);
    }
}

void CardControl::closeCard() {
    setActiveCard(std::nullopt);
}

void CardControl::closeOpenCard() {
    if (activeCard_) {
        setActiveCard(std::nullopt);
    }
}

void CardControl::updateCardOpen() {
    const bool open = visibleCard().has_value();
    if (cardOpen_ != open) {
        cardOpen_ = open;
        emit cardOpenChanged();
    }
}

void CardControl::applyCardBlur() {
    // The video behind an open card is blurred (radius 6 over 0.28 s), and unblurred when it closes.
    if (auto* surface = qobject_cast<VideoSurfaceView*>(videoSurface_)) {
        surface->setBlur(visibleCard() && queue_.currentIsVideo() ? 6 : 0, 0.28);
    }
}

} // namespace quarl
