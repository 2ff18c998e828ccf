// The play history: its document's load and delayed save, the history panel, clearing it after
// a confirmation, and replaying an entry.
#include "Player/History/HistoryControl.h"

#include "Player/Saving/DocumentWriter.h"
#include "Player/Shared/KeptDocument.h"
#include "PlayerCore/Documents/PlayHistoryStore.h"

#include <QPointer>
#include <QtDebug>

#include <chrono>

namespace quarl {

HistoryControl::HistoryControl(Clock& clock, PreferenceStore& prefs, HudControl& hud, DocumentWriter& writer,
                               const QueueModel& queue, std::optional<std::filesystem::path> place, QObject* parent)
    : QObject(parent), clock_(clock), prefs_(prefs), hud_(hud), writer_(writer), queue_(queue),
      place_(std::move(place)),
      recent_(prefs_.recent()) {
    // Play history: loaded when it has a place. One that exists but could not be read (or a
    // damaged one that could not be moved aside) is kept as it is; the log says so once, here.
    if (place_) {
        Loaded<PlayHistoryBook> history = PlayHistoryStore::load(*place_);
        historyMayOverwrite_ = keepsExisting(history, "play history", *place_);
        playHistory_ = std::move(history.value);
    }
}

HistoryControl::~HistoryControl() {
    cancelTask(historySaveWork_);
}

void HistoryControl::notePlayed(const MediaItem& item) {
    playHistory_.record(item.url, item.title, item.knownArtist(), std::chrono::system_clock::now());
    emit playHistoryChanged();
    scheduleHistorySave();
}

void HistoryControl::setShowPlayHistory(bool shown) {
    if (showPlayHistory_ != shown) {
        showPlayHistory_ = shown;
        emit showPlayHistoryChanged();
    }
}

void HistoryControl::setAsksClearPlayHistory(bool asks) {
    if (asksClearPlayHistory_ != asks) {
        asksClearPlayHistory_ = asks;
        emit asksClearPlayHistoryChanged();
    }
}

void HistoryControl::openPlayHistory() {
    setShowPlayHistory(true);
    emit tabRequested(MainTab::playlist);
}

void HistoryControl::closePlayHistory() {
    setShowPlayHistory(false);
    if (queue_.queue().isEmpty()) {
        emit tabRequested(MainTab::nowPlaying);
    }
}

void HistoryControl::hidePlayHistory() {
    setShowPlayHistory(false);
}

void HistoryControl::promptClearPlayHistory() {
    if (!playHistory_.items.empty()) {
        setAsksClearPlayHistory(true);
    }
}

void HistoryControl::clearPlayHistory() {
    playHistory_.clear();
    emit playHistoryChanged();
    setAsksClearPlayHistory(false);
    scheduleHistorySave();
    hud_.show("clock.arrow.circlepath", "已清空播放记录");
}

void HistoryControl::dismissClearPlayHistory() {
    setAsksClearPlayHistory(false);
}

void HistoryControl::replayFromHistory(const PlayHistoryItem& entry) {
    const Url url = entry.url();
    if (url.isFileUrl() && !entry.fileExists()) {
        hud_.show("questionmark.folder", "文件已不在原处");
        return;
    }
    // The queue item with the entry's key: a file's path, else the whole address.
    const auto& items = queue_.queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Url& itemUrl = items[i].url;
        if ((itemUrl.isFileUrl() ? itemUrl.path() : itemUrl.absoluteString()) == entry.path) {
            emit playRequested(static_cast<int>(i));
            return;
        }
    }
    // Not queued: a file is opened like any other; an address becomes a network item again.
    if (url.isFileUrl()) {
        emit openFilesRequested({url});
    } else {
        emit openRemoteRequested(url);
    }
}

void HistoryControl::scheduleHistorySave() {
    historySaveWork_.cancel();
    QPointer<HistoryControl> self(this);
    historySaveWork_ = clock_.after(0.4, [self] {
        if (self) {
            self->saveHistoryNow();
        }
    });
}

void HistoryControl::saveHistoryNow() {
    cancelTask(historySaveWork_);
    if (!place_) {
        return;
    }
    if (!historyMayOverwrite_) { // logged once, when it was loaded
        hud_.noteSave(SavedDocument::history, SaveOutcome::keptAsItIs);
        return;
    }
    // Encoded here, written on the writer's thread; the outcome of the write that happens is told.
    QPointer<HistoryControl> self(this);
    writer_.write(*place_, PlayHistoryStore::encode(playHistory_), [self, place = *place_](WriteError error) {
        if (error != WriteError::none) {
            qWarning().noquote() << "play history save failed:" << QString::fromStdString(place.string())
                                 << describe(error);
        }
        if (self) {
            self->hud_.noteSave(SavedDocument::history,
                                error == WriteError::none ? SaveOutcome::saved : SaveOutcome::failed);
        }
    });
}

} // namespace quarl
