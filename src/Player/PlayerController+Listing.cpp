// Folder listing off the GUI thread: open and insert requests with folders are expanded on a
// worker and applied on the GUI thread in the order they were made.
#include "Player/PlayerController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>

namespace quarl {

// One request waiting for its listing; `items` is filled on the GUI thread.
struct PlayerController::ListingJob {
    std::vector<Url> urls;
    std::optional<std::vector<MediaItem>> items;
    std::function<void(std::vector<Url>, std::vector<MediaItem>)> apply;
};

namespace {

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
    if (listingJobs_.empty() && std::none_of(urls.begin(), urls.end(), namesFolder)) {
        std::vector<MediaItem> items = listItems(urls);
        apply(std::move(urls), std::move(items));
        return;
    }
    auto job = std::make_shared<ListingJob>();
    job->urls = urls;
    job->apply = std::move(apply);
    listingJobs_.push_back(job);
    if (listingJobs_.size() == 1) {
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
    // Requests apply in their order: a finished listing waits for the ones before it.
    while (!listingJobs_.empty() && listingJobs_.front()->items) {
        std::shared_ptr<ListingJob> job = listingJobs_.front();
        listingJobs_.erase(listingJobs_.begin());
        if (listingJobs_.empty()) {
            emit listingFilesChanged();
        }
        job->apply(std::move(job->urls), std::move(*job->items));
    }
}

} // namespace quarl
