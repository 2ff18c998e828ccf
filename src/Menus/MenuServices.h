#pragma once
// MenuServices: the menus' services of one controller, made together by the composition root.

#include "Menus/ActionWatch.h"
#include "Menus/MenuRefresher.h"
#include "Menus/ShortcutRegistry.h"

#include <QObject>
#include <QPointer>

namespace quarl {

class Clock;
class PlayerController;

// The shortcut registry (the key monitor and the menu bar's openers), the menu refresher (the
// menu bar) and the action watch (the views' buttons) of one controller. The composition root
// makes them once and hands them to the key monitor and to the views' engine; nothing looks them
// up by the controller.
class MenuServices : public QObject {
    Q_OBJECT
public:
    // `clock` times the menu refresher's waits.
    MenuServices(PlayerController& player, Clock& clock, QObject* parent = nullptr);

    PlayerController* player() const;
    ShortcutRegistry& shortcuts() { return shortcuts_; }
    MenuRefresher& refresher() { return refresher_; }
    ActionWatch& watch() { return watch_; }

private:
    QPointer<PlayerController> player_;
    ShortcutRegistry shortcuts_;
    MenuRefresher refresher_;
    ActionWatch watch_;
};

} // namespace quarl
