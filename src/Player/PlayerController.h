#pragma once
// PlayerController: the one observable object the views read; it holds the player's state and
// answers its commands over the engine, the documents and the desktop services.

// The concerns are declared here and included by the files that use them (and by the generated
// meta-object code): this header is read by every view item and most tests, so it holds only
// what its own members need.
#include "Player/AnalysisServices.h"
#include "Player/CommandState.h" // command set A
#include "Player/ExitState.h"
#include "Player/PlayerEnvironment.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/CurrentLoad.h"
#include "Player/Transport/RemoteCommands.h"
#include "Online/Runtime/Runtime.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "PlayerCore/Documents/PlaylistLibrary.h"
#include "PlayerCore/Documents/SessionState.h"
#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Media/PlayQueue.h"
#include "System/Time/Clock.h"
#include "System/Time/DelayTask.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QQuickItem;

namespace quarl {

class AudioControl;
class CardControl;
class CarouselControl;
class CoverControl;
class CustomTags;
class DisplayAwake;
class DocumentWriter;
class FrameTicker;
class HistoryControl;
class HudControl;
class LibraryControl;
class LoopControl;
class LyricsControl;
class NowPlayingPort;
class PlaybackEngine;
class PreferenceStore;
class QueueControl;
class ScanControl;
class SettingsControl;
class SpeechControl;
class SubtitleControl;
class ThemeControl;
class TransportControl;
class ViewerControl;
class WindowControl;
struct CoverViewerRequest;
struct Lyrics;

// The one observable object that holds the player's state and carries its commands. Lives on
// the main thread. Every observable value has a change signal that fires only when an assigned
// value differs (in-place changes always fire); views read the values and call the commands.
class PlayerController : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("Player/Audio/AudioControl.h")
    Q_MOC_INCLUDE("Player/Cards/CardControl.h")
    Q_MOC_INCLUDE("Player/Carousel/CarouselControl.h")
    Q_MOC_INCLUDE("Player/Covers/CoverControl.h")
    Q_MOC_INCLUDE("Player/History/HistoryControl.h")
    Q_MOC_INCLUDE("Player/Hud/HudControl.h")
    Q_MOC_INCLUDE("Player/Library/LibraryControl.h")
    Q_MOC_INCLUDE("Player/Loop/LoopControl.h")
    Q_MOC_INCLUDE("Player/Online/LyricsControl.h")
    Q_MOC_INCLUDE("Player/Online/SpeechControl.h")
    Q_MOC_INCLUDE("Player/Online/SubtitleControl.h")
    Q_MOC_INCLUDE("Player/Queue/QueueControl.h")
    Q_MOC_INCLUDE("Player/Settings/SettingsControl.h")
    Q_MOC_INCLUDE("Player/Theme/ThemeControl.h")
    Q_MOC_INCLUDE("Player/Transport/ScanControl.h")
    Q_MOC_INCLUDE("Player/Transport/TransportControl.h")
    Q_MOC_INCLUDE("Player/Viewer/ViewerControl.h")
    Q_MOC_INCLUDE("Player/Window/WindowControl.h")
    Q_MOC_INCLUDE(<QQuickItem>)
    Q_PROPERTY(QString title READ currentTitle NOTIFY queueChanged)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY queueChanged)
    // The concern objects, each with its own state, commands and signals.
    Q_PROPERTY(quarl::TransportControl* transport READ transport CONSTANT)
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

    TransportControl* transport() const { return transport_.get(); }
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

    // ---- Documents and delayed work ----
    void scheduleSave();
    // Encodes the session (and the pending playlist and history saves) now and hands them to the
    // documents' writer; their outcomes are told when the writes have ended.
    void saveNow();
    // The serial writer of every document the controller and its concerns save.
    DocumentWriter& documentWriter() const { return *writer_; }
    // Waits for every document write given so far and tells its outcome (the quit path).
    void waitForSaves();
    DelayTask after(double seconds, std::function<void()> body);

    // ---- The file manager (+TrackInfo) ----
    void revealInFinder(const MediaItem& item);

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
    // Settings window (PlayerController+Settings.cpp).
    // Asks the application for the settings window.
    Q_INVOKABLE void openSettings();
    // Asks the application's updater for a check, which shows the update window.
    Q_INVOKABLE void checkForUpdates();
    // Asks the application for the about window.
    Q_INVOKABLE void showAbout();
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
    // ---- Values for the views ----
    Q_INVOKABLE bool hasItemWithID(const QString& id) const;
    QString currentArtist() const;

    // Stops every analysis still running (seams, sections, spectrum); their results are dropped.
    // Called when the application quits, so it never waits for one.
    void cancelAnalyses();

    // Values for the views.
    QString currentTitle() const;
    int queueCount() const;

