#pragma once
// SubtitleControl: the online subtitle search card's state and commands, and the subtitles saved
// for a video attached whenever it loads.

#include "Online/Services/SubtitleService.h"
#include "Player/Online/SubtitleWebSearch.h"
#include "PlayerCore/Lyrics/Lyrics.h"
#include "PlayerCore/Lyrics/SubtitleResult.h"
#include "PlayerCore/Lyrics/SubtitleSites.h"
#include "PlayerCore/Media/MediaItem.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

class CardControl;
class HudControl;
class PlaybackEngine;
class QueueModel;
class Runtime;

// The subtitle side of the player: on every load of a local video the files saved for it in the
// runtime folder's "subtitles" (downloaded ones and the speech recogniser's) are attached; the
// search card searches the subtitle service for the current item, lists the records and
// downloads the one clicked, which is loaded at once while that item is still current: into the
// engine for a video, as synced lyrics for music (handed on with `lyricsDownloaded`). The
// records remember the item they were found for and a download is saved under that item; the
// answer of a search that a newer one replaced is ignored. Reports go to the card's status line,
// and a successful download also to the HUD.
class SubtitleControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(QString query READ queryText WRITE setQueryText NOTIFY queryChanged)
    Q_PROPERTY(QString message READ messageText NOTIFY messageChanged)

public:
    using MakeService = std::function<std::unique_ptr<SubtitleService>(QObject* parent)>;

    // The languages of every search, in request order (the service's codes).
    static const std::vector<std::string>& languages();

    // The item searched for is the current one of `queue`; `cards` opens and closes the search card;
    // saved subtitles are read from `runtime`. `makeService` makes the service on first use (tests
    // aim it at a loopback server); `sites` gives the browser searches' addresses. In self-test mode
    // no browser is opened.
    SubtitleControl(const QueueModel& queue, CardControl& cards, const Runtime& runtime, HudControl& hud,
                    PlaybackEngine* engine, MakeService makeService, SubtitleSites sites, bool selfTest,
                    QObject* parent = nullptr);
    ~SubtitleControl() override;

    const std::vector<SubtitleResult>& results() const { return results_; }
    // The item the shown records were found for.
    const std::optional<MediaItem>& resultsItem() const { return resultsItem_; }
    bool searching() const { return searching_; }
    const std::string& query() const { return query_; }
    const std::string& message() const { return message_; }
    // The address the last web search would have opened (self-test mode only).
    const std::optional<std::string>& lastOpenedURL() const { return lastOpenedURL_; }

    QString queryText() const { return QString::fromStdString(query_); }
    QString messageText() const { return QString::fromStdString(message_); }
    void setQuery(std::string query);
    void setQueryText(const QString& text) { setQuery(text.toStdString()); }

    // Attaches the saved subtitles of the current local video (the engine's "auto" flag), in name
    // order, and asks for the track list to be read again; nothing when the folder cannot be listed.
    void attachSaved();

    // Opens the card (filling an empty query from the file name; searching when there are no
    // records) or closes it.
    Q_INVOKABLE void togglePanel();
    // Searches for the current item with the query as it is.
    Q_INVOKABLE void search();
    // Downloads record `row` of the shown list (or the record) for the item it was found for.
    Q_INVOKABLE void download(int row);
    void download(const SubtitleResult& result);
    // The browser searches for the field's text, one per site.
    Q_INVOKABLE QList<quarl::SubtitleWebSearch> webSearches() const;
    Q_INVOKABLE void openSite(const QString& url);

    SubtitleService& service();
    // Where the diagnostic lines go (the self-test log unless replaced).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

signals:
    // The records were replaced by a search's answer.
    void resultsChanged();
    void searchingChanged();
    void queryChanged();
    void messageChanged();
    // Saved or downloaded subtitles went to the engine (maybe none were saved): its track list is
    // to be read again.
    void subtitlesAttached();
    // A downloaded subtitle's cues, to be shown as the current music item's synced lyrics.
    void lyricsDownloaded(const Lyrics& lyrics);

private:
    void setMessage(std::string message);
    void setSearching(bool searching);
    void searchAnswered(uint64_t generation, const MediaItem& item, const std::string& query,
                        SubtitleService::SearchAnswer answer);
    void downloaded(const MediaItem& item, const SubtitleResult& result, SubtitleService::DownloadAnswer answer);

    const QueueModel& queue_;
    CardControl& cards_;
    const Runtime& runtime_;
    HudControl& hud_;
    PlaybackEngine* engine_ = nullptr;
    MakeService makeService_;
    SubtitleSites sites_;
    bool selfTest_ = false;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<SubtitleService> service_;

    std::vector<SubtitleResult> results_;
    std::optional<MediaItem> resultsItem_;
    bool searching_ = false;
    std::string query_;
    std::string message_;
    std::optional<std::string> lastOpenedURL_;
    // Counts the searches started; only the answer of the newest one is taken.
    uint64_t searchGeneration_ = 0;
};

} // namespace quarl
