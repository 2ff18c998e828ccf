#pragma once
// LyricsControl: the lyrics shown for the current item, the lyrics switch and strip, and the
// automatic online lyrics lookup.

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

class Clock;
class CoverControl;
class HudControl;
class PreferenceStore;
class QueueModel;
class SpeechControl;

// The lyrics shown for the current item: those of its tags or sidecar file, else its saved
// recognised lyrics, else online lyrics found earlier in this run; and, while automatic lyrics are on, the LRCLIB lookup for an audio item
// without synced lyrics. Online answers are remembered per file for the run (`onlineLyrics`); one
// that arrives after the user moved on is kept but not shown. Online lyrics never report in the
// HUD; the self-test log gets one line per answer. The lyrics switch (the lyrics button, the
// settings window and the menu row) turns the lookup and the play bar's lyrics strip on and off.
class LyricsControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString lyricsSource READ lyricsSourceText NOTIFY lyricsChanged)
    Q_PROPERTY(bool lyricsSearching READ lyricsSearching NOTIFY lyricsSearchingChanged)
    // Lyrics strip and lyrics button: the switch, whether the strip has lines to show.
    Q_PROPERTY(bool lyricsEnabled READ lyricsEnabled NOTIFY lyricsEnabledChanged)
    Q_PROPERTY(bool showsLyricsStrip READ showsLyricsStrip NOTIFY lyricsStripChanged)
    Q_PROPERTY(bool hasLyrics READ hasLyrics NOTIFY lyricsStripChanged)

public:
    using MakeService = std::function<std::unique_ptr<LyricsService>(QObject* parent)>;

    // `makeService` makes the lookup on first use (tests aim it at a loopback server). The switch
    // is read from "lyricsAutoSearch". The current item comes from `queue`, its details' lyrics from
    // `covers`, its saved recognised lyrics from `speech`; `clock` times the answers.
    LyricsControl(const QueueModel& queue, const CoverControl& covers, const SpeechControl& speech, Clock& clock,
                  PreferenceStore& prefs, HudControl& hud, MakeService makeService, QObject* parent = nullptr);
    ~LyricsControl() override;

    const std::optional<Lyrics>& lyrics() const { return lyrics_; }
    // "LRCLIB" while the shown lyrics are online lyrics.
    const std::optional<std::string>& lyricsSource() const { return lyricsSource_; }
    QString lyricsSourceText() const { return QString::fromStdString(lyricsSource_.value_or("")); }
    bool lyricsSearching() const { return lyricsSearching_; }
    const std::map<std::string, Lyrics>& onlineLyrics() const { return onlineLyrics_; }
    const std::set<std::string>& lyricsTried() const { return lyricsTried_; }

    bool lyricsEnabled() const { return lyricsEnabled_; }
    // Online lyrics search on or off, stored under "lyricsAutoSearch"; unless quiet the HUD says so.
    Q_INVOKABLE void setLyricsEnabled(bool on, bool quiet);
    // The lyrics button: the switch flipped, with its HUD message.
    Q_INVOKABLE void toggleLyrics();
    // The strip has something to show: the switch is on, the current item is no video and its
    // lyrics are synced and have at least one line.
    bool showsLyricsStrip() const;
    // The current item has lyrics (maybe without lines).
    bool hasLyrics() const { return lyrics_.has_value(); }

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
    // The engine's length of the current item (none while unknown), which the lookup prefers to the
    // item's own; then the shown lyrics are taken again, as the lookup may have waited for it.
    void setEngineDuration(std::optional<double> seconds);

    LyricsService& service();
    // Where the diagnostic lines go (the self-test log unless replaced).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

signals:
    void lyricsChanged();
    void lyricsSearchingChanged();
    void lyricsEnabledChanged();
    // Lyrics strip: `showsLyricsStrip` or `hasLyrics` may have changed.
    void lyricsStripChanged();

private:
    void assignLyrics(std::optional<Lyrics> lyrics, std::optional<std::string> source);
    void handleAnswer(const std::string& path, const LyricsQuery& query, double seconds, double started,
                      const LyricsOutcome& outcome);

    const QueueModel& queue_;
    const CoverControl& covers_;
    const SpeechControl& speech_;
    Clock& clock_;
    PreferenceStore& prefs_;
    HudControl& hud_;
    MakeService makeService_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<LyricsService> service_;
    std::optional<Lyrics> lyrics_;
    std::optional<std::string> lyricsSource_;
    std::optional<double> engineDuration_;
    // The item current when that length was told: a length kept from the item before is not
    // this one's.
    std::string engineDurationItem_;
    bool lyricsSearching_ = false;
    bool lyricsEnabled_ = false;
    std::map<std::string, Lyrics> onlineLyrics_;
    std::set<std::string> lyricsTried_;
};

} // namespace quarl
