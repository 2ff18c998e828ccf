#pragma once
// ShortcutRegistry: the one list of the player's active key sequences, made from the menu bar.

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QKeyEvent;

namespace quarl {

class PlayerController;

// Every key sequence the player answers, each once: first the items of the application menu and
// the nine menus of the menu bar in their order, then the action-table rows that no menu shows
// (stop, jump to time, the volume keys…), then the menu bar's Alt+letter openers. When two places
// name one sequence the first one keeps it. The key monitor dispatches key presses through it; a
// command runs through the action table, which checks the command's rules again.
class ShortcutRegistry : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QKeyCombination keys;
        // The title path of the item ("播放 ▸ 下一首"), or the command's name outside the menus.
        std::string path;
        // The action-table row it runs; empty for an opener.
        std::string command;
        bool repeats = false;
        std::function<void()> opener;
    };

    // The registry of this controller (made on first use, a child of the controller).
    static ShortcutRegistry& of(PlayerController& player);

    explicit ShortcutRegistry(PlayerController& player);

    // Lists the sequences again from the menus of this moment.
    void rebuild();
    // Adds an opener for a menu of the menu bar (kept over rebuilds; a sequence already taken is
    // not added, and false says so).
    bool addOpener(QKeyCombination keys, std::string name, std::function<void()> open);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* find(QKeyCombination keys) const;
    // The sequence of a key event, keypad flag dropped.
    static QKeyCombination keysOf(const QKeyEvent* event);
    // Runs the entry of this event's sequence; true when the registry has the sequence (a held
    // key's repeat of a one-shot command is taken without running it again).
    bool dispatch(const QKeyEvent* event);

private:
    void add(Entry entry);

    PlayerController& player_;
    std::vector<Entry> entries_;
    std::vector<Entry> openers_;
};

} // namespace quarl
