// DocumentWriter: the documents' serial writer and the hand-over of its outcomes.
#include "Player/Saving/DocumentWriter.h"

#include <QMetaObject>

namespace quarl {

DocumentWriter::DocumentWriter(WriteFunction write)
    : write_(write ? std::move(write) : WriteFunction(DocumentFile::write)) {}

// The queue's destructor runs the tasks still queued before its thread ends.
DocumentWriter::~DocumentWriter() = default;

void DocumentWriter::write(std::filesystem::path path, std::string bytes, Done done) {
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        auto [entry, added] = pending_.insert_or_assign(path, Pending{std::move(bytes), std::move(done)});
        (void)entry;
        // A task already waits for this document: it takes the newest bytes when it starts.
        queued = !added;
    }
    if (!queued) {
        queue_.async([this, path = std::move(path)] { writeNext(path); });
    }
}

void DocumentWriter::writeNext(const std::filesystem::path& path) {
    Pending next;
    {
        std::lock_guard lock(mutex_);
        const auto found = pending_.find(path);
        if (found == pending_.end()) {
            return;
        }
        next = std::move(found->second);
        pending_.erase(found);
    }
    const WriteError error = write_(path, next.bytes);
    {
        std::lock_guard lock(mutex_);
        outcomes_.emplace_back(std::move(next.done), error);
    }
    QMetaObject::invokeMethod(&receiver_, [this] { tellOutcomes(); }, Qt::QueuedConnection);
}

void DocumentWriter::waitForWrites() {
    queue_.sync([] {});
    tellOutcomes();
}

void DocumentWriter::tellOutcomes() {
    std::vector<std::pair<Done, WriteError>> ended;
    {
        std::lock_guard lock(mutex_);
        ended.swap(outcomes_);
    }
    for (auto& [done, error] : ended) {
        if (done) {
            done(error);
        }
    }
}

} // namespace quarl
