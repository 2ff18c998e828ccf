#pragma once
// HistoryControl: the play history with its panel and document, and the recent files.

#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Window/MainTab.h"
#include "PlayerCore/Documents/PlayHistoryBook.h"
#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Media/MediaItem.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Time/Clock.h"

#include <QObject>

#include <filesystem>
#include <optional>
#include <vector>

namespace quarl {

class DocumentWriter;

// Keeps what was played (saved 0.4 s after a change, when the history has a place) and the
// twelve files opened last (a preference). Playing, opening and switching tabs belong to the
// transport, the queue and the window: this concern asks for them with its signals.
class HistoryControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showPlayHistory READ showPlayHistory NOTIFY showPlayHistoryChanged)
    Q_PROPERTY(bool asksClearPlayHistory READ asksClearPlayHistory NOTIFY asksClearPlayHistoryChanged)

public:
    // Reads the recent files from the preferences and the play history from `place` (none: the
    // history is neither read nor written), which `writer` writes; `queue` is read to find an
    // entry's queued item.
    HistoryControl(Clock& clock, PreferenceStore& prefs, HudControl& hud, DocumentWriter& writer,
                   const QueueModel& queue,
                   std::optional<std::filesystem::path> place, QObject* parent = nullptr);
    ~HistoryControl() override;

    HistoryControl(const HistoryControl&) = delete;
    HistoryControl& operator=(const HistoryControl&) = delete;

    // ---- Recent files (+Recent) ----
    const std::vector<Url>& recent() const { return recent_; }
    // The given URLs go first (each once), then the older entries; twelve at most.
    void noteRecent(const std::vector<Url>& urls);
    Q_INVOKABLE void clearRecent();
    // Opens an entry; a file no longer there leaves the list instead.
    void openRecent(const Url& url);

    // ---- Play history ----
    const PlayHistoryBook& playHistory() const { return playHistory_; }
    bool showPlayHistory() const { return showPlayHistory_; }
    bool asksClearPlayHistory() const { return asksClearPlayHistory_; }
    void notePlayed(const MediaItem& item);
    Q_INVOKABLE void openPlayHistory();
    Q_INVOKABLE void closePlayHistory();
    // Only the panel goes; the tab is left to the caller, which sets its own.
    void hidePlayHistory();
    Q_INVOKABLE void promptClearPlayHistory();
    Q_INVOKABLE void clearPlayHistory();
    Q_INVOKABLE void dismissClearPlayHistory();
    void replayFromHistory(const PlayHistoryItem& entry);

    // ---- Its document ----
    // Writes the history 0.4 s after the last call.
    void scheduleHistorySave();
    // Hands the history to the writer now; its outcome is told when the write has ended.
    void saveHistoryNow();

signals:
    void recentChanged();
    void playHistoryChanged();
    void showPlayHistoryChanged();
    void asksClearPlayHistoryChanged();
    // Requests to the other concerns: open local files (played at once), open a network address
    // (played at once), play queue row `index` from its resume position, show a tab.
    void openFilesRequested(const std::vector<Url>& urls);
    void openRemoteRequested(const Url& url);
    void playRequested(int index);
    void tabRequested(MainTab tab);

private:
    void setShowPlayHistory(bool shown);
    void setAsksClearPlayHistory(bool asks);

    Clock& clock_;
    PreferenceStore& prefs_;
    HudControl& hud_;
    DocumentWriter& writer_;
    const QueueModel& queue_;
    std::optional<std::filesystem::path> place_;
    std::vector<Url> recent_;
    PlayHistoryBook playHistory_;
    bool showPlayHistory_ = false;
    bool asksClearPlayHistory_ = false;
    DelayTask historySaveWork_;
    // False when an existing history could not be read, or a damaged one could not be moved
    // aside: it is never overwritten.
    bool historyMayOverwrite_ = true;
};

} // namespace quarl
