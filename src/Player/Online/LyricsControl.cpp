// LyricsControl: the lyrics shown for the current item, the lyrics switch and strip, and the
// automatic online lyrics lookup.
#include "Player/Online/LyricsControl.h"

#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/SpeechControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Shared/AssignNotify.h"
#include "System/Prefs/PrefKeys.h"
#include "System/TestHooks/TestHooks.h"
#include "System/Time/Clock.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

// Passed to `assignLyrics` only with lyrics from the online lookup; other lyrics go in without a
// source.
const std::string onlineSource = "LRCLIB";

// Cuts the fraction off, so 215.9 becomes "215". The clamp comes before the cast because
// converting a double too large for `long long` is undefined.
std::string wholeNumber(double value) {
    return std::to_string(static_cast<long long>(std::trunc(std::clamp(value, -1.0e15, 1.0e15))));
}

} // namespace

LyricsControl::LyricsControl(const QueueModel& queue, const CoverControl& covers, const SpeechControl& speech,
                             Clock& clock, PreferenceStore& prefs, HudControl& hud, MakeService makeService,
                             QObject* parent)
    : QObject(parent), queue_(queue), covers_(covers), speech_(speech), clock_(clock), prefs_(prefs), hud_(hud),
      makeService_(std::move(makeService)),
      log_([](const std::string& line) { TestHooks::log(line); }),
      lyricsEnabled_(prefs_.flag(prefkeys::lyricsAutoSearch)) {}

LyricsControl::~LyricsControl() = default;

// Created on first use, by a lookup or by `clearOnlineLyrics`, which needs its cache.
LyricsService& LyricsControl::service() {
    if (!service_) {
        service_ = makeService_(this);
    }
    return *service_;
}

void LyricsControl::assignLyrics(std::optional<Lyrics> lyrics, std::optional<std::string> source) {
    // Compared before the moves below empty the arguments. The source counts as a change too,
    // since the same text may come from elsewhere.
    const bool changed = lyrics != lyrics_ || source != lyricsSource_;
    lyrics_ = std::move(lyrics);
    lyricsSource_ = std::move(source);
    if (changed) {
        emit lyricsChanged();
    }
}

void LyricsControl::setLyrics(std::optional<Lyrics> lyrics) {
    assignLyrics(std::move(lyrics), std::nullopt);
}

// Picks the first source that has lyrics, and clears the old item's lyrics when none has. It is
// cheap to repeat: equal lyrics emit nothing, and the lookup guards itself against asking twice.
void LyricsControl::refreshForCurrent() {
    const MediaItem* item = queue_.current();
    if (!item) {
        assignLyrics(std::nullopt, std::nullopt);
        return;
    }
    const MediaDetails* details = covers_.details(*item);
    if (details && details->lyrics) {
        assignLyrics(details->lyrics, std::nullopt);
    } else if (std::optional<Lyrics> saved = speech_.savedASRLyrics(*item)) {
        assignLyrics(std::move(saved), std::nullopt);
    } else if (const auto found = onlineLyrics_.find(item->id()); found != onlineLyrics_.end()) {
        assignLyrics(found->second, onlineSource);
    } else {
        assignLyrics(std::nullopt, std::nullopt);
    }
    // Must come after the assignment, because the lookup decides by whether the lyrics now shown
    // are synced.
    lookupOnlineLyricsIfNeeded();
}

// Switching off keeps the current lyrics in place; the strip hides because `showsLyricsStrip`
// tests the switch. Switching on looks up the current item at once instead of waiting for the next
// one.
void LyricsControl::setLyricsEnabled(bool on, bool quiet) {
    assignNotify(*this, lyricsEnabled_, on, &LyricsControl::lyricsEnabledChanged);
    prefs_.setFlag(prefkeys::lyricsAutoSearch.name, on);
    if (!quiet) {
        hud_.show("quote.bubble", on ? "歌词：开（找不到就不显示）" : "歌词：关");
    }
    if (on) {
        lookupOnlineLyricsIfNeeded();
    }
}

void LyricsControl::toggleLyrics() {
    setLyricsEnabled(!lyricsEnabled_, false);
}

bool LyricsControl::showsLyricsStrip() const {
    if (!lyricsEnabled_ || !queue_.current() || queue_.currentIsVideo()) {
        return false;
    }
    // The strip scrolls with time: plain lyrics have no place in it.
    return lyrics_ && lyrics_->isSynced && !lyrics_->lines.empty();
}

