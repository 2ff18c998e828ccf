// Folder listing off the GUI thread: open and insert requests with folders are expanded on a
// worker and applied on the GUI thread in the order they were made, a large batch in chunks.
#include "Player/Queue/QueueControl.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Media/MediaFormats.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <utility>

namespace quarl {

// One request waiting for its listing; `items` is filled on the GUI thread.
struct QueueControl::ListingJob {
    std::vector<Url> urls;
    std::optional<std::vector<MediaItem>> items;
    std::function<void(std::vector<Url>, std::vector<MediaItem>)> apply;
};

// A large batch on its way into the queue, a chunk per turn of the event loop.
struct QueueControl::ChunkedAppend {
    std::vector<MediaItem> items;
    size_t next = 0;
    size_t added = 0;
    std::string firstGiven;
    std::optional<std::string> firstAdded;
    std::function<void(std::optional<int>, size_t)> done;
    // Called after the first chunk when it added items (see `appendInChunks`).
    std::function<void(int, size_t)> firstIn;
    size_t willAdd = 0;
};

namespace {

// Items appended per turn of the event loop: a few milliseconds of work on a loaded machine.
constexpr size_t appendChunk = 500;

bool isHidden(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

bool namesPlaylistFile(const Url& url) {
    return url.isFileUrl() &&
           MediaFormats::playlists().contains(MediaFormats::lowercasedName(url.pathExtension()));
}

// What a URL given to open names, from one status read of it.
enum class Named { nothing, folder, playableFile };

Named whatIsNamed(const Url& url) {
    if (!url.isFileUrl()) {
        return Named::nothing;
    }
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(url.path(), ec);
    if (ec || !std::filesystem::exists(status)) {
        return Named::nothing;
    }
    if (std::filesystem::is_directory(status)) {
        return Named::folder;
    }
    return MediaFormats::isPlayable(url) ? Named::playableFile : Named::nothing;
}

// The items of `urls` when none of them names a folder, each file looked at once: those that
// exist and play, in order (what `listItems` makes of them); none once a folder is met.
std::optional<std::vector<MediaItem>> plainFileItems(const std::vector<Url>& urls) {
    std::vector<MediaItem> items;
    items.reserve(urls.size());
    for (const Url& url : urls) {
        switch (whatIsNamed(url)) {
        case Named::folder:
            return std::nullopt;
        case Named::playableFile:
            items.emplace_back(url);
            break;
        case Named::nothing:
            break;
        }
    }
    return items;
}

} // namespace

std::vector<Url> QueueControl::expand(const std::vector<Url>& urls) {
    namespace fs = std::filesystem;
    std::vector<Url> result;
    for (const Url& url : urls) {
        const Named named = whatIsNamed(url);
        if (named == Named::playableFile) {
            result.push_back(url);
            continue;
        }
        if (named != Named::folder) {
            continue;
        }
        std::error_code ec;
        const fs::path path(url.path());
        // Links inside the folder are taken only when they name a file inside it; linked
        // folders are never entered, so a link cycle cannot make the walk loop.
        const fs::path root = fs::canonical(path, ec);
        if (ec) {
            continue;
        }
        const std::string rootPrefix = root.string() == "/" ? "/" : root.string() + "/";
        std::vector<std::string> block;
        fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
        if (ec) {
            continue;
        }
        for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
            if (ec) {
                break;
            }
            if (isHidden(it->path())) {
                if (it->is_directory(ec) && !it->is_symlink(ec)) {
                    it.disable_recursion_pending();
                }
                continue;
            }
            Url file = Url::fromFilePath(it->path().string());
            if (!MediaFormats::isPlayable(file)) {
                continue;
            }
            if (it->is_symlink(ec)) {
                const fs::path target = fs::canonical(it->path(), ec);
                if (ec || target.string().rfind(rootPrefix, 0) != 0 || !fs::is_regular_file(target, ec)) {
                    continue;
                }
            } else if (!it->is_regular_file(ec)) {
                continue;
            }
            block.push_back(it->path().string());
        }
        std::stable_sort(block.begin(), block.end(), [](const std::string& a, const std::string& b) {
            return text::naturalCompareCaseInsensitive(a, b) < 0;
        });
        for (const std::string& file : block) {
            result.push_back(Url::fromFilePath(file));
        }
    }
    return result;
}

std::vector<MediaItem> QueueControl::listItems(const std::vector<Url>& urls) {
    std::vector<MediaItem> items;
    std::vector<Url> run; // files and folders since the last playlist file
    const auto expandRun = [&] {
        for (const Url& url : expand(run)) {
            items.emplace_back(url);
        }
        run.clear();
    };
    for (const Url& url : urls) {
        if (!namesPlaylistFile(url)) {
            run.push_back(url);
            continue;
        }
        expandRun();
        if (std::optional<std::vector<MediaItem>> entries = playlistItems(url)) {
            std::move(entries->begin(), entries->end(), std::back_inserter(items));
        }
    }
    expandRun();
    return items;
}

void QueueControl::enqueueListing(std::vector<Url> urls,
                                  std::function<void(std::vector<Url>, std::vector<MediaItem>)> apply) {
    // Plain files with nothing waiting: no folder walk or playlist read, applied at once.
    if (!isListingFiles() && std::none_of(urls.begin(), urls.end(), namesPlaylistFile)) {
        if (std::optional<std::vector<MediaItem>> items = plainFileItems(urls)) {
            apply(std::move(urls), std::move(*items));
            return;
        }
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
    // application object, and is dropped when the queue concern is gone by then.
    QPointer<QueueControl> self(this);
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

void QueueControl::applyReadyListings() {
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

namespace {

// How many of `items` the chunks of `appendChunk` will add to a queue holding `queued`: an item
// is refused when its id was queued before its chunk, and repeats within one chunk are each added,
// as one append of the chunk adds them.
size_t chunkedAdditions(const std::vector<MediaItem>& queued, const std::vector<MediaItem>& items) {
    std::unordered_set<std::string> before;
    before.reserve(queued.size() + items.size());
    for (const MediaItem& item : queued) {
        before.insert(item.id());
    }
    size_t added = 0;
    std::vector<std::string> chunkIDs;
    for (size_t first = 0; first < items.size(); first += appendChunk) {
        const size_t end = std::min(first + appendChunk, items.size());
        chunkIDs.clear();
        for (size_t i = first; i < end; ++i) {
            std::string id = items[i].id();
            if (before.count(id) == 0) {
                ++added;
                chunkIDs.push_back(std::move(id));
            }
        }
        before.insert(std::make_move_iterator(chunkIDs.begin()), std::make_move_iterator(chunkIDs.end()));
    }
    return added;
}

} // namespace

void QueueControl::appendInChunks(std::vector<MediaItem> items,
                                  std::function<void(std::optional<int>, size_t)> done,
                                  std::function<void(int, size_t)> firstIn) {
    if (items.size() <= appendChunk) {
        const QueueModel::Appended appended = model_.append(items);
        done(appended.position, appended.added);
        return;
    }
    const bool wasListing = isListingFiles();
    auto batch = std::make_shared<ChunkedAppend>();
    batch->firstGiven = items.front().id();
    if (firstIn) {
        batch->firstIn = std::move(firstIn);
        batch->willAdd = chunkedAdditions(queue().items(), items);
    }
    batch->items = std::move(items);
    batch->done = std::move(done);
    chunkedAppend_ = batch;
    if (!wasListing) {
        emit listingFilesChanged();
    }
    appendNextChunk();
}

void QueueControl::appendNextChunk() {
    const std::shared_ptr<ChunkedAppend> batch = chunkedAppend_;
    if (!batch) {
        return;
    }
    const size_t end = std::min(batch->next + appendChunk, batch->items.size());
    const std::vector<MediaItem> chunk(
        std::make_move_iterator(batch->items.begin() + static_cast<std::ptrdiff_t>(batch->next)),
        std::make_move_iterator(batch->items.begin() + static_cast<std::ptrdiff_t>(end)));
    batch->next = end;
    const QueueModel::Appended appended = model_.append(chunk);
    if (!batch->firstAdded) {
        batch->firstAdded = appended.firstAddedId;
    }
    batch->added += appended.added;
    if (auto firstIn = std::exchange(batch->firstIn, nullptr); firstIn && appended.firstAddedId) {
        // Found by its id: a reaction to the chunk's change may have edited the queue already.
        const auto& items = queue().items();
        const auto found = std::find_if(items.begin(), items.end(), [&](const MediaItem& item) {
            return item.id() == *appended.firstAddedId;
        });
        if (found != items.end()) {
            firstIn(static_cast<int>(found - items.begin()), batch->willAdd);
        }
    }
    if (batch->next < batch->items.size()) {
        // Input, paint and timers get their turn before the next chunk.
        QTimer::singleShot(0, this, &QueueControl::appendNextChunk);
        return;
    }
    // All in: the first new item is found by its id, since the queue may have been edited between
    // chunks; with nothing new, the first given item.
    const std::string& wanted = batch->firstAdded ? *batch->firstAdded : batch->firstGiven;
    std::optional<int> start;
    for (size_t i = 0; i < queue().items().size(); ++i) {
        if (queue().items()[i].id() == wanted) {
            start = static_cast<int>(i);
            break;
        }
    }
    chunkedAppend_.reset();
    batch->done(start, batch->added);
    applyReadyListings();
}

} // namespace quarl