signals:
    void queueChanged();
    // The file manager should show this file (the application does it outside the self-test).
    void revealRequested(const QString& path);
    // Settings window: the windows the application should show.
    void settingsWindowRequested();
    void updateCheckRequested();
    void aboutWindowRequested();
    void mainWindowFrontRequested();

private:
    // The signal -> slot connections between the concerns, made once at start-up (+Wiring).
    void wireConcerns();
    // The rules by which the concerns meet, each the slot of one connection there (+Wiring).
    void readCurrentDetails(int index, const MediaItem& item);
    void followNewCurrent(int index, const MediaItem& item, CurrentLoad load);
    void showStartedVideoStage(int index, const MediaItem& item);
    void showStartedVideoTab(int index, const MediaItem& item);
    void notePlayedInHistory(int index, const MediaItem& item);
    void holdQueueReadsWhileMoving();
    void holdCoversWhileMoving();
    void showNowPlayingTab();
    void chromeFollowsPause(bool playing);
    void pokeChromeOverVideo();
    void cardsFollowMedia();
    void settleArrivedItems(const std::vector<MediaItem>& detailsFirst, std::optional<int> start,
                            std::optional<double> from, bool steers);
    void bringCurrentIntoView();
    void showPlaylistForProperties();
    void closePlayHistoryForFullScreen();
    void closeHistoryAndCard();
    void closeCardAndTagEditor();
    void closeWhatCoversTheCards();
    void windowFollowsPlayHistory();
    void openRecentFiles(const std::vector<Url>& urls);
    void openRecentAddress(const Url& url);
    void replayFromHistory(int index);
    void lyricsTakeDuration();
    void openRequestedViewer(const CoverViewerRequest& request);
    void openViewerForSongFullScreen();
    void cardsFollowViewer();
    void viewerFollowsFullScreen();

    PlayerEnvironment env_;
    Clock& clock_;
    FrameTicker& frames_;
    PreferenceStore& prefs_;
    std::unique_ptr<PlaybackEngine> engine_;
    // The system's media controls: their handlers reach the transport once it is made.
    RemoteCommands remoteCommands_;
    std::unique_ptr<NowPlayingPort> nowPlaying_;
    std::unique_ptr<DisplayAwake> displayAwake_;
    QQuickItem* videoSurface_ = nullptr;

    // The queue, made before the concerns that read it and kept until they are gone.
    QueueModel queueModel_;
    // The user playlists document: edited by the library concern, read by the cover concern, and
    // kept until they are gone.
    PlaylistLibrary userPlaylists_;
    // The blocking analyses the concerns run.
    AnalysisServices analysisServices_;

    // Documents and saving. The writer goes after the concerns that hand it their documents.
    std::unique_ptr<DocumentWriter> writer_;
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
    // The runtime folder of the online features and speech to text.
    Runtime runtime_;

    // The concerns, each declared after the ones it is given, so that it goes before them.
    std::unique_ptr<HudControl> hud_;
    std::unique_ptr<HistoryControl> history_;
    std::unique_ptr<ThemeControl> theme_;
    std::unique_ptr<CardControl> cards_;
    std::unique_ptr<SettingsControl> settings_;
    std::unique_ptr<CoverControl> covers_;
    std::unique_ptr<LibraryControl> library_;
    std::unique_ptr<TransportControl> transport_;
    std::unique_ptr<ScanControl> scan_;
    std::unique_ptr<AudioControl> audio_;
    std::unique_ptr<LoopControl> loop_;
    std::unique_ptr<CarouselControl> carousel_;
    std::unique_ptr<WindowControl> window_;
    std::unique_ptr<ViewerControl> viewer_;
    std::unique_ptr<QueueControl> queueing_;
    // Speech before lyrics: the lyrics read the saved recognised lyrics through it, so they go first.
    std::unique_ptr<SpeechControl> speechControl_;
    std::unique_ptr<LyricsControl> lyricsControl_;
    std::unique_ptr<SubtitleControl> subtitleControl_;

    CommandState commands_;
    DelayTask liftWork_;
};

} // namespace quarl
