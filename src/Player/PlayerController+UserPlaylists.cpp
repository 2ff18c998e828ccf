// User playlists on the controller: showing, creating, renaming, deleting, filling, reordering
// and playing them, and the debounced save of the playlist document.
#include "Player/PlayerController.h"

#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "System/TestHooks/TestHooks.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace quarl {

namespace {

// The views pass an empty string for no playlist; here it becomes nullopt, which viewPlaylist
// takes as showing none and requestDeletePlaylist as the one being viewed.
std::optional<std::string> idOrNone(const QString& id) {
    return id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
}

std::string count(size_t n) { return numtext::integer(static_cast<long long>(n)); }

} // namespace

// ---- Saving ----

void PlayerController::scheduleLibrarySave() {
    // Each call restarts the 0.4 s wait, so a burst of edits ends in one write: changes at 0 s and
    // 0.3 s are saved together at about 0.7 s.
    playlists_.saveWork.cancel();
    // The delayed task may outlive the controller; the QPointer is null by then and the save is
    // skipped.
    QPointer<PlayerController> self(this);
    playlists_.saveWork = after(0.4, [self] {
        if (self) {
            self->saveLibraryNow();
        }
    });
}

void PlayerController::saveLibraryNow() {
    // This write covers the whole library, so a save still waiting would only repeat it.
    cancelTask(playlists_.saveWork);
    if (!libraryMayOverwrite_) { // logged once, when it was loaded
        return;
    }
    // A failed write leaves the library in memory as it is: the next change saves it again.
    if (const WriteError error = PlaylistLibraryStore::save(library_, places_.library); error != WriteError::none) {
        TestHooks::log(std::string("✗ 歌单保存失败：") + describe(error));
    }
}

// ---- Showing ----

std::optional<UserPlaylist> PlayerController::viewingPlaylist() const {
    return playlists_.viewingID ? library_.list(*playlists_.viewingID) : std::nullopt;
}

void PlayerController::viewPlaylist(const std::optional<std::string>& id) {
    // Showing the same playlist again returns early, which keeps an open name field and the
    // properties card as they are.
    if (id == playlists_.viewingID) {
        return;
    }
    // Switching ends a rename in progress, so a caller that wants the name field open must set
    // renamingID after this method, as createPlaylist does.
    assign(playlists_.renamingID, std::optional<std::string>(), &PlayerController::renamingPlaylistIDChanged);
    closeProperties();
    assign(playlists_.viewingID, id, &PlayerController::viewingPlaylistIDChanged);
    if (const std::optional<UserPlaylist> shown = viewingPlaylist()) {
        // Details are requested up front for the first 30 items at most: a list of 100 asks for
        // rows 0 to 29.
        for (size_t i = 0; i < shown->items.size() && i < 30; ++i) {
            ensureDetails(shown->items[i]);
        }
    }
}

// ---- Creating and renaming ----

std::string PlayerController::createPlaylist(const std::optional<std::vector<MediaItem>>& items) {
    // No value means the queue's items. An empty vector is a value, so it makes an empty playlist
    // even when the queue has songs.
    const std::vector<MediaItem>& given = items ? *items : queue_.items();
    const size_t givenCount = given.size();
    const std::string id = library_.create(std::nullopt, given, std::chrono::system_clock::now());
    emit libraryChanged();
    scheduleLibrarySave();
    // This comes before renamingID is set below, because viewPlaylist clears that field.
    viewPlaylist(id);
    // The new playlist's name field opens at once.
    assign(playlists_.renamingID, std::optional<std::string>(id), &PlayerController::renamingPlaylistIDChanged);
    hud_->show("music.note.list", givenCount > 0 ? "新建歌单：" + count(givenCount) + " 首" : "新建了空歌单");
    return id;
}

void PlayerController::beginRenamePlaylist(const std::string& id) {
    assign(playlists_.renamingID, std::optional<std::string>(id), &PlayerController::renamingPlaylistIDChanged);
}

