#pragma once
// TransportControl: what plays and where it stands — the current item's load into the engine,
// start, pause, skip, seek, scrub, volume, mute, speed, repeat and shuffle, the tracks, and the
// engine's reports of them.

#include "Engine/PlaybackEngine.h"
#include "Player/Shared/AssignNotify.h"
#include "Player/Transport/CurrentLoad.h"
#include "Player/Transport/TrackChoice.h"
#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Media/RepeatMode.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

class Clock;
class CoverControl;
class DisplayAwake;
class FrameTicker;
class HudControl;
class NowPlayingPort;
class PanelPort;
class QueueModel;
class ResumeBook;

// Carries the player's transport over the engine port: makes a queue item current and loads it,
// runs the position clock between the engine's reports, keeps the volume, mute, speed and track
// list the engine reports, walks past files that fail to open, holds the display awake while a
// video plays and tells the desktop's Now Playing display. It edits the queue only through the
// queue model; what the other concerns do when an item becomes current, starts or loads is told
// by its signals, which the controller connects at start-up.
class TransportControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY hasMediaChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)
    // The mini player's remaining time, apart from the time text so each changes once a second.
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingTextChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)

public:
    // What the last run left: the volume and mute, and the current item of a resumed session (by
    // id) with the position it was saved at.
    struct Restored {
        double volume = 80;
        bool muted = false;
        std::optional<std::pair<std::string, double>> launchPosition;
    };

    // How an item that becomes current reaches the engine.
    using CurrentLoad = quarl::CurrentLoad;

    // `queue` is read and edited through its commands; `covers` is asked for the Now Playing
    // picture; `resume` is the session's
    // book of resume positions. The engine, Now Playing bridge, display-awake hold and panels may
    // each be none; all of them outlive the transport. A new engine is given the restored volume
    // and mute here.
    TransportControl(Clock& clock, FrameTicker& frames, QueueModel& queue, HudControl& hud,
                     const CoverControl& covers, ResumeBook& resume,
                     PlaybackEngine* engine, NowPlayingPort* nowPlaying, DisplayAwake* displayAwake,
                     PanelPort* panels, Restored restored, QObject* parent = nullptr);
    ~TransportControl() override;

    TransportControl(const TransportControl&) = delete;
    TransportControl& operator=(const TransportControl&) = delete;

    // ---- State (read) ----
    bool isPlaying() const { return isPlaying_; }
    bool hasMedia() const { return hasMedia_; }
    double position() const { return position_; }
    const std::optional<double>& duration() const { return duration_; }
    double durationSeconds() const { return duration_.value_or(0.0); }
    QString timeText() const;
    QString remainingText() const;
    double volume() const { return volume_; }
    bool muted() const { return muted_; }
    double speed() const { return speed_; }
    const std::vector<PlaybackEngine::Track>& tracks() const { return tracks_; }
    std::vector<PlaybackEngine::Track> audioTracks() const;
    std::vector<PlaybackEngine::Track> subtitleTracks() const;
    bool isBuffering() const { return isBuffering_; }
    bool isScrubbing() const { return isScrubbing_; }
    // Whether the engine failed to open this queue item (by `MediaItem::id()`) since it was last
    // started on purpose.
    bool failedToPlay(const std::string& itemId) const { return failedItems_.count(itemId) > 0; }

    // ---- Making an item current, start and stop (+Play) ----
    // Makes queue item `index` (inside the queue) current: the resume position of the item left,
    // the current index and `itemBecameCurrent`. A play or cue also loads it at `start` (none: its
    // resume position) and forgets its failed mark.
    void makeCurrent(int index, CurrentLoad load, std::optional<double> start);
    // Plays queue item `index` from `from` (none: its resume position) and announces it started;
    // an index outside the queue does nothing.
    void play(int index, std::optional<double> from);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlay();
    // Pauses and goes back to the start of the current item.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // The queue was emptied: the engine stops and forgets its loads, nothing plays or holds the
    // display awake, and the desktop's Now Playing display is cleared; `resetTime` also clears the
    // duration and the shown position.
    void stopForEmptyQueue(bool resetTime);
    // Quit: the engine stops for good (the last step of termination).
    void shutdownEngine();

    // ---- Seeking and scrubbing (+Seek) ----
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void seekBy(double delta);
    // Asks for a time ("1:23", "83", "1:02:03") and seeks there; nothing without media.
    Q_INVOKABLE void jumpToTimePrompt();
    // The shown position jumps to `seconds` and the playback clock counts on from there (the
    // caller sent the engine its seek).
    void rebasePosition(double seconds);
    void beginScrub();
    void scrub(double seconds);
    void endScrub(double seconds);
    void cancelScrub();

    // ---- Volume, mute and speed (+Levels) ----
    Q_INVOKABLE void setVolume(double volume, bool showsHUD);
    Q_INVOKABLE void setMuted(bool muted);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setSpeed(double speed, bool hud);
    // While held, the engine's volume reports are ignored: someone else (the hold-to-scan fade)
    // drives the engine's volume and the user's level stays as it is.
    void holdVolumeReports(bool held) { volumeReportsHeld_ = held; }
    bool volumeReportsHeld() const { return volumeReportsHeld_; }

    // ---- Repeat, shuffle and the look-ahead (+PlayOrder) ----
    Q_INVOKABLE void cycleRepeat();
    // Steps the repeat mode to `mode` (nothing when it is in use).
    void setRepeat(RepeatMode mode);
    // The repeat mode whose text is `name` goes to setRepeat; any other text is ignored.
    Q_INVOKABLE void chooseRepeatMode(const QString& name);
    Q_INVOKABLE void toggleShuffle();
    // Shuffle turned to `on`; nothing when it already is.
    void setShuffle(bool on);
    // The engine's gapless look-ahead: the next item in play order appended, or the file looped.
    void refreshLookahead();

    // ---- Tracks (+Tracks) ----
    void selectSubtitle(std::optional<int> track);
    void selectAudioTrack(int track);
    void refreshTracks();
    void refreshTracksSoon();
    // The track menu's rows of one kind ("sub" or "audio"), in the engine's order (none for
    // another kind); and its choices (a subtitle id below 0 turns subtitles off).
    Q_INVOKABLE QList<quarl::TrackChoice> trackMenuTracks(const QString& kind) const;
    Q_INVOKABLE void chooseSubtitle(int id);
    Q_INVOKABLE void chooseAudioTrack(int id);

    // ---- Engine events (+Events) ----
    void handle(const PlaybackEngine::Event& event);
    // A network item whose tracks hold a real picture becomes a video.
    void promoteToVideoIfNeeded();

    // ---- What file reads and the desktop are told ----
    // The current item's duration, taken while none is known (a file's read tells it).
    void learnDuration(std::optional<double> seconds);
    void pushNowPlaying();

    // ---- Resume positions ----
    // An output device was just picked while item `index` was current: until `until` (clock
    // seconds) a failure to play that item is the device's, announced as `deviceSwitchFailed`
    // instead of marking the item.
    void watchDeviceSwitch(int index, double until);
    // No sound output could be opened (no sound server, no device): the current item is held where
    // it stood, nothing plays, and no file is taken for broken. Cleared once the engine's sound runs.
    bool outputMissing() const { return outputMissing_; }
    // While the output is missing: loads the held item again at its position, quietly (no history
    // note, no message when it fails again), to find out whether an output can be opened now.
    void retryHeldItem();
    // Records where the item the shown position belongs to stands, in the resume book.
    void saveResumeForCurrent();
    // Path, size and modification time of the item's file: the key of its resume position.
    static std::string fileKey(const MediaItem& item);

