// ShortcutRegistry: the sequences from the flattened menu bar and the table, first one wins.
#include "Menus/ShortcutRegistry.h"

#include "Menus/ActionTable.h"
#include "Menus/MenuCatalog.h"
#include "Player/PlayerController.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace quarl {

namespace {

std::optional<QKeyCombination> sequenceOf(const std::optional<MenuKey>& key, MenuModifiers mods) {
    const std::string text = shortcutText(key, mods);
    if (text.empty()) {
        return std::nullopt;
    }
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(text), QKeySequence::PortableText);
    if (sequence.isEmpty()) {
        return std::nullopt;
    }
    return sequence[0];
}

} // namespace

ShortcutRegistry& ShortcutRegistry::of(PlayerController& player) {
    if (auto* existing = player.findChild<ShortcutRegistry*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new ShortcutRegistry(player);
}

ShortcutRegistry::ShortcutRegistry(PlayerController& player) : QObject(&player), player_(player) {
    rebuild();
}

void ShortcutRegistry::add(Entry entry) {
    if (!find(entry.keys)) {
        entries_.push_back(std::move(entry));
    }
}

void ShortcutRegistry::rebuild() {
    entries_.clear();
    std::vector<std::pair<std::string, std::vector<MenuNode>>> menus;
    menus.emplace_back("丹霓", MenuCatalog::app(player_));
    for (auto& menu : MenuCatalog::menuBar(player_)) {
        menus.push_back(std::move(menu));
    }
    for (const auto& [title, nodes] : menus) {
        for (const auto& [path, node] : flatten(nodes, title)) {
            if (node->command.empty()) {
                continue;
            }
            if (const auto keys = sequenceOf(node->key, node->mods)) {
                const ActionRow& row = ActionTable::row(node->command);
                add({*keys, path, node->command, row.repeats, {}});
            }
        }
    }
    for (const ActionRow& row : ActionTable::rows()) {
        if (!row.built) {
            continue;
        }
        if (const auto keys = sequenceOf(row.key, row.mods)) {
            add({*keys, row.name, row.name, row.repeats, {}});
        }
    }
    for (const Entry& opener : openers_) {
        add(opener);
    }
}

bool ShortcutRegistry::addOpener(QKeyCombination keys, std::string name, std::function<void()> open) {
    if (find(keys)) {
        return false;
    }
    Entry entry{keys, std::move(name), {}, false, std::move(open)};
    openers_.push_back(entry);
    entries_.push_back(std::move(entry));
    return true;
}

const ShortcutRegistry::Entry* ShortcutRegistry::find(QKeyCombination keys) const {
    for (const Entry& entry : entries_) {
        if (entry.keys == keys) {
            return &entry;
        }
    }
    return nullptr;
}

QKeyCombination ShortcutRegistry::keysOf(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return QKeyCombination(mods, static_cast<Qt::Key>(event->key()));
}

bool ShortcutRegistry::dispatch(const QKeyEvent* event) {
    const Entry* entry = find(keysOf(event));
    if (!entry) {
        return false;
    }
    if (event->isAutoRepeat() && !entry->repeats) {
        return true;
    }
    if (entry->opener) {
        // A copy: opening a menu may rebuild the registry.
        const std::function<void()> open = entry->opener;
        open();
        return true;
    }
    const std::string command = entry->command;
    ActionTable::fire(player_, command);
    return true;
}

} // namespace quarl