// When the library refuses the name, nothing is announced or saved, but the name field closes in
// either case.
void PlayerController::commitRenamePlaylist(const std::string& id, const std::string& name) {
    if (library_.rename(id, name)) {
        emit libraryChanged();
        scheduleLibrarySave();
    }
    cancelRenamePlaylist();
}

void PlayerController::cancelRenamePlaylist() {
    assign(playlists_.renamingID, std::optional<std::string>(), &PlayerController::renamingPlaylistIDChanged);
}

// ---- Deleting ----

void PlayerController::requestDeletePlaylist(const std::optional<std::string>& id) {
    // Without an id the viewed playlist is meant. Only the question is recorded here; the playlist
    // is removed when confirmDeletePlaylist calls deletePlaylist.
    const std::optional<std::string> target = id ? id : playlists_.viewingID;
    if (!target || !library_.index(*target)) {
        return;
    }
    assign(playlists_.asksDeleteID, target, &PlayerController::asksDeletePlaylistChanged);
}

void PlayerController::deletePlaylist(const std::string& id) {
    // The name is copied first, since the message at the end needs it after the playlist is gone.
    const std::optional<UserPlaylist> found = library_.list(id);
    const std::string name = found ? found->name : std::string();
    // The view lets go of the playlist while it still exists, so viewingID does not name a deleted
    // one when libraryChanged goes out.
    if (playlists_.viewingID == id) {
        viewPlaylist(std::nullopt);
    }
    if (library_.deletePlaylist(id)) {
        emit libraryChanged();
    }
    assign(playlists_.asksDeleteID, std::optional<std::string>(), &PlayerController::asksDeletePlaylistChanged);
    // Deleting is written at once (and takes any pending edit with it). The media files stay.
    saveLibraryNow();
    hud_->show("trash", "已删除歌单「" + name + "」");
}

// ---- Filling and reordering ----

void PlayerController::addToPlaylist(const std::vector<MediaItem>& items, const std::string& id) {
    const int added = library_.add(items, id);
    if (added > 0) {
        emit libraryChanged();
    }
    scheduleLibrarySave();
    const std::optional<UserPlaylist> list = library_.list(id);
    const std::string name = list ? list->name : std::string();
    if (added == 0) {
        hud_->show("text.badge.plus", "「" + name + "」里已经有了");
    } else if (added == 1) {
        hud_->show("text.badge.plus", "已加入「" + name + "」");
    } else {
        hud_->show("text.badge.plus", "已加入「" + name + "」：" + count(static_cast<size_t>(added)) + " 首");
    }
}

void PlayerController::removeFromPlaylist(int row, const std::string& id) {
    // The copy taken before the removal is compared with the list afterwards, so libraryChanged
    // goes out only for a real change. An unknown id gives no copy and no signal.
    const std::optional<UserPlaylist> before = library_.list(id);
    library_.remove(row, id);
    if (before && library_.list(id) != before) {
        emit libraryChanged();
    }
    scheduleLibrarySave();
}

void PlayerController::movePlaylistRows(const std::set<int>& rows, int to, const std::string& id) {
    // An empty set has no first row to read, so it must return before begin() is dereferenced
    // below.
    if (rows.empty()) {
        return;
    }
    const std::optional<UserPlaylist> before = library_.list(id);
    library_.move(*rows.begin(), to, id);
    if (before && library_.list(id) != before) {
        emit libraryChanged();
    }
    scheduleLibrarySave();
}

// ---- Playing ----

