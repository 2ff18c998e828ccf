#pragma once
// QMenuBuilder: renders a MenuNode tree as a QtWidgets QMenu whose actions run the nodes' commands.

#include "Menus/MenuNode.h"

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace quarl {

// Builds native menus from nodes; the menu shows the state of the moment it was built.
namespace QMenuBuilder {

// The picture for a symbol name (a null icon: none).
using SymbolIcons = std::function<QIcon(const QString& symbol)>;

// A new menu with `title` holding one entry per node, in order: commands (enabled as the node
// says, a check mark when it is checked, its shortcut written as the shortcuts panel writes it),
// submenus built the same way, separators, and headers as greyed lines. Titles are plain text.
std::unique_ptr<QMenu> build(const std::vector<MenuNode>& nodes, const QString& title,
                             const SymbolIcons& icons = {}, QWidget* parent = nullptr);

// Brings a menu built from nodes to `nodes` (the same menu built again): when the entries line up
// kind for kind, each entry takes its new title, symbol, check, enabled state, key and command in
// place; otherwise the menu's entries are made anew. True when anything shown changed.
bool refresh(QMenu& menu, const std::vector<MenuNode>& nodes, const SymbolIcons& icons = {});

// The title of an entry as it was set ("&" doubled), without the shortcut written after its tab.
QString titleOf(const QAction& action);

// A title with "&" doubled, so Qt shows it as written instead of taking it as a mnemonic.
QString plainTitle(const std::string& title);

} // namespace QMenuBuilder

} // namespace quarl
