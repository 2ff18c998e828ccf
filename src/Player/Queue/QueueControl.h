#pragma once
// QueueControl: opening files, folders, addresses and playlist files into the queue, and the
// queue's edits (play next, insert, move, remove, clear, sort, locate).

#include "Engine/PlaybackEngine.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/PanelPort.h"
#include "Player/Queue/QueueItemReader.h"
#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "PlayerCore/Media/QueueSortKey.h"
#include "System/Time/DelayTask.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quarl {

class Clock;
class CoverControl;
class CustomTags;
class TransportControl;

// Owns the listing of folders off the GUI thread, the chunked append of large batches, the drop
// marker and the locate token. The queue itself is the queue model's, which every part of the
// player reads; this concern edits it through the model's commands, and the model announces each
// edit. Making an item current, playing and the look-ahead stay with the controller.
class QueueControl : public QObject {
    Q_OBJECT
    // A listing or a large append is under way.
    Q_PROPERTY(bool isListingFiles READ isListingFiles NOTIFY listingFilesChanged)
    // The row before which a drop into the playlist would insert (-1: no marker).
    Q_PROPERTY(int dropInsertIndex READ dropInsertRow NOTIFY dropInsertIndexChanged)
    // Raised by one whenever the playlist should scroll to the current row.
    Q_PROPERTY(int locateToken READ locateToken NOTIFY locateTokenChanged)

public:
    using SortKey = QueueSortKey;

    // `model` is the queue this concern edits; `transport` plays, stops and keeps the look-ahead;
    // `covers` reads the details of new items; `library` takes songs added to the shown playlist.
    // `engine` and `panels` (none: no prompt) outlive the queue concern. `tags` is the user's tag
    // book, over what the queued files are read to hold.
    QueueControl(QueueModel& model, TransportControl& transport, CoverControl& covers,
                 LibraryControl& library, Clock& clock, HudControl& hud, PlaybackEngine* engine,
                 PanelPort* panels, bool selfTest, std::shared_ptr<CustomTags> tags,
                 QObject* parent = nullptr);
    ~QueueControl() override;

    QueueControl(const QueueControl&) = delete;
    QueueControl& operator=(const QueueControl&) = delete;

    // ---- Opening (QueueControl+Open.cpp) ----
    // The local files of URLs that Qt hands over (a drop, a file dialog's answer), in order: each
    // file URL's path through `Url::fromLocalPath`; other URLs, and paths naming no file, are left out.
    static std::vector<Url> localFiles(const QList<QUrl>& urls);
    // Opens the local files of dropped or chosen URLs (`localFiles`), as `openListed`.
    Q_INVOKABLE void openUrls(const QList<QUrl>& urls, bool playNow);
    // Opens files, folders and playlist files (listed on a worker thread); requests are applied in
    // the order they came. A playlist file given alone becomes the queue; among other URLs its
    // entries are opened in its place.
    void openListed(const std::vector<Url>& urls, bool playNow);
    void openRemote(const Url& url, bool playNow);
    // A playlist file (M3U, M3U8, PLS) becomes the queue and plays from its first entry.
    void loadPlaylist(const Url& url);
    // An open panel is wanted: the application shows it and answers through openUrls.
    Q_INVOKABLE void presentOpenPanel(bool folders);
    Q_INVOKABLE void presentSubtitlePanel();
    // A subtitle file chosen in the subtitle panel (or answered by the self-test): added and
    // selected; `rereadTracks` re-reads the track list 0.15 s later.
    void loadSubtitleFile(const Url& url, bool rereadTracks);
    // The add-songs panel: the chosen files go to the end of the queue.
    Q_INVOKABLE void addSongs(bool folders);
    Q_INVOKABLE void openURLPrompt();
    // Adds chosen songs (or folders) to the shown playlist, or to the queue when none is shown.
    Q_INVOKABLE void addSongsToViewedPlaylist(bool folders);
    // Whether the last add-songs panel was cancelled or returned nothing (read by the self-test).
    bool lastAddCancelled() const { return lastAddCancelled_; }

    // ---- Listing (QueueControl+Listing.cpp) ----
    // The playable files of `urls`, folders expanded in natural order; safe on any thread.
    static std::vector<Url> expand(const std::vector<Url>& urls);
    // The queue items for the playable files of `urls`, in order: folders expanded, playlist files
    // replaced by their playable entries; safe on any thread.
    static std::vector<MediaItem> listItems(const std::vector<Url>& urls);
    // The items of a playlist file's playable entries (its files first, then its network
    // addresses), or none when the file cannot be read; safe on any thread.
    static std::optional<std::vector<MediaItem>> playlistItems(const Url& url);
    bool isListingFiles() const { return !listingJobs_.empty() || chunkedAppend_ != nullptr; }

