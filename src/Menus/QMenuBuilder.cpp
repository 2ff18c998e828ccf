// QMenuBuilder: one QAction (or submenu, separator, header line) per node.
#include "Menus/QMenuBuilder.h"

#include <QAction>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>

namespace quarl::QMenuBuilder {

namespace {

// The symbol an entry was made with, to tell whether a refresh changes its picture.
constexpr const char* symbolProperty = "menuSymbol";
// The tip an entry was given (QAction's own tooltip falls back to its text).
constexpr const char* tipProperty = "menuTip";
// What a click on the greyed entry tells besides its tip (a std::function<void()>).
constexpr const char* explainProperty = "menuExplain";
// Set on a menu once its greyed entries are watched.
constexpr const char* watchedProperty = "menuGreyedWatched";

// A greyed entry with a tip says it where the user looks: as soon as the pointer comes onto it
// (Qt's tooltip waits for the pointer to rest, and comes up at the pointer, over the entries
// below), and again on a click, which also tells the reason in the window. Qt does nothing on a
// click on a greyed entry.
class GreyedEntryWatch final : public QObject {
public:
    explicit GreyedEntryWatch(QMenu& menu) : QObject(&menu), menu_(menu) { menu.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &menu_) {
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove: {
            QAction* greyed = greyedAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (greyed && greyed != told_) {
                showTip(*greyed);
            }
            told_ = greyed;
            return false;
        }
        case QEvent::ToolTip:
            if (QAction* greyed = greyedAt(static_cast<QHelpEvent*>(event)->pos())) {
                showTip(*greyed);
                return true;
            }
            return false;
        case QEvent::MouseButtonPress:
            return greyedAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != nullptr;
        case QEvent::MouseButtonRelease:
            if (QAction* greyed = greyedAt(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                showTip(*greyed);
                const auto explain = greyed->property(explainProperty).value<std::function<void()>>();
                if (explain) {
                    explain();
                }
                return true;
            }
            return false;
        case QEvent::Hide:
        case QEvent::ActionRemoved:
            told_ = nullptr;
            return false;
        default:
            return false;
        }
    }

private:
    // The greyed entry with a tip under a point of the menu, or none.
    QAction* greyedAt(QPoint at) const {
        QAction* action = menu_.actionAt(at);
        const bool greyed = action && !action->isEnabled() && !action->isSeparator() &&
                            !action->property(tipProperty).toString().isEmpty();
        return greyed ? action : nullptr;
    }

    // The tip just under the entry, from its left edge; it goes when the pointer leaves the entry.
    void showTip(QAction& action) {
        const QRect entry = menu_.actionGeometry(&action);
        // QToolTip puts the tip a little below and right of the point it is given (a pointer's).
        const QPoint below = menu_.mapToGlobal(QPoint(entry.left(), entry.bottom() - 14));
        QToolTip::showText(below, action.property(tipProperty).toString(), &menu_, entry);
    }

