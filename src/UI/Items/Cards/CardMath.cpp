// CardMath: the QML singleton through which the parameter cards read their rules and texts.
#include "UI/Items/Cards/CardMath.h"

#include "PlayerCore/Audio/SpeedPitch.h"
#include "PlayerCore/ViewMath/Cards/CardStackRules.h"
#include "PlayerCore/ViewMath/Cards/LoopTimeField.h"
#include "PlayerCore/ViewMath/Cards/SpeedPitchCard.h"
#include "PlayerCore/ViewMath/Shared/ValueFieldText.h"
#include "System/Text/QtText.h"

#include <cmath>
#include <limits>

namespace quarl {

namespace {

// Bridges QML calls to the card rule functions and keeps no state of its own, so each result
// depends on the arguments alone. Texts are converted between QString and UTF-8 on the way, and
// optional numbers cross as NaN, because the invokables take and return plain doubles. Callers in
// QML have to test such results with isNaN, since NaN compares unequal even to itself.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The inverse of value_or(none): NaN becomes an empty optional, while 0 stays a real value, so a
// loop point at the very start is kept.
std::optional<double> present(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

} // namespace

QString CardMath::speedText(double speed) const {
    return toQString(SpeedPitch::speedText(speed));
}

QString CardMath::signedText(int value) const {
    return toQString(ValueFieldText::signedText(value));
}

QString CardMath::chipText(double speed, int semitones, int cents) const {
    return toQString(SpeedPitchCard::chipText(speed, semitones, cents));
}

double CardMath::parseSpeed(const QString& text) const {
    return SpeedPitchCard::parseSpeed(text.toStdString()).value_or(none);
}

double CardMath::parsePitch(const QString& text) const {
    return SpeedPitchCard::parsePitch(text.toStdString()).value_or(none);
}

int CardMath::pitchCommitValue(double value) const {
    return SpeedPitchCard::pitchCommitValue(value);
}

double CardMath::sliderPosition(double speed) const {
    return SpeedPitchCard::sliderPosition(speed);
}

double CardMath::sliderSpeed(double position) const {
    return SpeedPitchCard::sliderSpeed(position);
}

QList<qreal> CardMath::sliderTicks() const {
    QList<qreal> ticks;
    for (double t : SpeedPitchCard::sliderTicks()) {
        ticks.append(t);
    }
    return ticks;
}

QString CardMath::editText(const QString& display) const {
    return toQString(ValueFieldText::editText(display.toStdString()));
}

double CardMath::shakeOffset(double amount) const {
    return ValueFieldText::shakeOffset(amount);
}

QString CardMath::loopTimeText(bool start, double a, double b, double previewA, double previewB) const {
    LoopTimeField::Preview preview;
    // A preview counts only as a pair. With previewA 12 and previewB NaN it stays empty, and the
    // call goes on with the points a and b alone.
    if (!std::isnan(previewA) && !std::isnan(previewB)) {
        preview = std::make_pair(previewA, previewB);
    }
    return toQString(
        LoopTimeField::displayText(LoopTimeField::shownValue(start, present(a), present(b), preview)));
}

double CardMath::loopTime(const QString& text, double duration) const {
    // NaN > 0 is false, so NaN takes the same path as 0 or a negative duration: the time is judged
    // without a known length.
    const auto known = duration > 0 ? std::optional<double>(duration) : std::nullopt;
    return LoopTimeField::acceptedTime(text.toStdString(), known).value_or(none);
}

double CardMath::loopWheelStep(bool altHeld) const {
    return LoopTimeField::wheelStep(altHeld);
}

double CardMath::scrimOpacity(bool whiteTheme, bool cardOpen) const {
    return CardStackRules::scrim(whiteTheme, cardOpen).opacity;
}

double CardMath::videoBlur(bool cardOpen, bool isVideo) const {
    return CardStackRules::videoBlur(cardOpen, isVideo);
}

} // namespace quarl
