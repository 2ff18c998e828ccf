// QueueItemReader: the queue's files read a few at a time on the worker pool, their records
// brought into the queue in batches.
#include "Player/Queue/QueueItemReader.h"

#include "Media/MetadataReader.h"
#include "Player/Queue/QueueModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quarl {

namespace {

// Files one worker task reads: a few dozen milliseconds of work, so the pool, a quit and a removal
// wait on little.
constexpr size_t filesPerTask = 8;

bool lengthKnown(const MediaItem& item) {
    return item.duration && std::isfinite(*item.duration) && *item.duration > 0;
}

} // namespace

struct QueueItemReader::Task {
    // The queue's records as they were taken, and their ids.
    std::vector<MediaItem> items;
    std::vector<std::string> ids;
    // Set on the GUI thread for an item that left the queue; the worker then skips its file.
    std::unique_ptr<std::atomic<bool>[]> gone;
};

QueueItemReader::QueueItemReader(QueueModel& model, std::shared_ptr<CustomTags> tags, ReadElsewhere readElsewhere,
                                 QObject* parent)
    : QObject(parent), model_(model), tags_(std::move(tags)), readElsewhere_(std::move(readElsewhere)) {
    connect(&model_, &QueueModel::changed, this, &QueueItemReader::queueChanged);
    // The application's end waits for the pool's work: a task under way stops at its next file.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [stopped = stopped_] { stopped->store(true); });
    }
    queueChanged();
}

QueueItemReader::~QueueItemReader() {
    stopped_->store(true);
}

void QueueItemReader::setHeld(bool held) {
    if (held_ == held) {
        return;
    }
    held_ = held;
    if (!held_) {
        applyReady();
        startNext();
    }
}

size_t QueueItemReader::batchSize() const {
    return std::clamp<size_t>(model_.queue().items().size() / 50, 16, 500);
}

bool QueueItemReader::needsRead(const MediaItem& item) const {
    return item.url.isFileUrl() && !lengthKnown(item);
}

void QueueItemReader::queueChanged() {
    if (model_.membersRevision() != seenMembers_) {
        seenMembers_ = model_.membersRevision();
        // Who is queued now: what left is no longer read, what came is read in its turn.
        const std::vector<MediaItem>& items = model_.queue().items();
        std::unordered_set<std::string> queued;
        queued.reserve(items.size());
        std::vector<std::pair<MediaItem, std::string>> fresh;
        for (const MediaItem& item : items) {
            std::string id = item.id();
            if (!queued.insert(id).second) {
                continue;
            }
            if (needsRead(item) && tried_.count(id) == 0) {
                fresh.emplace_back(item, std::move(id));
            }
        }
        for (auto it = tried_.begin(); it != tried_.end();) {
            it = queued.count(*it) != 0 ? std::next(it) : tried_.erase(it);
        }
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [&](const auto& entry) { return queued.count(entry.second) == 0; }),
                       pending_.end());
        ready_.erase(std::remove_if(ready_.begin(), ready_.end(),
                                    [&](const auto& record) { return queued.count(record.first.id()) == 0; }),
                     ready_.end());
        if (task_) {
            for (size_t i = 0; i < task_->ids.size(); ++i) {
                if (queued.count(task_->ids[i]) == 0) {
                    task_->gone[i].store(true);
                }
            }
        }
        for (auto& entry : fresh) {
            tried_.insert(entry.second);
            pending_.push_back(std::move(entry));
        }
    }
    startNext();
}

void QueueItemReader::startNext() {
    if (task_ || held_ || stopped_->load()) {
        return;
    }
    auto task = std::make_shared<Task>();
    while (!pending_.empty() && task->items.size() < filesPerTask) {
        auto entry = std::move(pending_.front());
        pending_.pop_front();
        // Read by the cover concern meanwhile (a row shown, the current item): its read counts.
        if (readElsewhere_ && readElsewhere_(entry.first)) {
            continue;
        }
        task->items.push_back(std::move(entry.first));
        task->ids.push_back(std::move(entry.second));
    }
    if (task->items.empty()) {
        applyReady();
        return;
    }
    task->gone = std::make_unique<std::atomic<bool>[]>(task->items.size());
    task_ = task;
    QPointer<QueueItemReader> self(this);
    QThreadPool::globalInstance()->start([self, task, tags = tags_, stopped = stopped_] {
        std::vector<std::optional<MediaItem>> read(task->items.size());
        for (size_t i = 0; i < task->items.size() && !stopped->load(); ++i) {
            if (!task->gone[i].load()) {
                read[i] = MetadataReader::readItem(task->items[i], *tags);
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, task, read = std::move(read)]() mutable {
                if (self) {
                    self->taskDone(task, std::move(read));
                }
            },
            Qt::QueuedConnection);
    });
}

void QueueItemReader::taskDone(const std::shared_ptr<Task>& task, std::vector<std::optional<MediaItem>> read) {
    if (task_ != task) {
        return;
    }
    task_.reset();
    for (size_t i = 0; i < task->items.size(); ++i) {
        // An item marked gone after its file was read is dropped here.
        if (read[i] && !task->gone[i].load()) {
            ready_.emplace_back(std::move(task->items[i]), std::move(*read[i]));
        }
    }
    if (ready_.size() >= batchSize() || pending_.empty()) {
        applyReady();
    }
    startNext();
}

void QueueItemReader::applyReady() {
    if (held_ || ready_.empty()) {
        return;
    }
    const std::vector<std::pair<MediaItem, MediaItem>> batch = std::exchange(ready_, {});
    const uint64_t before = model_.queue().itemsRevision();
    model_.exchange(batch);

    if (model_.queue().itemsRevision() != before) {
        emit itemsRead();
    }
}

} // namespace quarl