    QMenu& menu_;
    QAction* told_ = nullptr;
};

void watchGreyedEntries(QMenu& menu) {
    if (!menu.property(watchedProperty).toBool()) {
        new GreyedEntryWatch(menu);
        menu.setProperty(watchedProperty, true);
    }
}

void bindCommand(QAction& action, const std::function<void()>& command) {
    QObject::disconnect(&action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(&action, &QAction::triggered, &action, [command] {
        if (command) {
            command();
        }
    });
}

// The look of an action entry; true when anything shown changed.
bool applyAction(QAction& action, const MenuNode& node, const SymbolIcons& icons) {
    // The key is written after a tab, as the shortcuts panel and the tooltips write it: QMenu
    // shows that part as the entry's shortcut instead of the sequence's translated key names.
    const QString title =
        plainTitle(node.key ? node.title + "\t" + shortcutGlyphs(node.key, node.mods) : node.title);
    const QString symbol = node.symbol ? QString::fromStdString(*node.symbol) : QString();
    const bool checked = node.checked.value_or(false);
    const QKeySequence keys = node.key ? QKeySequence::fromString(QString::fromStdString(shortcutText(node.key, node.mods)),
                                                                  QKeySequence::PortableText)
                                       : QKeySequence();
    const QString tip = QString::fromStdString(node.tip);
    const bool same = action.text() == title && action.isEnabled() == node.enabled && action.isChecked() == checked &&
                      action.property(tipProperty).toString() == tip &&
                      action.property(symbolProperty).toString() == symbol && action.shortcut() == keys;
    if (!same) {
        action.setText(title);
        action.setEnabled(node.enabled);
        // Only a set check shows: an unchecked entry looks like a plain command (Qt would draw
        // an empty box), and a checked one shows its mark where the icon would stand.
        action.setCheckable(checked);
        action.setChecked(checked);
        const QIcon icon = !symbol.isEmpty() && icons ? icons(symbol) : QIcon();
        action.setIcon(checked ? QIcon() : icon);
        action.setProperty(symbolProperty, symbol);
        action.setShortcut(keys);
        // An empty tip gives the entry none (the menus show only tips set on purpose).
        action.setToolTip(tip);
        action.setProperty(tipProperty, tip);
        // Shown beside the entry; the application's own shortcuts do the work elsewhere.
        action.setShortcutContext(Qt::WidgetShortcut);
    }
    bindCommand(action, node.action);
    action.setProperty(explainProperty, QVariant::fromValue(node.explain));
    return !same;
}

bool applySubmenu(QMenu& sub, const MenuNode& node, const SymbolIcons& icons) {
    const QString title = plainTitle(node.title);
    const QString symbol = node.symbol ? QString::fromStdString(*node.symbol) : QString();
    const QString tip = QString::fromStdString(node.tip);
    QAction& entry = *sub.menuAction();
    const bool same = sub.title() == title && sub.isEnabled() == node.enabled &&
                      sub.property(symbolProperty).toString() == symbol && entry.property(tipProperty).toString() == tip;
    if (!same) {
        sub.setTitle(title);
        sub.setEnabled(node.enabled);
        sub.setIcon(!symbol.isEmpty() && icons ? icons(symbol) : QIcon());
        sub.setProperty(symbolProperty, symbol);
        entry.setToolTip(tip);
        entry.setProperty(tipProperty, tip);
    }
    entry.setProperty(explainProperty, QVariant::fromValue(node.explain));
    return !same;
}

void fill(QMenu& menu, const std::vector<MenuNode>& nodes, const SymbolIcons& icons) {
    // An entry's tip shows when the pointer rests on it; a greyed entry's as soon as the pointer
    // comes onto it, and on a click.
    menu.setToolTipsVisible(true);
    watchGreyedEntries(menu);
    // Every entry's enabled state is the node's own: nothing re-validates them.
    for (const MenuNode& node : nodes) {
        switch (node.kind) {
        case MenuNode::Kind::action:
            applyAction(*menu.addAction(QString()), node, icons);
            break;
        case MenuNode::Kind::submenu: {
            QMenu* sub = menu.addMenu(QString());
            applySubmenu(*sub, node, icons);
            fill(*sub, node.children, icons);
            break;
        }
        case MenuNode::Kind::divider:
            menu.addSeparator();
            break;
        case MenuNode::Kind::header: {
            QAction* header = menu.addAction(plainTitle(node.title));
            header->setEnabled(false);
            header->setProperty("menuHeader", true);
            break;
        }
        }
    }
}

// Whether the menu's entries are those `nodes` would make, kind for kind (submenus included).
bool linesUp(const QMenu& menu, const std::vector<MenuNode>& nodes) {
    const QList<QAction*> actions = menu.actions();
    if (actions.size() != static_cast<qsizetype>(nodes.size())) {
        return false;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        const MenuNode& node = nodes[i];
        const bool header = action->property("menuHeader").toBool();
        switch (node.kind) {
        case MenuNode::Kind::action:
            if (action->isSeparator() || action->menu() || header) {
                return false;
            }
            break;
        case MenuNode::Kind::submenu:
            if (!action->menu() || !linesUp(*action->menu(), node.children)) {
                return false;
            }
            break;
        case MenuNode::Kind::divider:
            if (!action->isSeparator()) {
                return false;
            }
            break;
        case MenuNode::Kind::header:
            if (!header) {
                return false;
            }
            break;
        }
    }
    return true;
}

bool update(QMenu& menu, const std::vector<MenuNode>& nodes, const SymbolIcons& icons) {
    bool changed = false;
    const QList<QAction*> actions = menu.actions();
    for (size_t i = 0; i < nodes.size(); ++i) {
        QAction& action = *actions[static_cast<qsizetype>(i)];
        const MenuNode& node = nodes[i];
        if (node.kind == MenuNode::Kind::action) {
            changed = applyAction(action, node, icons) || changed;
        } else if (node.kind == MenuNode::Kind::submenu) {
            changed = applySubmenu(*action.menu(), node, icons) || changed;
            changed = update(*action.menu(), node.children, icons) || changed;
        } else if (node.kind == MenuNode::Kind::header && action.text() != plainTitle(node.title)) {
            action.setText(plainTitle(node.title));
            changed = true;
        }
    }
    return changed;
}

} // namespace

QString titleOf(const QAction& action) {
    const QString text = action.text();
    return text.left(text.indexOf(QLatin1Char('\t')));
}

QString plainTitle(const std::string& title) {
    QString text = QString::fromStdString(title);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

bool refresh(QMenu& menu, const std::vector<MenuNode>& nodes, const SymbolIcons& icons) {
    if (linesUp(menu, nodes)) {
        return update(menu, nodes, icons);
    }
    // Another shape (an entry came or went): the entries are made again. Submenus made by the
    // menu are its children; the old ones go with their entries.
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu(); sub && sub->parent() == &menu) {
            sub->deleteLater();
        }
    }
    menu.clear();
    fill(menu, nodes, icons);
    return true;
}

std::unique_ptr<QMenu> build(const std::vector<MenuNode>& nodes, const QString& title,
                             const SymbolIcons& icons, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(title, parent);
    fill(*menu, nodes, icons);
    return menu;
}

} // namespace quarl::QMenuBuilder
