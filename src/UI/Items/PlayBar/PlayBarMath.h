#pragma once
// PlayBarMath: the play bar's texts and slider places for QML ("PlayBarMath.scanBadge(…)").

#include "UI/Items/PlayBar/SpeedChoice.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The play bar's pure helpers as one QML singleton, so the views only bind.
class PlayBarMath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PlayBarMath(QObject* parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE QString scanBadge(int direction, double rate) const;
    Q_INVOKABLE QString loopChip(bool hasB) const;
    // `mode` is the repeat mode's raw value ("off", "all", "one"); `keys` the repeat command's key.
    Q_INVOKABLE QString repeatHelp(const QString& mode, const QString& keys) const;
    Q_INVOKABLE bool showsSpeedPitch(double speed, int semitones, int cents) const;
    Q_INVOKABLE QString speakerSymbol(bool muted, double volume) const;
    // The track menu's speed choices, in menu order.
    Q_INVOKABLE QList<quarl::SpeedChoice> trackMenuSpeeds() const;
    Q_INVOKABLE bool speedItemMarked(double speed, double value) const;
    Q_INVOKABLE double sliderFraction(double x, double width) const;
    Q_INVOKABLE double sliderFillWidth(double width, double value) const;
    Q_INVOKABLE double sliderKnobX(double width, double value, bool dragging) const;
    Q_INVOKABLE double sliderTickX(double width, double tick) const;
    // The lyrics strip: shown or not (the tab's raw name), and its width.
    Q_INVOKABLE bool showsLyricsStrip(bool stripHasLines, const QString& tab, bool cardOpen,
                                      bool hasLyrics) const;
    Q_INVOKABLE double lyricsStripWidth(bool compact) const;
    Q_INVOKABLE QString lyricsToggleHelp(bool on) const;
    // The loop range's colour: amber or cyan, whichever stands out against the accent.
    Q_INVOKABLE QColor rangeColor(const QColor& accent) const;
};

} // namespace quarl
