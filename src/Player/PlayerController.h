#pragma once
// PlayerController: the one observable object the views read; it holds the player's state and
// answers its commands over the engine, the documents and the desktop services.

#include "Player/Audio/AudioControl.h"
#include "Player/CommandState.h" // command set A
#include "Player/PlayerEnvironment.h"
#include "Player/Covers/CoverControl.h" // Covers
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Online/Runtime/Runtime.h"
#include "System/Time/Clock.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "System/Frames/FrameTicker.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "System/Desktop/NowPlayingPort.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Engine/PlaybackEngine.h"
#include "System/Prefs/PreferenceStore.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/ExitState.h"
// Window modes and shell
#include "Player/Window/WindowControl.h"
// The cover viewer
#include "Player/Viewer/ViewerControl.h"
#include "Player/Shared/AssignNotify.h"

#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "PlayerCore/Documents/PlaylistLibrary.h"
#include "PlayerCore/Documents/SessionState.h"
#include "PlayerCore/Tags/TagEdit.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quarl {

class CustomTags;
class DisplayAwake;
class SpeechControl;

// The one observable object that holds the player's state and carries its commands. Lives on
// the main thread. Every observable value has a change signal that fires only when an assigned
// value differs (in-place changes always fire); views read the values and call the commands.
class PlayerController : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Player/Online/SpeechControl.h")
    Q_PROPERTY(QString title READ currentTitle NOTIFY queueChanged)
    Q_PROPERTY(bool hasMedia READ hasMedia NOTIFY hasMediaChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY queueChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double durationSeconds READ durationSeconds NOTIFY durationChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    // The concern objects, each with its own state, commands and signals.
    Q_PROPERTY(quarl::HudControl* hud READ hud CONSTANT)
    Q_PROPERTY(quarl::HistoryControl* history READ history CONSTANT)
    Q_PROPERTY(quarl::LoopControl* loop READ loop CONSTANT)
    Q_PROPERTY(quarl::LibraryControl* library READ library CONSTANT)
    Q_PROPERTY(quarl::ThemeControl* theme READ theme CONSTANT)
    Q_PROPERTY(quarl::CardControl* cards READ cards CONSTANT)
    Q_PROPERTY(quarl::CarouselControl* carousel READ carousel CONSTANT)
    Q_PROPERTY(quarl::AudioControl* audio READ audio CONSTANT)
    Q_PROPERTY(quarl::CoverControl* covers READ covers CONSTANT)
    Q_PROPERTY(quarl::QueueControl* queueing READ queueing CONSTANT)
    Q_PROPERTY(quarl::ScanControl* scan READ scan CONSTANT)
    Q_PROPERTY(quarl::WindowControl* window READ window CONSTANT)
    Q_PROPERTY(quarl::ViewerControl* viewer READ viewer CONSTANT)
    Q_PROPERTY(quarl::LyricsControl* lyricsControl READ lyricsControl CONSTANT)
    Q_PROPERTY(quarl::SpeechControl* speechControl READ speechControl CONSTANT)
    Q_PROPERTY(quarl::SubtitleControl* subtitleControl READ subtitleControl CONSTANT)
    Q_PROPERTY(quarl::SettingsControl* settings READ settings CONSTANT)
    Q_PROPERTY(int queueCount READ queueCount NOTIFY queueChanged)
    Q_PROPERTY(QQuickItem* videoSurface READ videoSurface CONSTANT)
    // Play bar: modes and the pill's second line.
    Q_PROPERTY(QString repeatModeName READ repeatModeName NOTIFY queueChanged)
    Q_PROPERTY(bool shuffle READ shuffleOn NOTIFY queueChanged)
    Q_PROPERTY(QString currentSubtitle READ currentSubtitle NOTIFY queueChanged)
    Q_PROPERTY(QString currentArtist READ currentArtist NOTIFY queueChanged)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingTextChanged)

