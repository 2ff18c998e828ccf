// PlayBarMath: the play bar's texts and slider places for QML ("PlayBarMath.scanBadge(…)").
#include "UI/Items/PlayBar/PlayBarMath.h"

#include "Player/Window/MainTab.h"
#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"
#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"
#include "PlayerCore/ViewMath/PlayBar/ScanTap.h"
#include "PlayerCore/ViewMath/Shared/SliderMath.h"

namespace quarl {

// Passes each QML call on to the shared helpers and converts only at the edges: strings between
// QString and std::string, raw names to enum values, colours to and from channel values. Texts
// come from PlayBarText and ScanTap, slider places from SliderMath and the loop range's colour
// from LoopScrub. The object holds no state of its own, so the calls can come in any order.
QString PlayBarMath::scanBadge(int direction, double rate) const {
    return QString::fromStdString(ScanTap::badge(direction, rate));
}

QString PlayBarMath::loopChip(bool hasB) const {
    return QString::fromStdString(PlayBarText::loopChip(hasB));
}

QString PlayBarMath::repeatHelp(const QString& mode, const QString& keys) const {
    // A name that is no repeat mode gives an empty result, and the help text is then the one for
    // off.
    const auto parsed = fromString<RepeatMode>(mode.toStdString());
    return QString::fromStdString(PlayBarText::repeatHelp(parsed.value_or(RepeatMode::off), keys.toStdString()));
}

bool PlayBarMath::showsSpeedPitch(double speed, int semitones, int cents) const {
    return PlayBarText::showsSpeedPitch(speed, semitones, cents);
}

QString PlayBarMath::speakerSymbol(bool muted, double volume) const {
    return QString::fromStdString(PlayBarText::speakerSymbol(muted, volume));
}

QList<SpeedChoice> PlayBarMath::trackMenuSpeeds() const {
    QList<SpeedChoice> out;
    // Copied in the helper's order, each speed paired with its title, so QML need not format the
    // number itself.
    for (double v : PlayBarText::trackMenuSpeeds) {
        out.push_back({v, QString::fromStdString(PlayBarText::speedItemTitle(v))});
    }
    return out;
}

bool PlayBarMath::speedItemMarked(double speed, double value) const {
    return PlayBarText::speedItemMarked(speed, value);
}

double PlayBarMath::sliderFraction(double x, double width) const {
    return SliderMath::fraction(x, width);
}

double PlayBarMath::sliderFillWidth(double width, double value) const {
    return SliderMath::fillWidth(width, value);
}

double PlayBarMath::sliderKnobX(double width, double value, bool dragging) const {
    return SliderMath::knobX(width, value, dragging);
}

double PlayBarMath::sliderTickX(double width, double tick) const {
    return SliderMath::tickX(width, tick);
}

bool PlayBarMath::showsLyricsStrip(bool stripHasLines, const QString& tab, bool cardOpen,
                                   bool hasLyrics) const {
    // An unknown tab name parses to an empty optional, which equals no tab, so it counts as not
    // being on nowPlaying.
    const bool nowPlaying = fromString<MainTab>(tab.toStdString()) == MainTab::nowPlaying;
    return PlayBarText::showsLyricsStrip(stripHasLines, nowPlaying, cardOpen, hasLyrics);
}

double PlayBarMath::lyricsStripWidth(bool compact) const {
    return PlayBarText::lyricsStripWidth(compact);
}

QString PlayBarMath::lyricsToggleHelp(bool on) const {
    return QString::fromStdString(PlayBarText::lyricsToggleHelp(on));
}

QColor PlayBarMath::rangeColor(const QColor& accent) const {
    const auto c = LoopScrub::rangeRGB(accent.redF(), accent.greenF(), accent.blueF());
    // No alpha is passed, so the result is opaque even when the accent is translucent.
    return QColor::fromRgbF(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
}

} // namespace quarl
