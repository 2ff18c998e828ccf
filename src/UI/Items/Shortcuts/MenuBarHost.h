#pragma once
// MenuBarHost: the menu bar inside the window's top bar: its titles, the menus it opens, and their
// Alt+letter keys.

#include "Player/PlayerController.h"
#include "UI/Items/Shortcuts/MenuTitle.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class MenuRefresher;
class VideoSurfaceView;

// The host of the top bar's menu titles. Each menu is built from the catalogue when it opens, so
// it shows the player as it is at that moment; nothing is kept or redrawn while the menus are
// shut. Alt with a title's letter opens its menu from the keyboard (through the shortcut registry).
class MenuBarHost : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged REQUIRED)
    // One title per menu: the application menu "丹霓", then the nine menus.
    Q_PROPERTY(QList<quarl::MenuTitle> menus READ menus CONSTANT)
    // The index of the open menu, -1 while none is.
    Q_PROPERTY(int openIndex READ openIndex NOTIFY openIndexChanged)

public:
    explicit MenuBarHost(QObject* parent = nullptr) : QObject(parent) {}
    ~MenuBarHost() override;

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QList<MenuTitle> menus() const;
    int openIndex() const { return openIndex_; }
    QMenu* openMenu() const { return open_; }
    // How many refreshes changed what the open menus show (for tests).
    int refreshes() const { return refreshes_; }

    // Opens menu `index` under `anchor` (its title's item).
    Q_INVOKABLE void open(int index, QQuickItem* anchor);

    // The video picture answers its right click with its menu from the catalogue.
    static void attachVideoMenu(VideoSurfaceView& surface, PlayerController& player);

signals:
    void playerChanged();
    void openIndexChanged();
    // Alt and the letter of menu `index` was pressed: the view opens it under its title.
    void mnemonicPressed(int index);

private:
    void setOpenIndex(int index);
    void refreshOpenMenu();

    QPointer<PlayerController> player_;
    QPointer<QMenu> open_;
    QPointer<MenuRefresher> refresher_;
    int openIndex_ = -1;
    int refreshes_ = 0;
};

} // namespace quarl
