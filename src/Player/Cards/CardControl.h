#pragma once
// CardControl: the parameter cards above the play bar: the open card, the shown card and its mirror.

#include "Player/Cards/ParamCard.h"

#include <QObject>
#include <QString>

#include <optional>

class QQuickItem;

namespace quarl {

class QueueModel;
class WindowPort;

// Holds the open parameter card (one at a time) and announces the card that shows: the cards
// needing media count as none until media was started. Opening and closing a card keeps the
// chrome up, takes the keyboard focus out of a closed card's text field and blurs the video
// behind an open card.
class CardControl : public QObject {
    Q_OBJECT
    // The open and the shown card, by raw value ("" for none).
    Q_PROPERTY(QString activeCard READ activeCardName NOTIFY activeCardChanged)
    Q_PROPERTY(QString activeCardName READ activeCardName NOTIFY activeCardChanged)
    Q_PROPERTY(QString visibleCard READ visibleCardName NOTIFY visibleCardChanged)
    // A card of the card stack shows.
    Q_PROPERTY(bool cardOpen READ cardOpen NOTIFY cardOpenChanged)

public:
    // `queue` tells whether the current item is a video, whose picture is `videoSurface` (may be
    // none); `window` (may be none) holds the keyboard focus. All outlive the cards. Whether media
    // was started arrives through `setHasMedia`.
    CardControl(const QueueModel& queue, QQuickItem* videoSurface, WindowPort* window, QObject* parent = nullptr);

    const std::optional<ParamCard>& activeCard() const { return activeCard_; }
    // The open card, except that the cards needing media count as none until media was started.
    std::optional<ParamCard> visibleCard() const;
    QString activeCardName() const;
    QString visibleCardName() const;
    bool cardOpen() const { return cardOpen_; }

    // The open card; every assignment runs the card change (also to the same value).
    void setActiveCard(std::optional<ParamCard> card);
    // Opens `card`, or closes it when it is the open one.
    void cardFlag(ParamCard card, bool on);
    Q_INVOKABLE void closeCard();
    // Closes the open card; nothing happens (nothing is announced) when none is open.
    void closeOpenCard();
    // Whether media was started: the shown card follows.
    void setHasMedia(bool hasMedia);
    // Whether media was started changed: the open-card mirror follows.
    void updateCardOpen();

signals:
    void activeCardChanged();
    void visibleCardChanged();
    void cardOpenChanged();
    // After every assignment of the open card: a card is open, so the chrome shows; or none is, so
    // the chrome starts its hiding delay.
    void showChromeRequested();
    void pokeChromeRequested();

private:
    // Announces the visible card when it differs from the one announced last.
    void announceVisibleCard();
    void applyCardBlur();

    const QueueModel& queue_;
    QQuickItem* videoSurface_ = nullptr;
    WindowPort* window_ = nullptr;
    bool hasMedia_ = false;
    std::optional<ParamCard> activeCard_;
    // The visible card last announced.
    std::optional<ParamCard> announcedVisible_;
    bool cardOpen_ = false;
};

} // namespace quarl
