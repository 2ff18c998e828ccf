// Transport: the engine's track list, the subtitle and audio track it plays, and the track menu's
// rows and choices.
#include "Player/Transport/TransportControl.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "System/Time/Clock.h"

#include <QPointer>

namespace quarl {

// Writes the chosen subtitle or audio track to the engine and keeps a copy of the engine's track
// list in tracks_, from which the menu rows are built. A choice does not touch that copy itself:
// it shows as selected once refreshTracks has read the list again, which both selections schedule.
void TransportControl::selectSubtitle(std::optional<int> track) {
    if (engine_) {
        engine_->setString(mpv::property::sid, track ? numtext::integer(*track) : std::string("no"));
    }
    refreshTracksSoon();
}

void TransportControl::selectAudioTrack(int track) {
    if (engine_) {
        engine_->setString(mpv::property::aid, numtext::integer(track));
    }
    refreshTracksSoon();
}

void TransportControl::refreshTracks() {
    std::vector<PlaybackEngine::Track> list;
    // Without an engine the list stays empty, which also clears the tracks held before.
    if (engine_) {
        for (auto& track : engine_->tracks()) {
            if (!track.isAlbumArt) {
                list.push_back(std::move(track));
            }
        }
    }
    assign(tracks_, std::move(list), &TransportControl::tracksChanged);
}

void TransportControl::refreshTracksSoon() {
    // The timer may fire after the transport is destroyed; the guarded pointer is then null and
    // nothing is read.
    QPointer<TransportControl> self(this);
    clock_.after(0.15, [self] {
        if (self) {
            self->refreshTracks();
        }
    });
}

QList<TrackChoice> TransportControl::trackMenuTracks(const QString& kind) const {
    QList<TrackChoice> out;
    if (kind != QLatin1String("sub") && kind != QLatin1String("audio")) {
        return out;
    }
    for (const auto& track : kind == QLatin1String("sub") ? subtitleTracks() : audioTracks()) {
        out.push_back({static_cast<int>(track.id), QString::fromStdString(track.displayName()), track.isSelected});
    }
    return out;
}

void TransportControl::chooseSubtitle(int id) {
    // An id of -1 becomes none, which the engine gets as "no"; an id of 2 is written as "2".
    selectSubtitle(id < 0 ? std::nullopt : std::optional<int>(id));
}

void TransportControl::chooseAudioTrack(int id) {
    selectAudioTrack(id);
}

} // namespace quarl
