#pragma once
// QueueModel: the play queue and the edits made to it, each announced with `changed`.

#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "PlayerCore/Media/QueueSortKey.h"
#include "PlayerCore/Media/RepeatMode.h"

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

// Owns the queue every part of the player reads; it changes only through these commands, and
// `changed` follows each one that changed something (the rules are given per command). Whoever
// follows the announcement may edit the queue again, so an edit answers what it did in values
// taken before it announced.
class QueueModel : public QObject {
    Q_OBJECT

public:
    explicit QueueModel(QObject* parent = nullptr);

    QueueModel(const QueueModel&) = delete;
    QueueModel& operator=(const QueueModel&) = delete;

    const PlayQueue& queue() const { return queue_; }
    // Raised by every edit that may have added or removed items (not by moves, orderings, record
    // updates or the current item), so what is kept per queued item can be checked only then.
    uint64_t membersRevision() const { return membersRevision_; }
    // The current item, read in place (none without one), and whether it is a video.
    const MediaItem* current() const;
    bool currentIsVideo() const;

    // What an append did.
    struct Appended {
        // The first new item's row, or the first given item's when none was new; none for no items.
        std::optional<int> position;
        // How many items were new, and the id of the first of them.
        size_t added = 0;
        std::optional<std::string> firstAddedId;
    };

    // ---- Whole queue ----
    // A queue taken as it is (a resumed session's); announced.
    void restore(PlayQueue queue);
    // All items replaced, `startAt` (clamped) current; announced.
    void replace(std::vector<MediaItem> items, int startAt);

    // ---- Items ----
    // Appends the items not queued yet; announced when one was new.
    Appended append(const std::vector<MediaItem>& items);
    // Inserts the items at a row (older copies removed first); answers the row of the first one.
    // Announced.
    std::optional<int> insert(const std::vector<MediaItem>& items, int at);
    // Announced when the row was inside the queue; answers whether an item went.
    bool remove(int at);
    // Moves one item to a destination gap (0 to count); announced when the queue changed.
    void move(int from, int to);
    // Moves the item at `index` right behind the current one. Nothing happens, unannounced, without
    // a current item or for the current row or a row outside the queue; otherwise announced, even
    // when the item was next already. Answers whether it ran.
    bool moveAfterCurrent(int index);
    // The orderings of the items (the current item stays current); each announced.
    void sort(QueueSortKey key);
    void reverse();
    void scramble(uint64_t seed);
    // The queued item with this item's id takes its record; announced when that changed it.
    void update(const MediaItem& item);
    // Many records at once (see `PlayQueue::exchange`): items still equal to a pair's first record
    // take its second; announced once when any changed.
    void exchange(const std::vector<std::pair<MediaItem, MediaItem>>& records);

    // ---- Current item and play order ----
    // Makes a row inside the queue current; announced even when it was current already, since
    // choosing it again is news to whoever follows the current item.
    void select(int index);
    // Announced when the mode or the switch changed.
    void setRepeatMode(RepeatMode mode);
    void setShuffle(bool on);

signals:
    void changed();

private:
    PlayQueue queue_;
    uint64_t membersRevision_ = 0;
};

} // namespace quarl