public:
    explicit PlayerController(PlayerEnvironment environment, QObject* parent = nullptr);
    ~PlayerController() override;

    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    // ---- State (read) ----
    // The queue, read; its edits go through the queue model, whose announcements are `queueChanged`.
    const PlayQueue& queue() const { return queueModel_.queue(); }
    const MediaItem* current() const;
    bool isVideo() const;
    bool isPlaying() const { return isPlaying_; }
    bool hasMedia() const { return hasMedia_; }
    double position() const { return position_; }
    const std::optional<double>& duration() const { return duration_; }
    double volume() const { return volume_; }
    bool muted() const { return muted_; }
    double speed() const { return speed_; }
    const std::vector<PlaybackEngine::Track>& tracks() const { return tracks_; }
    std::vector<PlaybackEngine::Track> audioTracks() const;
    std::vector<PlaybackEngine::Track> subtitleTracks() const;
    bool isBuffering() const { return isBuffering_; }
    // Whether the engine failed to open this queue item (by `MediaItem::id()`) since it was last
    // started on purpose.
    bool failedToPlay(const std::string& itemId) const { return failedItems_.count(itemId) > 0; }

    HudControl* hud() const { return hud_.get(); }
    HistoryControl* history() const { return history_.get(); }
    LoopControl* loop() const { return loop_.get(); }
    LibraryControl* library() const { return library_.get(); }
    ThemeControl* theme() const { return theme_.get(); }
    CardControl* cards() const { return cards_.get(); }
    CarouselControl* carousel() const { return carousel_.get(); }
    AudioControl* audio() const { return audio_.get(); }
    CoverControl* covers() const { return covers_.get(); }
    QueueControl* queueing() const { return queueing_.get(); }
    ScanControl* scan() const { return scan_.get(); }
    WindowControl* window() const { return window_.get(); }
    ViewerControl* viewer() const { return viewer_.get(); }
    LyricsControl* lyricsControl() const { return lyricsControl_.get(); }
    SpeechControl* speechControl() const { return speechControl_.get(); }
    SubtitleControl* subtitleControl() const { return subtitleControl_.get(); }
    SettingsControl* settings() const { return settings_.get(); }
    // The runtime folder of the online and speech-to-text features.
    const Runtime& runtime() const { return runtime_; }
    bool isScrubbing() const { return isScrubbing_; }

    const SessionState& session() const { return session_; }
    const DocumentPlaces& places() const { return places_; }
    // False when the custom tags document was damaged and could not be moved aside: whoever saves
    // that document must leave the file alone.
    bool customTagsMayOverwrite() const { return customTagsMayOverwrite_; }
    // The custom tag book the reads and tag saves use (it guards itself; worker tasks share it).
    CustomTags& customTags() const { return *customTags_; }
    // The same book for work that may outlive the controller (the viewer's full-size cover read).
    std::shared_ptr<CustomTags> sharedCustomTags() const { return customTags_; }
    QQuickItem* videoSurface() const { return videoSurface_; }

    // ---- What file reads tell the controller ----
    // What a file's read tells the queue and the transport (the cover concern calls these): the
    // queued item with this item's id takes its record (only a change is announced), and the
    // current item's duration is taken while none is known.
    void updateQueuedItem(const MediaItem& item);
    void learnDuration(std::optional<double> seconds);

    // ---- Documents and delayed work ----
    void scheduleSave();
    void saveNow();
    void saveResumeForCurrent();
    // Path, size and modification time of the item's file: the key of its resume position.
    static std::string fileKey(const MediaItem& item);
    DelayTask after(double seconds, std::function<void()> body);

    // ---- Engine events ----
    void handle(const PlaybackEngine::Event& event);
    void refreshLookahead();
    void refreshTracks();
    void refreshTracksSoon();
    void pushNowPlaying();

    // ---- Transport ----
    // How an item that becomes current reaches the engine.
    enum class CurrentLoad {
        play,    // loaded with "replace" and played
        cue,     // loaded with "replace" and left paused
        advance, // already playing: the engine moved on to the look-ahead by itself
    };
    // Makes queue item `index` (inside the queue) current: the resume position of the item left,
    // the current index, details, palette and session save. A play or cue also loads it at `start`
    // (none: its resume position) and forgets its failed mark; a play or advance also drops the
    // lift and glides the carousel to it.
    void makeCurrent(int index, CurrentLoad load, std::optional<double> start);
    void play(int index, std::optional<double> from);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlay();
    // Stops: pauses and goes back to the start of the current item (+Jump).
    Q_INVOKABLE void stop();
    // Asks for a time ("1:23", "83", "1:02:03") and seeks there; nothing without media (+Jump).
    Q_INVOKABLE void jumpToTimePrompt();
    // Quit: the engine stops for good (the last step of termination).
    void shutdownEngine();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void seekBy(double delta);
    // The shown position jumps to `seconds` and the playback clock counts on from there (the
    // caller sent the engine its seek).
    void rebasePosition(double seconds);
    void beginScrub();
    void scrub(double seconds);
    void endScrub(double seconds);
    void cancelScrub();
    Q_INVOKABLE void setVolume(double volume, bool showsHUD);
    Q_INVOKABLE void setMuted(bool muted);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void setSpeed(double speed, bool hud);
    Q_INVOKABLE void cycleRepeat();
    Q_INVOKABLE void toggleShuffle();
    // The queue was emptied: the engine stops and forgets its loads, nothing plays or holds the
    // display awake, and the desktop's Now Playing display is cleared; `resetTime` also clears the
    // duration and the shown position.
    void stopForEmptyQueue(bool resetTime);


    // ---- Tracks (+Tracks), the file manager (+TrackInfo) ----
    void selectSubtitle(std::optional<int> track);
    void selectAudioTrack(int track);
    void revealInFinder(const MediaItem& item);
    void promoteToVideoIfNeeded();

    // ---- Clock and lyrics ----
    // The clock's seconds, the time base of clicks and wheel steps.
    double mediaTime() const { return clock_.now(); }
    // The lyrics shown for the current item (its file's, or found online), or none.
    std::optional<Lyrics> lyrics() const;

    // ---- Own commands ----
    const CommandState& commands() const { return commands_; }
    // Track information (+TrackInfo).
    void copyInfo(const std::optional<MediaItem>& item);
    void showInfo(std::optional<int> index);
    // The repeat mode (+Transport).
    void setRepeat(RepeatMode mode);
    // Settings window (PlayerController+Settings.cpp).
    // The repeat mode whose text is `name` goes to setRepeat (which ignores the mode in use); any
    // other text is ignored.
    Q_INVOKABLE void chooseRepeatMode(const QString& name);
    // Asks the application for the settings window.
    Q_INVOKABLE void openSettings();
    // The settings window's way to the shortcuts: the main window comes forward with the panel open
    // (an open panel stays open).
    Q_INVOKABLE void showShortcutsInMainWindow();
    // ---- Escape exits ----
    // Leaves the topmost transient state and says which; nothing when none was active.
    std::optional<ExitState> escapeOnce();

    // ---- Play bar (+PlayBar) ----
    QString repeatModeName() const;
    bool shuffleOn() const;
    QString currentSubtitle() const;
    // The equalizer button: to the equalizer tab, or back from it.
    Q_INVOKABLE void toggleEqualizerTab();
    // The track menu's rows of one kind ("sub" or "audio"): {id, title, selected} each, in the
    // engine's order; and its choices (a subtitle id below 0 turns subtitles off).
    Q_INVOKABLE QVariantList trackMenuTracks(const QString& kind) const;
    Q_INVOKABLE void chooseSubtitle(int id);
    Q_INVOKABLE void chooseAudioTrack(int id);
    // ---- Values for the views ----
    Q_INVOKABLE bool hasItemWithID(const QString& id) const;
    QString currentArtist() const;
    QString remainingText() const;

    // Stops every analysis still running (seams, sections, spectrum); their results are dropped.
    // Called when the application quits, so it never waits for one.
    void cancelAnalyses();

    // Values for the views.
    QString currentTitle() const;
    double durationSeconds() const { return duration_.value_or(0.0); }
    QString timeText() const;
    int queueCount() const;

