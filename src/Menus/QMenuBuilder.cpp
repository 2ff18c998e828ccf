// QMenuBuilder: one QAction (or submenu, separator, header line) per node.
#include "Menus/QMenuBuilder.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace quarl::QMenuBuilder {

namespace {

void fill(QMenu& menu, const std::vector<MenuNode>& nodes, const SymbolIcons& icons) {
    // Every entry's enabled state is the node's own: nothing re-validates them.
    for (const MenuNode& node : nodes) {
        const QString title = plainTitle(node.title);
        const QIcon icon = node.symbol && icons ? icons(QString::fromStdString(*node.symbol)) : QIcon();
        switch (node.kind) {
        case MenuNode::Kind::action: {
            QAction* action = menu.addAction(title);
            action->setEnabled(node.enabled);
            // Only a set check shows: an unchecked entry looks like a plain command (Qt would draw
            // an empty box), and a checked one shows its mark where the icon would stand.
            const bool checked = node.checked.value_or(false);
            if (checked) {
                action->setCheckable(true);
                action->setChecked(true);
            } else if (!icon.isNull()) {
                action->setIcon(icon);
            }
            if (node.key) {
                action->setShortcut(QKeySequence::fromString(
                    QString::fromStdString(shortcutText(node.key, node.mods)), QKeySequence::PortableText));
                // Shown beside the entry; the application's own shortcuts do the work elsewhere.
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            QObject::connect(action, &QAction::triggered, action, [command = node.action] {
                if (command) {
                    command();
                }
            });
            break;
        }
        case MenuNode::Kind::submenu: {
            QMenu* sub = menu.addMenu(title);
            sub->setEnabled(node.enabled);
            if (!icon.isNull()) {
                sub->setIcon(icon);
            }
            fill(*sub, node.children, icons);
            break;
        }
        case MenuNode::Kind::divider:
            menu.addSeparator();
            break;
        case MenuNode::Kind::header: {
            QAction* header = menu.addAction(title);
            header->setEnabled(false);
            header->setProperty("menuHeader", true);
            break;
        }
        }
    }
}

} // namespace

QString plainTitle(const std::string& title) {
    QString text = QString::fromStdString(title);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

std::unique_ptr<QMenu> build(const std::vector<MenuNode>& nodes, const QString& title,
                             const SymbolIcons& icons, QWidget* parent) {
    auto menu = std::make_unique<QMenu>(title, parent);
    fill(*menu, nodes, icons);
    return menu;
}

} // namespace quarl::QMenuBuilder
