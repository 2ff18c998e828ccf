#pragma once
// LyricsControl: the lyrics shown for the current item, and the automatic online lyrics lookup.

#include "Online/Services/LyricsService.h"
#include "PlayerCore/Lyrics/Lyrics.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace quarl {

class HudControl;
class PlayerController;

// The lyrics shown for the current item: those of its tags or sidecar file, else its saved
// recognised lyrics, else online lyrics found earlier in this run; and, while automatic lyrics are on, the LRCLIB lookup for an audio item
// without synced lyrics. Online answers are remembered per file for the run (`onlineLyrics`); one
// that arrives after the user moved on is kept but not shown. Online lyrics never report in the
// HUD; the self-test log gets one line per answer.
class LyricsControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lyricsSource READ lyricsSourceText NOTIFY lyricsChanged)
    Q_PROPERTY(bool lyricsSearching READ lyricsSearching NOTIFY lyricsSearchingChanged)

public:
    using MakeService = std::function<std::unique_ptr<LyricsService>(QObject* parent)>;

    // `makeService` makes the lookup on first use (tests aim it at a loopback server).
    LyricsControl(PlayerController& player, MakeService makeService, QObject* parent = nullptr);
    ~LyricsControl() override;

    const std::optional<Lyrics>& lyrics() const { return lyrics_; }
    // "LRCLIB" while the shown lyrics are online lyrics.
    const std::optional<std::string>& lyricsSource() const { return lyricsSource_; }
    QString lyricsSourceText() const { return QString::fromStdString(lyricsSource_.value_or("")); }
    bool lyricsSearching() const { return lyricsSearching_; }
    const std::map<std::string, Lyrics>& onlineLyrics() const { return onlineLyrics_; }
    const std::set<std::string>& lyricsTried() const { return lyricsTried_; }

    // Shows lyrics from elsewhere (a subtitle or speech-to-text result): no online source.
    void setLyrics(std::optional<Lyrics> lyrics);
    // The current item's lyrics from its details, else its saved recognised lyrics, else its online
    // lyrics of this run; then the lookup when it is needed. Called when an item becomes current or
    // its details arrive.
    void refreshForCurrent();
    // Asks the online service for the current item when automatic lyrics are on, it is audio, it
    // shows no synced lyrics, nothing was found or tried for it yet and its length is known.
    void lookupOnlineLyricsIfNeeded();
    // Empties the lyrics cache folder and forgets what the lookups found and tried.
    void clearOnlineLyrics();

    LyricsService& service();
    // Where the diagnostic lines go (the self-test log unless replaced).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

signals:
    void lyricsChanged();
    void lyricsSearchingChanged();

private:
    void assignLyrics(std::optional<Lyrics> lyrics, std::optional<std::string> source);
    void handleAnswer(const std::string& path, const LyricsQuery& query, double seconds, double started,
                      const LyricsOutcome& outcome);

    PlayerController& player_;
    MakeService makeService_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<LyricsService> service_;
    std::optional<Lyrics> lyrics_;
    std::optional<std::string> lyricsSource_;
    bool lyricsSearching_ = false;
    std::map<std::string, Lyrics> onlineLyrics_;
    std::set<std::string> lyricsTried_;
};

} // namespace quarl