signals:
    void queueChanged();
    void isPlayingChanged();
    void hasMediaChanged();
    void positionChanged();
    void durationChanged();
    void timeTextChanged();
    // The mini player's remaining time, apart from the time text so each changes once a second.
    void remainingTextChanged();
    void volumeChanged();
    void mutedChanged();
    void speedChanged();
    void tracksChanged();
    void isBufferingChanged();
    void isScrubbingChanged();
    // The file manager should show this file (the application does it outside the self-test).
    void revealRequested(const QString& path);
    // Settings window: the windows the application should show.
    void settingsWindowRequested();
    void mainWindowFrontRequested();

private:
    template <typename T, typename Signal> bool assign(T& field, T value, Signal signal) {
        return assignNotify(*this, field, std::move(value), signal);
    }

    void setPosition(double seconds);
    void setDuration(std::optional<double> seconds);
    void setIsPlaying(bool playing);
    void setHasMedia(bool hasMedia);
    void startClock();
    void stopClock();
    // Ends the clock's subscription and leaves the shown position where it is.
    void stopClockKeepingPosition();
    void applyDisplayAwakeRule();
    void handleFileLoaded(const std::string& path);
    void handleProperty(const std::string& name, const PlaybackEngine::PropertyValue& value);
    void handleIdle();
    // The engine could not open a file: marks the queue item it was opening and says so.
    void noteOpenFailure();
    // After a failed open, once the engine is idle: plays the item after the failed one, or stops
    // at the end of the queue.
    void continueAfterFailure(const std::string& failedId);
    // The engine was stopped: no load, look-ahead or failure of it is pending any more.
    void forgetEngineLoads();
    void emitTimeText();

    // The signal -> slot connections between the concerns, made once at start-up (+Wiring).
    void wireConcerns();

    // Attaches the subtitles saved for the current video (on every file-loaded event).
    void attachSavedSubtitles();

    PlayerEnvironment env_;
    Clock& clock_;
    FrameTicker& frames_;
    PreferenceStore& prefs_;
    std::unique_ptr<PlaybackEngine> engine_;
    std::unique_ptr<NowPlayingPort> nowPlaying_;
    std::unique_ptr<DisplayAwake> displayAwake_;
    QQuickItem* videoSurface_ = nullptr;

    // The queue, made before the concerns that read it and kept until they are gone.
    QueueModel queueModel_;
    // The user playlists document: edited by the library concern, read by the cover concern, and
    // kept until they are gone.
    PlaylistLibrary userPlaylists_;
    // Transport and engine mirror.
    bool isPlaying_ = false;
    bool hasMedia_ = false;
    double position_ = 0;
    std::optional<double> duration_;
    double volume_ = 80;
    bool muted_ = false;
    double speed_ = 1.0;
    std::vector<PlaybackEngine::Track> tracks_;
    bool isBuffering_ = false;
    double basePos_ = 0;
    double baseTime_ = 0;
    std::optional<std::string> clockID_;
    std::optional<double> pendingStart_;
    // A file was loaded with "replace" and its file-loaded event has not come yet.
    bool loadPending_ = false;
    // A seek was asked for while that event was on its way: the loaded file's position is the
    // one sought, not the one the engine had before it took the seek.
    bool soughtWhileLoading_ = false;
    // The item appended as the engine's look-ahead, if any.
    std::optional<std::string> lookaheadId_;
    // The item whose open failed, waiting for the engine to go idle.
    std::optional<std::string> failedOpenId_;
    // The playing file reached its end and no other file has loaded since.
    bool reachedEnd_ = false;
    // The current item of a resumed session (by id) and the position it was saved at, until an item
    // first becomes current.
    std::optional<std::pair<std::string, double>> launchPosition_;
    std::set<std::string> failedItems_;
    // The item the shown position and duration belong to (the one last started or advanced to);
    // its resume position is recorded under its own key even after the queue has changed.
    std::optional<MediaItem> positionItem_;
    double lastResumeSave_ = 0;
    bool activityHeld_ = false;
    // The restored volume and mute written to a new engine: until the engine reports them back, its
    // earlier reports (its own defaults, read before the write) are stale and ignored.
    std::optional<double> awaitedVolume_;
    std::optional<bool> awaitedMute_;

    // Hold-to-scan and the blocking analyses the concerns run.
    std::unique_ptr<ScanControl> scan_;
    AnalysisServices analysisServices_;

    // Interface shell.
    std::unique_ptr<HudControl> hud_;
    std::unique_ptr<HistoryControl> history_;
    std::unique_ptr<LoopControl> loop_;
    std::unique_ptr<LibraryControl> library_;
    std::unique_ptr<ThemeControl> theme_;
    std::unique_ptr<CardControl> cards_;
    std::unique_ptr<CarouselControl> carousel_;
    std::unique_ptr<AudioControl> audio_;
    std::unique_ptr<QueueControl> queueing_;
    std::unique_ptr<WindowControl> window_;
    std::unique_ptr<ViewerControl> viewer_;
    std::unique_ptr<SettingsControl> settings_;
    bool isScrubbing_ = false;
    std::optional<double> scrubOrigin_;

    // Documents and saving.
    DocumentPlaces places_;
    SessionState session_; // what the session file holds; its queue only while it is written
    DelayTask saveWork_;
    std::optional<PlayQueue> savedQueueSnapshot_;
    // False when an existing document could not be read, or a damaged one could not be moved aside:
    // it is never overwritten.
    bool sessionMayOverwrite_ = true;
    bool customTagsMayOverwrite_ = true;
    // Shared with the worker tasks that read or save tags, which may end after the controller.
    std::shared_ptr<CustomTags> customTags_;
    bool userModifiedQueueInSession_ = false;

    // Covers and item details.
    std::unique_ptr<CoverControl> covers_;
    // Online lyrics, and the runtime folder of the online features.
    Runtime runtime_;
    // Speech before lyrics: the lyrics read the saved recognised lyrics through it, so they go first.
    std::unique_ptr<SpeechControl> speechControl_;
    std::unique_ptr<LyricsControl> lyricsControl_;
    std::unique_ptr<SubtitleControl> subtitleControl_;
    QString lastTimeText_;
    QString lastRemainingText_;

    CommandState commands_;
    DelayTask liftWork_;
};

} // namespace quarl
