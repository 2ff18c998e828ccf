// The HUD message: shown, replaced, and taken away after its time.
#include "Player/Hud/HudControl.h"

#include <QPointer>

namespace quarl {

namespace {

// How long one message stays, in seconds.
constexpr double shownSeconds = 1.3;

QString textOf(const std::optional<HUDMessage>& message, std::string HUDMessage::* field) {
    return message ? QString::fromStdString((*message).*field) : QString();
}

} // namespace

HudControl::HudControl(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

HudControl::~HudControl() {
    hideWork_.cancel();
}

void HudControl::show(const std::string& symbol, const std::string& text) {
    message_ = HUDMessage::make(symbol, text);
    emit changed();
    hideWork_.cancel();
    QPointer<HudControl> self(this);
    hideWork_ = clock_.after(shownSeconds, [self] {
        if (self && self->message_) {
            self->message_.reset();
            emit self->changed();
        }
    });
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
