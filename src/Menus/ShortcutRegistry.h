#pragma once
// ShortcutRegistry: the key table's rows as key sequences, and the menu bar's Alt+letter openers.

#include "Menus/KeyTable.h"

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QKeyEvent;

namespace quarl {

class PlayerController;

// Every key sequence the player answers, each once: the key table's rows whose commands are built,
// then the menu bar's Alt+letter openers. The key monitor decides who gets a key (an open popup, a
// field, the viewer, an auxiliary window) and hands the rest here; a command runs through the
// action table, which checks the command's rules again. Made once per controller by the
// composition root.
class ShortcutRegistry : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QKeyCombination keys;
        // The command's name, or the opener's ("Alt+F").
        std::string path;
        // The action-table row it runs; empty for an opener.
        std::string command;
        // The key-table row; null for an opener.
        const KeyBinding* binding = nullptr;
        std::function<void()> opener;
    };

    explicit ShortcutRegistry(PlayerController& player, QObject* parent = nullptr);

    // Adds an opener for a menu of the menu bar (a sequence already taken is not added, and false
    // says so). Openers apply everywhere, also while typing.
    bool addOpener(QKeyCombination keys, std::string name, std::function<void()> open);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(QKeyCombination keys) const;
    // The sequence of a key event, keypad flag dropped and the keypad's Enter read as Return.
    static QKeyCombination keysOf(const QKeyEvent* event);
    // The sequence of a key-table row.
    static QKeyCombination keysOf(const KeyBinding& row);

    // Gives the key its row's command when the row applies at `where`; true when the key is
    // taken: a held key's repeat of a one-shot command is taken without running it again, a
    // command that cannot run now takes its key all the same unless its row passes when idle.
    bool dispatch(const QKeyEvent* event, KeyPlace where);
    // Whether `dispatch` would take this key now (so no other shortcut may).
    bool takes(const QKeyEvent* event, KeyPlace where) const;
    // A key came up: a scanning key ends its scan, whatever modifiers are held by then. A
    // repeat's release is not the key coming up.
    void release(const QKeyEvent* event);

private:
    void add(Entry entry);

    PlayerController& player_;
    std::vector<Entry> entries_;
};

} // namespace quarl
