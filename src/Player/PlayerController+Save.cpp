// Saving the session (and with it the play history).
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Transport/TransportControl.h"

#include "Player/Saving/DocumentWriter.h"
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
    // Encoded here, written on the writer's thread. A failed write is logged and told once; the
    // previous document stays, and the next change saves again.
    std::string encoded = SessionStore::encode(session_);
    // The queue itself lives in the queue model: the copy made for the encoding is not kept
    // (megabytes for a long queue).
    session_.queue = PlayQueue();
    QPointer<PlayerController> self(this);
    writer_->write(places_.session, std::move(encoded), [self, place = places_.session](WriteError error) {
        if (error != WriteError::none) {
            qWarning().noquote() << "session save failed:" << QString::fromStdString(place.string())
                                 << describe(error);
        }
        if (self) {
            self->hud_->noteSave(SavedDocument::session,
                                 error == WriteError::none ? SaveOutcome::saved : SaveOutcome::failed);
        }
    });
    history_->saveHistoryNow();
}

void PlayerController::waitForSaves() { writer_->waitForWrites(); }

} // namespace quarl
