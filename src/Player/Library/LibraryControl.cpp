// User playlists: showing, creating, renaming, deleting, filling, reordering and playing them, and
// the debounced save of the playlist document.
#include "Player/Library/LibraryControl.h"

#include "Player/Covers/CoverControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Saving/DocumentWriter.h"
#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "System/TestHooks/TestHooks.h"

#include <QPointer>

#include <chrono>

namespace quarl {

namespace {

// Turns the views' empty text into none, so an id can be compared with and stored in the optional
// fields of UserPlaylistState, where none is the "nothing chosen" value.
std::optional<std::string> idOrNone(const QString& id) {
    return id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
}

std::string count(size_t n) { return numtext::integer(static_cast<long long>(n)); }

// True, with a message, when the playlist document must stay as it is on disk (it could not be
// read, or not moved aside when damaged): an edit that could never be saved is not made at all.
// `createPlaylist` then returns "".
bool refusesEdit(bool mayOverwrite, HudControl& hud) {
    if (mayOverwrite) {
        return false;
    }
    hud.show("exclamationmark.triangle", "歌单文件读不了，这次不能修改歌单");
    return true;
}

} // namespace

LibraryControl::LibraryControl(CoverControl& covers, const QueueModel& queue, Clock& clock, HudControl& hud,
                               DocumentWriter& writer, DocumentPlaces places, PlaylistLibrary& library,
                               bool mayOverwrite, std::shared_ptr<CustomTags> customTags, bool customTagsMayOverwrite,
                               QObject* parent)
    : QObject(parent), covers_(covers), queue_(queue), clock_(clock), hud_(hud), writer_(writer),
      places_(std::move(places)),
      library_(library), mayOverwrite_(mayOverwrite), customTags_(std::move(customTags)),
      customTagsMayOverwrite_(customTagsMayOverwrite) {}

// The pending save is dropped here, not run. An owner that wants the last edits on disk has to
// call saveLibraryNow first; isLibrarySavePending tells whether any are waiting.
LibraryControl::~LibraryControl() {
    playlists_.saveWork.cancel();
}

// ---- Saving ----

void LibraryControl::scheduleLibrarySave() {
    // Each call restarts the delay, so a burst of edits ends in one write: changes at 0.0 s and
    // 0.3 s give a single save at about 0.7 s.
    playlists_.saveWork.cancel();
    // The timer's callback may outlive this object. QPointer turns null when the QObject is
    // destroyed, so the callback then does nothing.
    QPointer<LibraryControl> self(this);
    playlists_.saveWork = clock_.after(0.4, [self] {
        if (self) {
            self->saveLibraryNow();
        }
    });
}

void LibraryControl::saveLibraryNow() {
    // This write carries the changes the pending save was waiting for, so that save is no longer
    // needed. It matters when the call comes directly, as from deletePlaylist, and not from the
    // timer.
    cancelTask(playlists_.saveWork);
    if (!mayOverwrite_) { // logged once, when it was loaded
        return;
    }
    // A failed write leaves the library in memory as it is: the next change saves it again.
    QPointer<LibraryControl> self(this);
    // The library is encoded during this call, so the write holds its state as of now; a later
    // edit needs its own save. A failure is logged even when this object is gone by then, while
    // the HUD is reached only through the guarded `self`.
    writer_.write(places_.library, PlaylistLibraryStore::encode(library_), [self](WriteError error) {
        if (error != WriteError::none) {
            TestHooks::log(std::string("✗ 歌单保存失败：") + describe(error));
        }
        if (self) {
            self->hud_.noteSave(SavedDocument::playlists,
                                error == WriteError::none ? SaveOutcome::saved : SaveOutcome::failed);
        }
    });
}

// ---- Showing ----

std::optional<UserPlaylist> LibraryControl::viewingPlaylist() const {
    return playlists_.viewingID ? library_.list(*playlists_.viewingID) : std::nullopt;
}

void LibraryControl::viewPlaylist(const QString& text) {
    const std::optional<std::string> id = idOrNone(text);
    // Two none values are equal too, so asking for the queue while it is shown changes nothing and
    // leaves an open name field open.
    if (id == playlists_.viewingID) {
        return;
    }
    // The name field and the properties are closed before the shown id changes, so slots of
    // viewingPlaylistIDChanged no longer find a rename going on in the playlist being left.
    assign(playlists_.renamingID, std::optional<std::string>(), &LibraryControl::renamingPlaylistIDChanged);
    covers_.closeProperties();
    assign(playlists_.viewingID, id, &LibraryControl::viewingPlaylistIDChanged);
    if (const std::optional<UserPlaylist> shown = viewingPlaylist()) {
        // Only the first 30 items have their details requested here: a playlist of 200 asks for
        // rows 0 to 29, one of 12 for all its rows.
        for (size_t i = 0; i < shown->items.size() && i < 30; ++i) {
            covers_.ensureDetails(shown->items[i]);
        }
    }
}

// ---- Creating and renaming ----

std::string LibraryControl::createPlaylist(const std::optional<std::vector<MediaItem>>& items) {
    // Checked before anything is touched, so a refused call leaves the library, the shown playlist
    // and the name field as they were.
    if (refusesEdit(mayOverwrite_, hud_)) {
        return {};
    }
    // None and an empty vector differ: none takes the queue's items, while an empty vector makes
    // an empty playlist.
    const std::vector<MediaItem>& given = items ? *items : queue_.queue().items();
    const size_t givenCount = given.size();
    const std::string id = library_.create(std::nullopt, given, std::chrono::system_clock::now());
    emit libraryChanged();
    scheduleLibrarySave();
    // Has to come before renamingID is set, because viewPlaylist clears that field when the shown
    // id changes. In the other order the name field would close again at once.
    viewPlaylist(QString::fromStdString(id));
    // The new playlist's name field opens at once.
    assign(playlists_.renamingID, std::optional<std::string>(id), &LibraryControl::renamingPlaylistIDChanged);
    hud_.show("music.note.list", givenCount > 0 ? "新建歌单：" + count(givenCount) + " 首" : "新建了空歌单");
    return id;
}

QString LibraryControl::createPlaylistFromQueue() { return QString::fromStdString(createPlaylist(std::nullopt)); }

// Only opens the name field. The library stays as it is until commitRenamePlaylist, which is also
// where a read-only document is refused.
void LibraryControl::beginRenamePlaylist(const QString& id) {
    assign(playlists_.renamingID, std::optional<std::string>(id.toStdString()),
           &LibraryControl::renamingPlaylistIDChanged);
}

void LibraryControl::commitRenamePlaylist(const QString& id, const QString& name) {
    // The refusal is tested first, so rename does not run on a document that must not be edited.
    // The signal and the save follow only when rename returns true.
    if (!refusesEdit(mayOverwrite_, hud_) && library_.rename(id.toStdString(), name.toStdString())) {
        emit libraryChanged();
        scheduleLibrarySave();
    }
    // The field closes in every case, also after a refused or unsuccessful rename.
    cancelRenamePlaylist();
}

void LibraryControl::cancelRenamePlaylist() {
    assign(playlists_.renamingID, std::optional<std::string>(), &LibraryControl::renamingPlaylistIDChanged);
}

// ---- Deleting ----

void LibraryControl::requestDeletePlaylist(const QString& id) {
    // With an empty id the shown playlist is meant. If the queue is shown there is none either,
    // and the request ends at the next check.
    const std::optional<std::string> target = id.isEmpty() ? playlists_.viewingID : idOrNone(id);
    if (!target || !library_.index(*target)) {
        return;
    }
    assign(playlists_.asksDeleteID, target, &LibraryControl::asksDeletePlaylistChanged);
}

void LibraryControl::deletePlaylist(const QString& text) {
    if (refusesEdit(mayOverwrite_, hud_)) {
        // The confirmation is closed on refusal too, or it would stay open for a deletion that
        // cannot happen.
        dismissDeletePlaylist();
        return;
    }
    const std::string id = text.toStdString();
    // The name is read before the deletion because the closing message still needs it.
    const std::optional<UserPlaylist> found = library_.list(id);
    const std::string name = found ? found->name : std::string();
    // The view goes back to the queue while the playlist still exists, so viewingID does not name
    // a deleted one when libraryChanged is emitted.
    if (playlists_.viewingID == id) {
        viewPlaylist(QString());
    }
    if (library_.deletePlaylist(id)) {
        emit libraryChanged();
    }
    assign(playlists_.asksDeleteID, std::optional<std::string>(), &LibraryControl::asksDeletePlaylistChanged);
    // Deleting is written at once (and takes any pending edit with it). The media files stay.
    saveLibraryNow();
    hud_.show("trash", "已删除歌单「" + name + "」");
}

void LibraryControl::dismissDeletePlaylist() {
    assign(playlists_.asksDeleteID, std::optional<std::string>(), &LibraryControl::asksDeletePlaylistChanged);
}

// ---- Filling and reordering ----

void LibraryControl::addToPlaylist(const std::vector<MediaItem>& items, const std::string& id) {
    if (refusesEdit(mayOverwrite_, hud_)) {
        return;
    }
    // The result, not the size of `items`, decides the signal and the message: 0 says they were
    // already there, 1 names the playlist alone, and 3 adds the count.
    const int added = library_.add(items, id);
    if (added > 0) {
        emit libraryChanged();
    }
    scheduleLibrarySave();
    const std::optional<UserPlaylist> list = library_.list(id);
    const std::string name = list ? list->name : std::string();
    if (added == 0) {
        hud_.show("text.badge.plus", "「" + name + "」里已经有了");
    } else if (added == 1) {
        hud_.show("text.badge.plus", "已加入「" + name + "」");
    } else {
        hud_.show("text.badge.plus", "已加入「" + name + "」：" + count(static_cast<size_t>(added)) + " 首");
    }
}

void LibraryControl::removeFromPlaylist(int row, const QString& text) {
    if (refusesEdit(mayOverwrite_, hud_)) {
        return;
    }
    const std::string id = text.toStdString();
    // A copy from before the removal is compared with the playlist afterwards, so libraryChanged
    // is emitted only for a real difference. An unknown id gives no copy and no signal.
    const std::optional<UserPlaylist> before = library_.list(id);
    library_.remove(row, id);
    if (before && library_.list(id) != before) {
        emit libraryChanged();
    }
    scheduleLibrarySave();
}

void LibraryControl::movePlaylistRow(int from, int to, const QString& text) {
    if (refusesEdit(mayOverwrite_, hud_)) {
        return;
    }
    const std::string id = text.toStdString();
    // As in removeFromPlaylist, the comparison decides the signal: a move that leaves the rows in
    // the same order emits nothing.
    const std::optional<UserPlaylist> before = library_.list(id);
    library_.move(from, to, id);
    if (before && library_.list(id) != before) {
        emit libraryChanged();
    }
    scheduleLibrarySave();
}

// ---- Playing ----

void LibraryControl::playUserPlaylist(const QString& id, int row) {
    const std::optional<UserPlaylist> list = library_.list(id.toStdString());
    // Valid rows run from 0 to size - 1, so 12 items allow 0 to 11 and an empty playlist allows
    // none. The cast keeps the comparison signed.
    if (!list || row < 0 || row >= static_cast<int>(list->items.size())) {
        return;
    }
    // The queue becomes a copy of the playlist; repeat and shuffle stay as they are.
    emit playRequested(list->items, row);
    hud_.show("music.note.list", "播放歌单「" + list->name + "」");
    // Emitted after playRequested, so with directly connected slots the session save is asked for
    // once the queue has been replaced.
    emit saveRequested();
}

} // namespace quarl
