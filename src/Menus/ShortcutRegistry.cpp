// ShortcutRegistry: the sequences of the key table and the openers, and handing a key to its row.
#include "Menus/ShortcutRegistry.h"

#include "Menus/ActionTable.h"
#include "Player/PlayerController.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace quarl {

ShortcutRegistry::ShortcutRegistry(PlayerController& player, QObject* parent) : QObject(parent), player_(player) {
    for (const KeyBinding& row : KeyTable::rows()) {
        const ActionRow* action = ActionTable::find(row.command);
        // Rows whose command is missing from the action table or not built get no entry, so their
        // keys stay free for an opener.
        if (action && action->built) {
            // The entry keeps the row's address, so the key table's rows must outlive the
            // registry.
            add({keysOf(row), row.command, row.command, &row, {}});
        }
    }
}

// The first entry for a sequence wins: a later table row with the same keys is dropped silently.
void ShortcutRegistry::add(Entry entry) {
    if (!find(entry.keys)) {
        entries_.push_back(std::move(entry));
    }
}

bool ShortcutRegistry::addOpener(QKeyCombination keys, std::string name, std::function<void()> open) {
    if (find(keys)) {
        return false;
    }
    entries_.push_back({keys, std::move(name), {}, nullptr, std::move(open)});
    return true;
}

// The result points into the vector, so a later addition can leave it dangling.
const ShortcutRegistry::Entry* ShortcutRegistry::find(QKeyCombination keys) const {
    for (const Entry& entry : entries_) {
        if (entry.keys == keys) {
            return &entry;
        }
    }
    return nullptr;
}

QKeyCombination ShortcutRegistry::keysOf(const QKeyEvent* event) {
    // Entries compare key and modifiers together, so a leftover keypad flag would keep the
    // keypad's 5 from matching a row for 5.
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const auto key = static_cast<Qt::Key>(event->key());
    return QKeyCombination(mods, key == Qt::Key_Enter ? Qt::Key_Return : key);
}

QKeyCombination ShortcutRegistry::keysOf(const KeyBinding& row) {
    const QKeySequence sequence = QKeySequence::fromString(QString::fromStdString(shortcutText(row.key, row.mods)),
                                                           QKeySequence::PortableText);
    return sequence.isEmpty() ? QKeyCombination() : sequence[0];
}

bool ShortcutRegistry::takes(const QKeyEvent* event, KeyPlace where) const {
    const Entry* entry = find(keysOf(event));
    if (!entry) {
        return false;
    }
    // Openers have no row, hence no place to check.
    if (!entry->binding) {
        return true;
    }
    const KeyBinding& row = *entry->binding;
    if (!row.places.contains(where)) {
        return false;
    }
    return !row.passesWhenIdle || ActionTable::available(ActionTable::row(row.command), player_);
}

bool ShortcutRegistry::dispatch(const QKeyEvent* event, KeyPlace where) {
    const Entry* entry = find(keysOf(event));
    if (!entry) {
        return false;
    }
    if (entry->opener) {
        if (!event->isAutoRepeat()) {
            // A copy: opening a menu may add to the registry.
            const std::function<void()> open = entry->opener;
            open();
        }
        // `entry` must not be read after the call, which may have moved the vector's storage.
        return true;
    }
    const KeyBinding& row = *entry->binding;
    if (!row.places.contains(where)) {
        return false;
    }
    // A scan row gets every press, repeats included, straight through `down` and ends in
    // `release`; the other two go through the action table.
    switch (row.hold) {
    case KeyHold::scan:
        row.down(player_, event->isAutoRepeat());
        return true;
    case KeyHold::once:
        if (event->isAutoRepeat()) {
            return true;
        }
        break;
    case KeyHold::repeat:
        break;
    }
    const bool ran = ActionTable::fire(player_, row.command);
    // If the command did not run, a row that passes when idle gives false and leaves the key to
    // others; any other row still takes it.
    return ran || !row.passesWhenIdle;
}

void ShortcutRegistry::release(const QKeyEvent* event) {
    // X11 repeats a held key as release-press pairs: only the real release counts.
    if (event->isAutoRepeat()) {
        return;
    }
    for (const Entry& entry : entries_) {
        // Modifiers are not compared: with Shift let go before the key, a full match would miss
        // the release and the scan would go on. `up` also runs for rows whose `down` never did, so
        // it must tolerate that.
        if (entry.binding && entry.binding->hold == KeyHold::scan && entry.keys.key() == event->key()) {
            entry.binding->up(player_);
        }
    }
}

} // namespace quarl
