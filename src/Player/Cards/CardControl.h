#pragma once
// CardControl: the parameter cards above the play bar: the open card, the shown card and its mirror.

#include "Player/Cards/ParamCard.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quarl {

class PlayerController;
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
    // `player` gives whether media was started, the item kind and the video picture, and shows the
    // chrome; `window` (may be none) holds the keyboard focus. Both outlive the cards.
    CardControl(PlayerController& player, WindowPort* window, QObject* parent = nullptr);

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
    // Whether media was started changed: the open-card mirror follows.
    void updateCardOpen();

signals:
    void activeCardChanged();
    void visibleCardChanged();
    void cardOpenChanged();

private:
    // Announces the visible card when it differs from the one announced last.
    void announceVisibleCard();
    void applyCardBlur();

    PlayerController& player_;
    WindowPort* window_ = nullptr;
    std::optional<ParamCard> activeCard_;
    // The visible card last announced.
    std::optional<ParamCard> announcedVisible_;
    bool cardOpen_ = false;
};

} // namespace quarl