signals:
    void isPlayingChanged();
    void hasMediaChanged();
    void positionChanged();
    void durationChanged();
    void timeTextChanged();
    void remainingTextChanged();
    void volumeChanged();
    void mutedChanged();
    void speedChanged();
    void tracksChanged();
    void isBufferingChanged();
    void isScrubbingChanged();
    // The failed marks (`failedToPlay`) changed.
    void failedItemsChanged();

    // ---- What the other concerns follow ----
    // Queue item `index` became current (`item` as it was then), loaded as `load` says.
    void itemBecameCurrent(int index, const MediaItem& item, CurrentLoad load);
    // Queue item `index` was started on purpose (after `itemBecameCurrent`).
    void itemStarted(int index, const MediaItem& item);
    // Queue item `index` began to play: the engine loaded its file, whichever way it started (on
    // purpose, by the engine's gapless advance, after a short file's end or past a file that failed
    // to open). An item whose file fails to open never plays; a cued one is not told.
    void itemPlayed(int index, const MediaItem& item);
    // The play command was given, before it acts.
    void playAsked();
    // A skip found no item in its direction (-1 back, +1 ahead).
    void edgeReached(int direction);
    // The engine loaded a file and the transport took its duration, position and tracks; the
    // look-ahead and Now Playing follow after this signal.
    void fileLoaded();
    // The current network item was found to be a video.
    void promotedToVideo();
    // The engine reported its pause flag; `playing` is the transport's new state.
    void pauseReported(bool playing);
    void videoAspectReported(double aspect);
    // The item failed to play moments after an output device was picked (`watchDeviceSwitch`).
    void deviceSwitchFailed();
    // No sound output could be opened for the item asked to play; `announce` is false for a quiet
    // retry that failed as the one before it did.
    void soundOutputFailed(bool announce);
    // `outputMissing` changed.
    void outputMissingChanged();
    // Something the session saves changed.
    void saveRequested();

