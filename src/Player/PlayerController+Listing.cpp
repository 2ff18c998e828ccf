// Folder listing off the GUI thread: open and insert requests with folders are expanded on a
// worker and applied on the GUI thread in the order they were made, a large batch in chunks.
#include "Player/PlayerController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace quarl {

// One request waiting for its listing; `items` is filled on the GUI thread.
struct PlayerController::ListingJob {
    std::vector<Url> urls;
    std::optional<std::vector<MediaItem>> items;
    std::function<void(std::vector<Url>, std::vector<MediaItem>)> apply;
};

// A large batch on its way into the queue, a chunk per turn of the event loop.
struct PlayerController::ChunkedAppend {
    std::vector<MediaItem> items;
    size_t next = 0;
    size_t added = 0;
    std::string firstGiven;
    std::optional<std::string> firstAdded;
    std::function<void(std::optional<int>, size_t)> done;
};

namespace {

// Items appended per turn of the event loop: a few milliseconds of work on a loaded machine.
constexpr size_t appendChunk = 500;

bool namesFolder(const Url& url) {
    std::error_code ec;
    return url.isFileUrl() && std::filesystem::is_directory(url.path(), ec);
}

} // namespace

std::vector<MediaItem> PlayerController::listItems(const std::vector<Url>& urls) {
    std::vector<Url> files = expand(urls);
    std::vector<MediaItem> items;
    items.reserve(files.size());
    for (const Url& url : files) {
        items.emplace_back(url);
    }
    return items;
}

void PlayerController::enqueueListing(std::vector<Url> urls,
                                      std::function<void(std::vector<Url>, std::vector<MediaItem>)> apply) {
    // Plain files with nothing waiting: no folder walk, applied at once.
    if (!isListingFiles() && std::none_of(urls.begin(), urls.end(), namesFolder)) {
        std::vector<MediaItem> items = listItems(urls);
        apply(std::move(urls), std::move(items));
        return;
    }
    auto job = std::make_shared<ListingJob>();
    job->urls = urls;
    job->apply = std::move(apply);
    const bool wasListing = isListingFiles();
    listingJobs_.push_back(job);
    if (!wasListing) {
        emit listingFilesChanged();
    }
    // The worker lists the files and makes their items from its own copy of the URLs (a folder
    // of thousands of files costs the GUI thread only the append); the result comes back through the
    // application object, and is dropped when the controller is gone by then.
    QPointer<PlayerController> self(this);
    QThreadPool::globalInstance()->start([self, job, urls = std::move(urls)] {
        std::vector<MediaItem> items = listItems(urls);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, job, items = std::move(items)]() mutable {
                if (!self) {
                    return;
                }
                job->items = std::move(items);
                self->applyReadyListings();
            },
            Qt::QueuedConnection);
    });
}

void PlayerController::applyReadyListings() {
    // Requests apply in their order: a finished listing waits for the ones before it, and for a
    // batch still going into the queue.
    while (!chunkedAppend_ && !listingJobs_.empty() && listingJobs_.front()->items) {
        std::shared_ptr<ListingJob> job = listingJobs_.front();
        listingJobs_.erase(listingJobs_.begin());
        job->apply(std::move(job->urls), std::move(*job->items));
    }
    if (!isListingFiles()) {
        emit listingFilesChanged();
    }
}

void PlayerController::appendInChunks(std::vector<MediaItem> items,
                                      std::function<void(std::optional<int>, size_t)> done) {
    if (items.size() <= appendChunk) {
        const size_t before = queue_.items().size();
        const std::optional<int> start = queue_.append(items);
        const size_t added = queue_.items().size() - before;
        if (added != 0) {
            emit queueChanged();
        }
        done(start, added);
        return;
    }
    const bool wasListing = isListingFiles();
    auto batch = std::make_shared<ChunkedAppend>();
    batch->firstGiven = items.front().id();
    batch->items = std::move(items);
    batch->done = std::move(done);
    chunkedAppend_ = batch;
    if (!wasListing) {
        emit listingFilesChanged();
    }
    appendNextChunk();
}

void PlayerController::appendNextChunk() {
    const std::shared_ptr<ChunkedAppend> batch = chunkedAppend_;
    if (!batch) {
        return;
    }
    const size_t end = std::min(batch->next + appendChunk, batch->items.size());
    const std::vector<MediaItem> chunk(std::make_move_iterator(batch->items.begin() + static_cast<std::ptrdiff_t>(batch->next)),
                                       std::make_move_iterator(batch->items.begin() + static_cast<std::ptrdiff_t>(end)));
    batch->next = end;
    const size_t before = queue_.items().size();
    (void)queue_.append(chunk);
    const size_t added = queue_.items().size() - before;
    if (added != 0) {
        if (!batch->firstAdded) {
            batch->firstAdded = queue_.items()[before].id();
        }
        batch->added += added;
        emit queueChanged();
    }
    if (batch->next < batch->items.size()) {
        // Input, paint and timers get their turn before the next chunk.
        QTimer::singleShot(0, this, &PlayerController::appendNextChunk);
        return;
    }
    // All in: the first new item is found by its id, since the queue may have been edited between
    // chunks; with nothing new, the first given item.
    const std::string& wanted = batch->firstAdded ? *batch->firstAdded : batch->firstGiven;
    std::optional<int> start;
    for (size_t i = 0; i < queue_.items().size(); ++i) {
        if (queue_.items()[i].id() == wanted) {
            start = static_cast<int>(i);
            break;
        }
    }
    chunkedAppend_.reset();
    batch->done(start, batch->added);
    applyReadyListings();
}

} // namespace quarl
