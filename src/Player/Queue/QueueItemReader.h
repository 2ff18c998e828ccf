#pragma once
// QueueItemReader: reads the tags and length of every queued file in the background, so the
// queue's total time and its rows are right before the rows are ever shown.

#include "PlayerCore/Media/MediaItem.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <deque>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quarl {

class CustomTags;
class QueueModel;

// Follows the queue model: every queued local file whose length is not known is read once on the
// worker pool (one small task at a time, so first audio, cover renders and an exit never wait on a
// long queue), and what was read reaches the queue in batches, one model edit for many items. A
// read whose item left the queue is skipped or dropped; the items the cover concern reads itself
// (`readElsewhere`) are left to it, since its full read is the one that counts for them.
class QueueItemReader : public QObject {
    Q_OBJECT

public:
    // Whether the item's file is read (or being read) by someone else, whose read wins.
    using ReadElsewhere = std::function<bool(const MediaItem&)>;

    // `tags` is the user's tag book, shared with the worker tasks; `model` outlives the reader.
    QueueItemReader(QueueModel& model, std::shared_ptr<CustomTags> tags, ReadElsewhere readElsewhere,
                    QObject* parent = nullptr);
    ~QueueItemReader() override;

    QueueItemReader(const QueueItemReader&) = delete;
    QueueItemReader& operator=(const QueueItemReader&) = delete;

    // While held (the carousel moves) no read starts and nothing read reaches the queue; both
    // resume when released.
    void setHeld(bool held);

signals:
    // Items read reached the queue (the session holds them).
    void itemsRead();

private:
    // The files one worker task reads, with a mark per file for one that left the queue.
    struct Task;

    void queueChanged();
    void startNext();
    void taskDone(const std::shared_ptr<Task>& task, std::vector<std::optional<MediaItem>> read);
    void applyReady();
    bool needsRead(const MediaItem& item) const;
    // How many read items make one edit of the queue: more for a longer queue, whose every edit
    // costs its followers more.
    size_t batchSize() const;

    QueueModel& model_;
    std::shared_ptr<CustomTags> tags_;
    ReadElsewhere readElsewhere_;
    // Ids of queued items read, being read or waiting for it; an item that leaves the queue
    // leaves them too.
    std::unordered_set<std::string> tried_;
    // The queue's records waiting for a read, with their ids, in queue order.
    std::deque<std::pair<MediaItem, std::string>> pending_;
    std::shared_ptr<Task> task_;
    // Each record as it was taken and as it was read, waiting for the next batch.
    std::vector<std::pair<MediaItem, MediaItem>> ready_;
    // The queue's members as last looked at (`QueueModel::membersRevision`).
    std::optional<uint64_t> seenMembers_;
    // Set when the reader ends or the application quits: a running task stops at its next file.
    std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
    bool held_ = false;
};

} // namespace quarl