    // ---- Queue edits (QueueControl+Edit.cpp) ----
    // The `…Item` forms find their row by the item's id when they run; the row forms act on the
    // row given when they run.
    void remove(int index);
    Q_INVOKABLE void removeItem(const QString& itemId);
    Q_INVOKABLE void removeCurrent();
    void move(const std::vector<int>& indexes, int to);
    void moveItem(int from, int to);
    void playNext(int index);
    Q_INVOKABLE void playNextItem(const QString& itemId);
    void insert(const std::vector<Url>& urls, int row);
    // `insert` with folders listed on a worker thread, in order with the other listed requests.
    void insertListed(const std::vector<Url>& urls, int row);
    // Empties the queue and stops; `showsHUD` also says so.
    Q_INVOKABLE void clearQueue(bool showsHUD);
    // The queue becomes `items` and plays from `row` (a user playlist played).
    void playAsQueue(const std::vector<MediaItem>& items, int row);
    void sortQueue(SortKey key);
    Q_INVOKABLE void locateCurrent();
    void setDropInsert(std::optional<int> row);
    const std::optional<int>& dropInsertIndex() const { return dropInsertIndex_; }
    int dropInsertRow() const { return dropInsertIndex_.value_or(-1); }
    int locateToken() const { return locateToken_; }
    // The row of the queue item with this id, or none.
    std::optional<int> rowOf(const QString& itemId) const;
    // Holds the background reads of the queued files (and their results) while `held` (the
    // carousel moves).
    void holdReads(bool held);

    // One dropped item: delivers its local file, or nothing, exactly once, from any thread.
    using URLProvider = std::function<void(std::function<void(std::optional<Url>)> deliver)>;
    // Loads all providers at once; `done` runs on the GUI thread with the delivered files in the
    // providers' order, after the last delivery (or on the next turn of the event loop).
    static void loadFileURLs(std::vector<URLProvider> providers, QObject* context,
                             std::function<void(std::vector<Url>)> done);

    // ---- Playlist files (QueueControl+PlaylistFiles.cpp) ----
    // The queue saved as M3U8, and a chosen playlist file loaded.
    Q_INVOKABLE void savePlaylistPanel();
    Q_INVOKABLE void loadPlaylistPanel();

signals:
    void openPanelRequested(bool folders);
    void subtitlePanelRequested();
    void listingFilesChanged();
    void dropInsertIndexChanged();
    void locateTokenChanged();
    // What the session holds changed (the queue).
    void saveRequested();
    // The rows were edited: a view with a card per row takes the new count, and glides back to the
    // current card when `steers`.
    void rowsEdited(bool steers);
    // New items came into the queue (the model has announced them): the rows follow as for
    // `rowsEdited`, `detailsFirst` (the first of them) have their details read; then `start` plays
    // from `from`, or without a start the look-ahead follows the queue.
    void itemsArrived(const std::vector<quarl::MediaItem>& detailsFirst, std::optional<int> start,
                      std::optional<double> from, bool steers);
    // Files and addresses opened by hand: the recent list takes them.
    void recentOpened(const std::vector<quarl::Url>& urls);
    // The playlist is about to scroll to the current row: the current item should be in view
    // (the playlist's tab instead of the equalizer's, the carousel on its card).
    void locatingCurrent();

private:
    struct ListingJob;
    // A large batch on its way into the queue, a chunk per turn of the event loop.
    struct ChunkedAppend;

    // New items whose details (cover included) are read as they come in; the playlist reads the
    // others' as their rows are shown. Every queued file's tags and length are read meanwhile.
    static constexpr size_t detailsAhead = 24;

    void addSubtitleFile(const Url& url);
    void openExpanded(const std::vector<Url>& urls, std::vector<MediaItem> items, bool playNow);
    void insertExpanded(const std::vector<Url>& urls, std::vector<MediaItem> items, int row);
    void enqueueListing(std::vector<Url> urls,
                        std::function<void(std::vector<Url>, std::vector<MediaItem>)> apply);
    void applyReadyListings();
    // Appends a large batch to the queue a chunk per turn of the event loop (listed requests after
    // it wait); `done` then gets the position of the first new item, or of the first given one
    // when all were queued already, and how many were added. `firstIn`, when given, is called as
    // soon as the first chunk is in, when that chunk added items: with the position of its first
    // new item and how many the whole batch adds (counted as the chunks will find them), so that
    // playback need not wait for the rest of the batch; `done` still follows at the end.
    void appendInChunks(std::vector<MediaItem> items, std::function<void(std::optional<int>, size_t)> done,
                        std::function<void(int, size_t)> firstIn = {});
    void appendNextChunk();
    void setDropInsertIndex(std::optional<int> row);
    // After new items came into the queue: `itemsArrived` with the first `detailsAhead` of `items`.
    void settleNewItems(const std::vector<MediaItem>& items, std::optional<int> start,
                        std::optional<double> from, bool steers);
    const PlayQueue& queue() const { return model_.queue(); }

    QueueModel& model_;
    TransportControl& transport_;
    CoverControl& covers_;
    LibraryControl& library_;
    Clock& clock_;
    HudControl& hud_;
    PlaybackEngine* engine_;
    PanelPort* panels_;
    bool selfTest_;

    QueueItemReader itemReader_;
    std::vector<std::shared_ptr<ListingJob>> listingJobs_;
    std::shared_ptr<ChunkedAppend> chunkedAppend_;
    std::optional<int> dropInsertIndex_;
    DelayTask dropClearWork_;
    int locateToken_ = 0;
    bool lastAddCancelled_ = false;
};

} // namespace quarl
