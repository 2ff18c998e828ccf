// The HUD message: shown, replaced or queued behind a failure, and taken away after its time.
#include "Player/Hud/HudControl.h"

#include <QPointer>

#include <algorithm>

namespace quarl {

namespace {

// How long one message stays, in seconds.
constexpr double shownSeconds = 1.3;

// The symbols of messages that say something went wrong.
bool isFailure(const HUDMessage& message) {
    return message.symbol == "exclamationmark.triangle" || message.symbol == "exclamationmark.circle";
}

QString textOf(const std::optional<HUDMessage>& message, std::string HUDMessage::* field) {
    return message ? QString::fromStdString((*message).*field) : QString();
}

} // namespace

HudControl::HudControl(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

HudControl::~HudControl() {
    hideWork_.cancel();
}

void HudControl::show(const std::string& symbol, const std::string& text) {
    HUDMessage message = HUDMessage::make(symbol, text);
    if (!message_ || !isFailure(*message_)) {
        present(std::move(message));
        return;
    }
    // A failure is on screen: the new message waits. Failures wait in their order, ahead of
    // other messages; the same failure again is already shown or waiting. Of other messages only
    // the latest one waits.
    const auto sameText = [&](const HUDMessage& other) { return other.text == message.text; };
    if (isFailure(message)) {
        if (!sameText(*message_) && std::none_of(waiting_.begin(), waiting_.end(), sameText)) {
            waiting_.insert(std::find_if_not(waiting_.begin(), waiting_.end(), isFailure), std::move(message));
        }
        return;
    }
    std::erase_if(waiting_, [](const HUDMessage& other) { return !isFailure(other); });
    waiting_.push_back(std::move(message));
}

void HudControl::present(HUDMessage message) {
    message_ = std::move(message);
    emit changed();
    hideWork_.cancel();
    QPointer<HudControl> self(this);
    hideWork_ = clock_.after(shownSeconds, [self] {
        if (self) {
            self->timeUp();
        }
    });
}

void HudControl::timeUp() {
    if (!waiting_.empty()) {
        HUDMessage next = std::move(waiting_.front());
        waiting_.pop_front();
        present(std::move(next));
    } else if (message_) {
        message_.reset();
        emit changed();
    }
}

QString HudControl::text() const {
    return textOf(message_, &HUDMessage::text);
}

QString HudControl::symbol() const {
    return textOf(message_, &HUDMessage::symbol);
}

QString HudControl::id() const {
    return textOf(message_, &HUDMessage::id);
}

} // namespace quarl
