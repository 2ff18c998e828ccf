// Saving the session (and with it the play history), and the resume positions.
#include "Player/PlayerController.h"

#include "PlayerCore/Documents/ResumeBook.h"
#include "PlayerCore/Documents/SessionStore.h"

#include <QPointer>
#include <QtDebug>

#include <chrono>
#include <utility>
#include <sys/stat.h>

namespace quarl {

void PlayerController::scheduleSave() {
    saveWork_.cancel();
    QPointer<PlayerController> self(this);
    saveWork_ = after(1.0, [self] {
        if (self) {
            self->saveNow();
        }
    });
}

void PlayerController::saveNow() {
    cancelTask(saveWork_);
    if (!queue().items().empty()) {
        userModifiedQueueInSession_ = true;
        savedQueueSnapshot_.reset();
    }
    // User playlists: an edit still waiting for its delayed save is written now, so a quit right
    // after it keeps it.
    if (library_->isLibrarySavePending()) {
        library_->saveLibraryNow();
    }
    if (!sessionMayOverwrite_) { // logged once, when it was loaded
        history_->saveHistoryNow();
        return;
    }
    if (!userModifiedQueueInSession_ && queue().items().empty() && savedQueueSnapshot_) {
        // A fresh start left untouched writes the previous run's queue back.
        PlayQueue snapshot = *savedQueueSnapshot_;
        snapshot.setRepeatMode(queue().repeatMode());
        snapshot.setShuffle(queue().shuffle());
        session_.queue = std::move(snapshot);
    } else {
        session_.queue = queue();
    }
    session_.volume = volume_;
    session_.muted = muted_;
    session_.eq = audio_->eq();
    session_.customPresets = audio_->customPresets();
    session_.lastPosition = std::isfinite(position_) ? position_ : 0.0;
    // A failed write is reported in the log; the next change saves again.
    const WriteError error = SessionStore::save(session_, places_.session);
    // The queue itself lives in the queue model: the copy made for the write is not kept (megabytes
    // for a long queue).
    session_.queue = PlayQueue();
    if (error != WriteError::none) {
        qWarning().noquote() << "session save failed:" << QString::fromStdString(places_.session.string())
                             << describe(error);
    }
    history_->saveHistoryNow();
}

void PlayerController::saveResumeForCurrent() {
    if (!positionItem_ || !duration_) {
        return;
    }
    // The queued copy when the item is still queued (its kind may have changed since), else the
    // item as it was started.
    const MediaItem* item = &*positionItem_;
    const std::string id = positionItem_->id();
    for (const MediaItem& queued : queue().items()) {
        if (queued.id() == id) {
            item = &queued;
            break;
        }
    }
    session_.resume.record(fileKey(*item), position_, *duration_, item->kind,
                           std::chrono::system_clock::now());
    scheduleSave();
}

std::string PlayerController::fileKey(const MediaItem& item) {
    const std::string path = item.url.path();
    std::optional<int64_t> size;
    std::optional<DocumentTime::TimePoint> modified;
    struct stat st {};
    if (item.url.isFileUrl() && ::stat(path.c_str(), &st) == 0) {
        size = static_cast<int64_t>(st.st_size);
        modified = DocumentTime::TimePoint(std::chrono::seconds(st.st_mtim.tv_sec));
    }
    return ResumeBook::key(path, size, modified);
}

} // namespace quarl
