// MenuBarHost: the menu titles, the menus built on opening and the Alt+letter openers.
#include "UI/Items/Shortcuts/MenuBarHost.h"

#include "Engine/Video/VideoSurfaceView.h"
#include "Menus/MenuCatalog.h"
#include "Menus/MenuServices.h"
#include "Menus/QMenuBuilder.h"
#include "UI/Items/Shared/ContextMenus.h"
#include "UI/Items/Shortcuts/MenuServicesSlot.h"
#include "Player/Window/WindowControl.h"

#include <QApplication>
#include <QQuickWindow>

#include <array>

namespace quarl {

namespace {

// Gives a view its menu bar: fixed titles, one tracked popup menu and an Alt+letter opener per
// title. A title's position in the table is the index used throughout, by the openers' signal, by
// open and by the node lookup. open builds a menu from the player's state and shows it; while it
// is up, the refresher's ticks bring it up to date, and hiding it puts the open index back to -1.
struct Title {
    const char* title;
    char mnemonic;
};

constexpr std::array<Title, 10> titles{{
    {"丹霓", 'D'},
    {"文件", 'F'},
    {"编辑", 'E'},
    {"播放", 'P'},
    {"音频", 'A'},
    {"视频", 'V'},
    {"播放列表", 'L'},
    {"显示", 'S'},
    {"窗口", 'W'},
    {"帮助", 'H'},
}};

// Index 0 is the app menu, which the catalog gives apart from the bar, so the others shift by one:
// index 3 reads bar[2]. An index outside the bar gives no nodes.
std::vector<MenuNode> menuAt(PlayerController& player, int index) {
    if (index == 0) {
        return MenuCatalog::app(player);
    }
    auto bar = MenuCatalog::menuBar(player);
    if (index < 1 || static_cast<size_t>(index) > bar.size()) {
        return {};
    }
    return std::move(bar[static_cast<size_t>(index - 1)].second);
}

} // namespace

MenuBarHost::~MenuBarHost() {
    delete open_.data();
}

void MenuBarHost::setPlayer(PlayerController* player) {
    if (player_ == player) {
        return;
    }
    if (refresher_) {
        disconnect(refresher_, nullptr, this, nullptr);
        refresher_->menuClosed();
    }
    player_ = player;
    // The controller's menu services, which the composition root gave this view's engine.
    MenuServices* services = player_ ? MenuServicesSlot::of(this, player_) : nullptr;
    refresher_ = services ? &services->refresher() : nullptr;
    if (refresher_) {
        // An open menu follows the player: built again from the state of each refresh.
        connect(refresher_, &MenuRefresher::tickChanged, this, &MenuBarHost::refreshOpenMenu);
    }
    if (services) {
        ShortcutRegistry& registry = services->shortcuts();
        for (size_t i = 0; i < titles.size(); ++i) {
            // Qt's letter keys run in order from Key_A: 'F' - 'A' is 5, and Key_A + 5 is Key_F.
            const auto key = static_cast<Qt::Key>(Qt::Key_A + (titles[i].mnemonic - 'A'));
            // The registry belongs to the menu services and may hold the opener longer than this
            // host lives, so the host is held weakly and a late key press does nothing.
            QPointer<MenuBarHost> self(this);
            registry.addOpener(QKeyCombination(Qt::AltModifier, key), std::string("Alt+") + titles[i].mnemonic,
                               [self, index = static_cast<int>(i)] {
                                   if (self) {
                                       emit self->mnemonicPressed(index);
                                   }
                               });
        }
    }
    emit playerChanged();
}

QList<MenuTitle> MenuBarHost::menus() const {
    QList<MenuTitle> all;
    for (const Title& title : titles) {
        all << MenuTitle{QString::fromUtf8(title.title), QString(QLatin1Char(title.mnemonic))};
    }
    return all;
}

void MenuBarHost::open(int index, QQuickItem* anchor) {
    if (!player_ || !anchor || !anchor->window() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return;
    }
    if (refresher_) {
        refresher_->menuOpening();
    }
    const std::vector<MenuNode> nodes = menuAt(*player_, index);
    // A negative index ends here too, before it could reach the title table.
    if (nodes.empty()) {
        return;
    }
    delete open_.data();
    QMenu* menu = QMenuBuilder::build(nodes, QString::fromUtf8(titles[static_cast<size_t>(index)].title),
                                      menuSymbolIcon)
                      .release();
    menu->setObjectName(QStringLiteral("menuBarMenu"));
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // A menu already replaced must not clear the index of its successor when it hides.
        if (open_ == menu) {
            setOpenIndex(-1);
            if (refresher_) {
                refresher_->menuClosed();
            }
        }
    });
    // Set before the popup, so the hide handler recognises the menu. Ownership passes to popupKept
    // below.
    open_ = menu;
    setOpenIndex(index);
    const QPointF below = anchor->mapToGlobal(QPointF(0, anchor->height()));
    popupKept(std::unique_ptr<QMenu>(menu), below.toPoint());
    if (refresher_) {
        refresher_->menuShown();
    }
}

void MenuBarHost::refreshOpenMenu() {
    if (!player_ || !open_ || openIndex_ < 0) {
        return;
    }
    if (QMenuBuilder::refresh(*open_, menuAt(*player_, openIndex_), menuSymbolIcon)) {
        ++refreshes_;
    }
}

void MenuBarHost::setOpenIndex(int index) {
    if (openIndex_ != index) {
        openIndex_ = index;
        emit openIndexChanged();
    }
}

void MenuBarHost::attachVideoMenu(VideoSurfaceView& surface, PlayerController& player) {
    surface.menuProvider = [weak = QPointer<PlayerController>(&player)]() -> std::unique_ptr<QMenu> {
        if (!weak) {
            return nullptr;
        }
        // Built on each call, so the menu shows the player's state at that moment.
        return QMenuBuilder::build(MenuCatalog::videoSurface(*weak), QString(), menuSymbolIcon);
    };
}

} // namespace quarl