void PlayerController::playUserPlaylist(const std::string& id, int row) {
    // This is a copy, and the row is checked against it before the engine is stopped, so a bad id
    // or row leaves the current playback alone.
    const std::optional<UserPlaylist> list = library_.list(id);
    if (!list || row < 0 || row >= static_cast<int>(list->items.size())) {
        return;
    }
    // The queue becomes a copy of the playlist; repeat and shuffle stay as they are.
    if (engine_) {
        // The old item stops before the queue it belongs to is replaced.
        engine_->command({mpv::command::stop});
    }
    queue_.replace(list->items, row);
    emit queueChanged();
    syncCarouselCount();
    for (size_t i = 0; i < list->items.size() && i < 24; ++i) {
        ensureDetails(list->items[i]);
    }
    // The explicit 0.0 matters: without a start, makeCurrent would look up the item's saved resume
    // position.
    play(row, 0.0);
    hud_->show("music.note.list", "播放歌单「" + list->name + "」");
    scheduleSave();
}

void PlayerController::addSongsToViewedPlaylist(bool folders) {
    const std::optional<std::string> id = playlists_.viewingID;
    // With no playlist shown, or one no longer in the library, the songs go the ordinary way
    // through addSongs.
    if (!id || !library_.index(*id)) {
        addSongs(folders);
        return;
    }
    PanelPort::OpenRequest request;
    request.folders = folders;
    request.multiple = true;
    request.button = "加入歌单";
    // A missing panel port and a panel closed without a choice both end in the return below.
    std::optional<std::vector<Url>> chosen = env_.panels ? env_.panels->chooseFiles(request) : std::nullopt;
    if (!chosen || chosen->empty()) {
        return;
    }
    // Folders are listed on a worker, in order with the other listed requests; the playlist the
    // songs were chosen for takes them even when another one is shown by then.
    QPointer<PlayerController> self(this);
    enqueueListing(*chosen, [self, id = *id](std::vector<Url>, std::vector<MediaItem> items) {
        if (!self || items.empty()) {
            return;
        }
        const std::optional<UserPlaylist> shown = self->library_.list(id);
        // The old length is the index where the added items begin. With 10 songs before and 50
        // added, details are requested for rows 10 to 33; if none were added, the loop does not
        // run.
        const size_t before = shown ? shown->items.size() : 0;
        self->addToPlaylist(items, id);
        // The list is read again because the first copy was taken before the items were added.
        const std::optional<UserPlaylist> after = self->library_.list(id);
        if (!after) {
            return;
        }
        for (size_t i = before; i < after->items.size() && i < before + 24; ++i) {
            self->ensureDetails(after->items[i]);
        }
    });
}

// ---- The same commands for the views ----

void PlayerController::viewPlaylistByID(const QString& id) { viewPlaylist(idOrNone(id)); }

// Passing nullopt makes createPlaylist take the queue's items.
QString PlayerController::createPlaylistFromQueue() { return QString::fromStdString(createPlaylist(std::nullopt)); }

void PlayerController::beginRenamePlaylistByID(const QString& id) { beginRenamePlaylist(id.toStdString()); }

void PlayerController::commitRenamePlaylistByID(const QString& id, const QString& name) {
    commitRenamePlaylist(id.toStdString(), name.toStdString());
}

void PlayerController::requestDeletePlaylistByID(const QString& id) { requestDeletePlaylist(idOrNone(id)); }

void PlayerController::confirmDeletePlaylist(const QString& id) { deletePlaylist(id.toStdString()); }

// Only the question is withdrawn and the library is untouched; deletePlaylist clears the same
// field itself after a confirmed deletion.
void PlayerController::dismissDeletePlaylist() {
    assign(playlists_.asksDeleteID, std::optional<std::string>(), &PlayerController::asksDeletePlaylistChanged);
}

void PlayerController::removeFromPlaylistByID(int row, const QString& id) { removeFromPlaylist(row, id.toStdString()); }

void PlayerController::movePlaylistRow(int from, int to, const QString& id) {
    movePlaylistRows({from}, to, id.toStdString());
}

void PlayerController::playUserPlaylistByID(const QString& id, int row) { playUserPlaylist(id.toStdString(), row); }

} // namespace quarl
