#pragma once
// MenuRefresher: keeps an open menu of the menu bar current while the player's state changes.

#include "Player/Cards/ParamCard.h"
#include "System/Time/DelayTask.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <optional>

namespace quarl {

class Clock;
class PlayerController;

// The menus of the menu bar are built when they open. While one is open, the refresher watches the
// controller's change signals (all of them but the per-frame ones and the open card itself) and
// its own `menuCardVersion`; the first change disarms the watch and starts a 0.8 s wait, after
// which `tick` goes up by one and the menu is built again from the state of that moment, then the
// watch is armed again. So a menu is rebuilt at most once per 0.8 s however often the state
// changes, and not at all while nothing changes or no menu is open.
//
// The open parameter card reaches the menus more slowly, so a card opening or closing does not
// rebuild them mid-animation: `menuCardVersion` goes up 0.8 s after the open card last changed
// (once per real change), or at once when a menu is about to open: at every opening of a bar menu
// and at a right click (or a click with Ctrl) anywhere in the application. A refresh also waits on
// while the open card changed less than 0.8 s ago.
class MenuRefresher : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tick READ tick NOTIFY tickChanged)

public:
    // The wait between the first change and the refresh, and the card hold, in seconds.
    static constexpr double delay = 0.8;

    // `clock` times the waits. Made once per controller by the composition root.
    MenuRefresher(PlayerController& player, Clock& clock, QObject* parent = nullptr);
    ~MenuRefresher() override;

    int tick() const { return tick_; }
    // A bar menu is about to open: the open card is published to the menus first (the menu is
    // built after this returns). `menuShown` arms the watch once the menu shows; `menuClosed`
    // stops it and drops a pending refresh.
    void menuOpening();
    void menuShown();
    void menuClosed();

    // The menus' view of the open card: the clock's time of its last real change, the version
    // the menus follow, and the sync that gives them the open card now (nothing when they have it).
    double lastCardChange() const { return lastCardChange_; }
    int menuCardVersion() const { return menuCardVersion_; }
    void syncMenuCardNow();

    // For tests: whether the watch is armed, and whether a refresh is waiting.
    bool watching() const { return !connections_.isEmpty(); }
    bool pending() const { return pending_.isPending(); }

signals:
    void tickChanged();
    void menuCardVersionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void changed();
    void cardChanged();

private:
    void track();
    void untrack();
    void schedule();

    QPointer<PlayerController> player_;
    Clock& clock_;
    QList<QMetaObject::Connection> connections_;
    DelayTask pending_;
    bool open_ = false;
    int tick_ = 0;
    // The open card as last seen, and as the menus were last told.
    std::optional<ParamCard> card_;
    std::optional<ParamCard> menuCardSynced_;
    double lastCardChange_ = -1e9;
    int menuCardVersion_ = 0;
    DelayTask menuCardTimer_;
};

} // namespace quarl
