// Parameter cards: the shown card, the loop card's derived values, closing a card, setting a loop
// point from a typed time and the loop range being drawn on the seek bar.
#include "Player/PlayerController.h"

#include "PlayerCore/ViewMath/CardStackRules.h"
#include "PlayerCore/ViewMath/LoopTimeCard.h"

#include <cmath>
#include <limits>

namespace quarl {

namespace {

constexpr double unset = std::numeric_limits<double>::quiet_NaN();

QString cardName(std::optional<ParamCard> card) {
    return card ? QString::fromUtf8(toString(*card).data(), static_cast<qsizetype>(toString(*card).size()))
                : QString();
}

} // namespace

std::optional<ParamCard> PlayerController::visibleCard() const {
    const auto& card = commands_.activeCard;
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
        cardState_.announcedVisible = now;
        emit visibleCardChanged();
    }
}

double PlayerController::abASeconds() const {
    return abA_.value_or(unset);
}

double PlayerController::abBSeconds() const {
    return abB_.value_or(unset);
}

double PlayerController::loopPreviewA() const {
    return cardState_.loopPreview ? cardState_.loopPreview->first : unset;
}

double PlayerController::loopPreviewB() const {
    return cardState_.loopPreview ? cardState_.loopPreview->second : unset;
}

QString PlayerController::loopSeamHelp() const {
    return QString::fromStdString(LoopTimeCard::seamHelp(loopSeamAlign_, analysis_.loopSeamInfo));
}

bool PlayerController::chorusLooped() const {
    const auto& found = analysis_.sections;
    return LoopTimeCard::chorusSelected(
        found.empty() ? std::nullopt : std::optional<double>(found.front().start), abA_);
}

bool PlayerController::canFindChorus() const {
    const MediaItem* item = current();
    return LoopTimeCard::chorusEnabled(analysis_.analyzingSections, item != nullptr,
                                       item != nullptr && item->url.isFileUrl());
}

void PlayerController::closeCard() {
    setActiveCard(std::nullopt);
}

void PlayerController::setLoopPoint(bool start, double seconds) {
    if (!std::isfinite(seconds)) {
        return;
    }
    if (start) {
        setLoopStart(seconds);
    } else {
        setLoopEnd(seconds);
    }
}

void PlayerController::setLoopPreview(double a, double b) {
    std::optional<std::pair<double, double>> range;
    if (std::isfinite(a) && std::isfinite(b)) {
        range = std::make_pair(std::min(a, b), std::max(a, b));
    }
    if (range != cardState_.loopPreview) {
        cardState_.loopPreview = range;
        emit loopPreviewChanged();
    }
}

void PlayerController::clearLoopPreview() {
    setLoopPreview(unset, unset);
}

} // namespace quarl