private:
    template <typename T, typename Signal> bool assign(T& field, T value, Signal signal) {
        return assignNotify(*this, field, std::move(value), signal);
    }

    void setPosition(double seconds);
    void setDuration(std::optional<double> seconds);
    void setIsPlaying(bool playing);
    void setHasMedia(bool hasMedia);
    void emitTimeText();
    // Position clock (+Clock).
    void startClock();
    void stopClock();
    // Ends the clock's subscription and leaves the shown position where it is.
    void stopClockKeepingPosition();
    // A file is being loaded from the shown position: until the engine's own position has moved
    // on from there, the sound has not started (a new audio output can hold its first second or
    // two), and the clock shows the engine's reports instead of running ahead of them.
    void awaitEngineSound();
    // Hands `item` (at queue position `index`) to the engine in place of what it plays, from
    // `start`, paused unless `plays`: only this entry's events count from here on.
    void replaceEngineFile(const MediaItem& item, int index, std::optional<double> start, bool plays);
    // An engine position report: the clock's new base, and while the sound has not started, the
    // shown position itself.
    void followEnginePosition(double seconds);
    // Display-awake hold and Now Playing (+Desktop).
    void applyDisplayAwakeRule();
    // A queue row as a load into the engine named it: the item's id and its position then. The
    // queue may hold one file more than once, so the position tells which copy it is.
    struct QueueRow {
        std::string itemId;
        int index = -1;
        bool operator==(const QueueRow&) const = default;
    };
    // Where `row` stands now: its position while that still holds the item, else the current
    // position when it holds the item, else the item's first position; none once it left the queue.
    std::optional<int> positionOf(const QueueRow& row) const;
    // The row the engine's `entry` was loaded for; none when the entry is unknown or a playlist
    // file's whose row is not known.
    const QueueRow* rowOfEntry(int64_t entry) const;
    // The queue position of the file the engine loaded as `entry` with `path`.
    std::optional<int> loadedPosition(const std::string& path, int64_t entry) const;
    // Engine events (+Events).
    void handleFileLoaded(const std::string& path, int64_t entry);
    // The event belongs to an engine entry the player has since replaced or stopped (a superseded
    // load, or the file that played before it).
    bool fromOtherLoad(const PlaybackEngine::Event& event) const;
    void handleProperty(const std::string& name, const PlaybackEngine::PropertyValue& value);
    void handleIdle();
    // The engine could not open the file of `entry`: marks the queue item it was opening and says so.
    void noteOpenFailure(int64_t entry);
    // The engine could open no sound output: it stops, and the current item waits (+Levels).
    void holdForMissingOutput();
    void setOutputMissing(bool missing);
    // After a failed open, once the engine is idle: plays the item after the failed row, or stops
    // at the end of the queue.
    void continueAfterFailure(const QueueRow& failed);
    // The engine was stopped: no load, look-ahead or failure of it is pending any more.
    void forgetEngineLoads();
    // Marks and unmarks an item that failed to open; only a change is announced.
    void markFailed(const std::string& itemId);
    void unmarkFailed(const std::string& itemId);

    Clock& clock_;
    FrameTicker& frames_;
    QueueModel& queue_;
    HudControl& hud_;
    const CoverControl& covers_;
    ResumeBook& resume_;
    PlaybackEngine* engine_;
    NowPlayingPort* nowPlaying_;
    DisplayAwake* displayAwake_;
    PanelPort* panels_;

    bool isPlaying_ = false;
    // Stopped: paused at the start by the stop command, until something plays or becomes current.
    bool stopped_ = false;
    bool hasMedia_ = false;
    double position_ = 0;
    std::optional<double> duration_;
    double volume_ = 80;
    bool muted_ = false;
    double speed_ = 1.0;
    std::vector<PlaybackEngine::Track> tracks_;
    bool isBuffering_ = false;
    bool isScrubbing_ = false;
    std::optional<double> scrubOrigin_;
    QString lastTimeText_;
    QString lastRemainingText_;

    // Position clock: the position the engine last gave and the clock's time then.
    double basePos_ = 0;
    double baseTime_ = 0;
    std::optional<std::string> clockID_;
    // The engine has started the sound of what it loaded; until then the clock does not run on
    // its own. `soundAnchor_` is the position the load (or a seek during it) began at.
    bool soundStarted_ = true;
    double soundAnchor_ = 0;
    bool outputMissing_ = false;
    // The load under way is a quiet retry of the held item.
    bool quietRetry_ = false;
    std::optional<double> pendingStart_;
    // A file was loaded with "replace" and its file-loaded event has not come yet.
    bool loadPending_ = false;
    // That load starts its item (it is not a cue): the item is told played once its file loads.
    bool playsOnLoad_ = false;
    // A seek was asked for while that event was on its way: the loaded file's position is the
    // one sought, not the one the engine had before it took the seek.
    bool soughtWhileLoading_ = false;
    // The row appended as the engine's look-ahead, if any.
    std::optional<QueueRow> lookahead_;
    // The engine entries of what the player loaded since its last replacing load or stop, each
    // with its queue row (entries a playlist file put in its place have that file's row, or an
    // empty one); none while the engine names no entries, and then every event counts.
    std::optional<std::map<int64_t, QueueRow>> loadEntries_;
    // A device switch being watched: the item current then and the end of the watch.
    struct DeviceSwitchWatch {
        int index;
        double until;
    };
    std::optional<DeviceSwitchWatch> deviceSwitchWatch_;
    // The row whose open failed, waiting for the engine to go idle.
    std::optional<QueueRow> failedOpen_;
    // The playing file reached its end and no other file has loaded since.
    bool reachedEnd_ = false;
    // The current item of a resumed session (by id) and the position it was saved at, until an item
    // first becomes current; also the item held for want of a sound output and its position.
    std::optional<std::pair<std::string, double>> launchPosition_;
    std::set<std::string> failedItems_;
    // The item the shown position and duration belong to (the one last started or advanced to);
    // its resume position is recorded under its own key even after the queue has changed.
    std::optional<MediaItem> positionItem_;
    double lastResumeSave_ = 0;
    bool activityHeld_ = false;
    bool volumeReportsHeld_ = false;
    // The restored volume and mute written to a new engine: until the engine reports them back, its
    // earlier reports (its own defaults, read before the write) are stale and ignored.
    std::optional<double> awaitedVolume_;
    std::optional<bool> awaitedMute_;
};

} // namespace quarl