void LyricsControl::lookupOnlineLyricsIfNeeded() {
    if (!lyricsEnabled_) {
        return;
    }
    const MediaItem* item = queue_.current();
    if (!item || item->kind != MediaKind::audio || queue_.currentIsVideo()) {
        return;
    }
    // Synced lyrics already shown are never replaced by online ones.
    if (lyrics_ && lyrics_->isSynced) {
        return;
    }
    const std::string path = item->id();
    // Reached with a stored answer when the item's own lyrics are plain: the synced online ones
    // then take their place.
    if (const auto found = onlineLyrics_.find(path); found != onlineLyrics_.end()) {
        assignLyrics(found->second, onlineSource);
        return;
    }
    // Covers a request still under way as well as one already answered. A failed one is taken out
    // again by `handleAnswer`.
    if (lyricsTried_.count(path)) {
        return;
    }
    // The length: the engine's when it reports one, else the item's; unknown waits for a later call.
    std::optional<double> seconds = engineDurationItem_ == path ? engineDuration_ : std::nullopt;
    // An engine length of 0, or one that is not finite, counts as unknown and gives way to the
    // item's own.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) {
        seconds = item->duration;
    }
    // Leaves before the path is marked as tried, so `setEngineDuration` can start the lookup once
    // the length is known.
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0) {
        return;
    }
    // Marked before the request goes out, since `refreshForCurrent` may run again before the
    // answer arrives and would otherwise send a second one.
    lyricsTried_.insert(path);
    LyricsQuery query;
    query.title = item->title;
    // An empty artist tag is treated like a missing one, and the artist is then taken from the
    // file name.
    query.artist = item->artist && !item->artist->empty() ? item->artist : MediaItem::artistFromFilename(item->url);
    query.album = item->album;
    query.duration = seconds;
    if (!lyricsSearching_) {
        lyricsSearching_ = true;
        emit lyricsSearchingChanged();
    }
    const double started = clock_.now();
    // The answer may come after this object is gone, and the item may have left the queue, so the
    // callback holds a guarded pointer and copies of the values.
    QPointer<LyricsControl> self(this);
    const double length = *seconds;
    service().lookup(query, [self, path, query, length, started](const LyricsOutcome& outcome) {
        if (self) {
            self->handleAnswer(path, query, length, started, outcome);
        }
    });
}

// Works from the path it was asked for, not from the current item, which may have changed since.
void LyricsControl::handleAnswer(const std::string& path, const LyricsQuery& query, double seconds,
                                 double started, const LyricsOutcome& outcome) {
    if (lyricsSearching_) {
        lyricsSearching_ = false;
        emit lyricsSearchingChanged();
    }
    // The clock difference is in seconds, so 0.25 is logged as 250 ms.
    const std::string elapsed = wholeNumber((clock_.now() - started) * 1000);
    const std::string who = "  歌词：「" + query.title + "」" + query.artist.value_or("-");
    switch (outcome.kind) {
    case LyricsOutcome::Kind::found: {
        Lyrics parsed = Lyrics::parse(outcome.lyrics);
        // Plain or empty lyrics are dropped. The path stays marked as tried, so the item is not
        // asked about again in this run unless the lookups are cleared.
        if (!parsed.isSynced || parsed.lines.empty()) {
            return;
        }
        // Kept before the check for the current item, so that `refreshForCurrent` finds the lyrics
        // when the user returns to it.
        onlineLyrics_[path] = parsed;
        log_(who + " " + wholeNumber(seconds) + " 秒 → 找到 " + std::to_string(parsed.lines.size()) +
                       " 行（LRCLIB" + (outcome.cached ? "，本地缓存" : "") + "，" + elapsed + "ms）");
        // Shown only while the item is still current and shows no synced lyrics of its own.
        const MediaItem* item = queue_.current();
        if (item && item->id() == path && (!lyrics_ || !lyrics_->isSynced)) {
            assignLyrics(std::move(parsed), onlineSource);
        }
        return;
    }
    case LyricsOutcome::Kind::notFound:
        // The path stays in `lyricsTried_`, so a song without a match is not queried each time it
        // is played.
        log_(who + " → 没找到（" + (outcome.cached ? "缓存" : "LRCLIB") + "，" + elapsed + "ms），不显示");
        return;
    case LyricsOutcome::Kind::failed:
        // Asked again at the next chance.
        lyricsTried_.erase(path);
        log_("  歌词：「" + query.title + "」查询失败（" + outcome.message + "），不显示");
        return;
    }
}

// The length is stored with the item it belongs to before the refresh, because the lookup ignores
// a length recorded for another item. Without a current item the id is empty.
void LyricsControl::setEngineDuration(std::optional<double> seconds) {
    engineDuration_ = seconds;
    const MediaItem* item = queue_.current();
    engineDurationItem_ = item ? item->id() : std::string();
    refreshForCurrent();
}

// The cache and both records go together: a path left in `lyricsTried_` would block a new lookup.
// Lyrics already on show stay until the next assignment.
void LyricsControl::clearOnlineLyrics() {
    service().cache().clearAll();
    onlineLyrics_.clear();
    lyricsTried_.clear();
}

} // namespace quarl
