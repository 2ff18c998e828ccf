// Saving the session (and with it the play history).
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Transport/TransportControl.h"

#include "PlayerCore/Documents/SessionStore.h"

#include <QPointer>
#include <QtDebug>

#include <cmath>
#include <utility>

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
        hud_->noteSave(SavedDocument::session, SaveOutcome::keptAsItIs);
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
    session_.volume = transport_->volume();
    session_.muted = transport_->muted();
    session_.eq = audio_->eq();
    session_.customPresets = audio_->customPresets();
    const double position = transport_->position();
    session_.lastPosition = std::isfinite(position) ? position : 0.0;
    // A failed write is logged and told once; the previous document stays, and the next change
    // saves again.
    const WriteError error = SessionStore::save(session_, places_.session);
    // The queue itself lives in the queue model: the copy made for the write is not kept (megabytes
    // for a long queue).
    session_.queue = PlayQueue();
    if (error != WriteError::none) {
        qWarning().noquote() << "session save failed:" << QString::fromStdString(places_.session.string())
                             << describe(error);
    }
    hud_->noteSave(SavedDocument::session, error == WriteError::none ? SaveOutcome::saved : SaveOutcome::failed);
    history_->saveHistoryNow();
}

} // namespace quarl
