// The controller's start-up (preferences, documents, engine, remote commands, the concerns in
// their order) and its reads of the queue; each feature has its own PlayerController+Feature file.
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"
#include "System/TestHooks/TestHooks.h"

#include "Online/Net/Net.h"
#include "Player/Shared/KeptDocument.h"
#include "Player/Online/SpeechControl.h"
#include "Player/Saving/DocumentWriter.h"
#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Documents/LaunchPolicy.h"
#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "PlayerCore/Documents/SessionStore.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Tags/CustomTagBook.h"
#include "PlayerCore/Tags/CustomTags.h"
#include "System/Desktop/DisplayAwake.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace quarl {


PlayerController::PlayerController(PlayerEnvironment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)), clock_(*env_.clock), frames_(*env_.frames),
      prefs_(*env_.prefs), writer_(std::make_unique<DocumentWriter>(env_.writeDocument)),
      customTags_(std::make_shared<CustomTags>()), hud_(std::make_unique<HudControl>(clock_)),
      theme_(std::make_unique<ThemeControl>(prefs_, env_.readSystemDark ? env_.readSystemDark() : false)),
      cards_(std::make_unique<CardControl>(queueModel_, env_.videoSurface, env_.window.get())),
      settings_(std::make_unique<SettingsControl>(prefs_)) {
    // Initial values: the objects the controller owns.
    videoSurface_ = env_.videoSurface;
    displayAwake_ = std::move(env_.displayAwake);
    analysisServices_ = env_.analysis.completed();

    // Document places: where the documents live.
    places_ = DocumentPlaces::resolve(env_.places);
    // History: the recent files and the play history (read from its place, when it has one).
    history_ = std::make_unique<HistoryControl>(clock_, prefs_, *hud_, *writer_, queueModel_, places_.history);

    // Session: loaded and prepared for the start-up mode.
    Loaded<SessionState> loadedSession = SessionStore::load(places_.session);
    sessionMayOverwrite_ = keepsExisting(loadedSession, "session", places_.session);
    const SessionState& loaded = loadedSession.value;
    const bool resumeQueue = env_.places.sessionPath.has_value() || settings_->startupMode() == StartupMode::resume;
    if (!resumeQueue && !loaded.queue.items().empty()) {
        savedQueueSnapshot_ = loaded.queue;
    }
    session_ = LaunchPolicy::preparedSession(loaded, resumeQueue);
    // A resumed queue continues where the last run left its current item.
    TransportControl::Restored restored;
    if (std::optional<MediaItem> item = loaded.queue.current();
        resumeQueue && item && std::isfinite(loaded.lastPosition) && loaded.lastPosition > 0) {
        restored.launchPosition = {item->id(), loaded.lastPosition};
    }

    // Queue: taken from the session (which holds it again only while it is written). From here on
    // every edit the queue model announces is the controller's `queueChanged`, and only that.
    queueModel_.restore(std::exchange(session_.queue, PlayQueue()));
    connect(&queueModel_, &QueueModel::changed, this, &PlayerController::queueChanged);
    // User playlists (a damaged file is moved aside by the store).
    Loaded<PlaylistLibrary> loadedLibrary = PlaylistLibraryStore::load(places_.library);
    const bool libraryMayOverwrite = keepsExisting(loadedLibrary, "user playlists", places_.library);
    userPlaylists_ = std::move(loadedLibrary.value);
    // Custom tags: per-file tag overrides and their covers.
    Loaded<CustomTagBook> loadedTags = CustomTagBook::load(places_.customTags);
    customTagsMayOverwrite_ = keepsExisting(loadedTags, "custom tags", places_.customTags);
    customTags_->configure(std::move(loadedTags.value), places_.customCovers);
    // Covers and item details: the switches and the reroll book are read here.
    covers_ = std::make_unique<CoverControl>(queueModel_, userPlaylists_, clock_, prefs_, *hud_, *writer_, places_,
                                             analysisServices_, customTags_, env_.makeCoverService, env_.selfTest);
    // User playlists and the tag editor, over the items' details.
    library_ = std::make_unique<LibraryControl>(*covers_, queueModel_, clock_, *hud_, *writer_, places_,
                                                userPlaylists_, libraryMayOverwrite, customTags_,
                                                customTagsMayOverwrite_);

    // Runtime folder of the online features and speech to text.
    runtime_ = Runtime(env_.runtimeRootSetting,
                       // Self-test output stays in the test output folder (a private one without "testOut").
                       env_.selfTest ? std::optional<std::filesystem::path>(TestHooks::outDir()) : std::nullopt);

    // Volume, mute and equalizer: from the session.
    restored.volume = std::clamp(finiteOr(session_.volume, 80.0), 0.0, 100.0);
    restored.muted = session_.muted;
    EQState eq = AudioControl::restoredEqualizer(session_.eq);

    // Engine: made with the equalizer graph (its events go to the transport, made below).
    if (env_.makeEngine) {
        engine_ = env_.makeEngine(AudioControl::startupFilterString(prefs_, eq, env_.equalizerForm));
    }
    // Remote commands: the system's Now Playing controls, which reach the transport made next.
    if (env_.makeNowPlaying) {
        QPointer<PlayerController> self(this);
        NowPlayingHandlers handlers = remoteCommands_.handlers([self] {
            if (self) {
                emit self->mainWindowFrontRequested();
            }
        });
        nowPlaying_ = env_.makeNowPlaying(std::move(handlers));
    }
    // Transport: over the queue model, the engine (given the restored volume and mute), the desktop
    // ports and the session's resume positions; made before any engine event can reach it.
    transport_ = std::make_unique<TransportControl>(
        clock_, frames_, queueModel_, *hud_, *covers_, session_.resume, engine_.get(),
        nowPlaying_.get(), displayAwake_.get(), env_.panels.get(), std::move(restored));
    remoteCommands_.attach(*transport_);
    // Hold-to-scan: it moves the transport's position and holds its volume reports.
    scan_ = std::make_unique<ScanControl>(*transport_, *settings_, clock_, engine_.get());
    // Audio chain, output devices and spectrum: made with the restored equalizer and presets.
    audio_ = std::make_unique<AudioControl>(queueModel_, *transport_, *cards_, runtime_, clock_, frames_, prefs_,
                                            *hud_, analysisServices_, engine_.get(), env_.panels.get(),
                                            env_.equalizerForm, std::move(eq), session_.customPresets);
    audio_->setAutoEqServiceMaker(env_.makeAutoEqService);
    // A-B loop and sections: made before any engine event can reach them.
    loop_ = std::make_unique<LoopControl>(queueModel_, *transport_, *cards_, clock_, prefs_, *hud_, analysisServices_,
                                          engine_.get(), env_.selfTest);
    // Carousel: one card per queue item, over the transport; it holds the lifted card.
    carousel_ = std::make_unique<CarouselControl>(queueModel_, *transport_, clock_, frames_);
    // Window modes and shell: the main window's port and the video's snapshot.
    window_ = std::make_unique<WindowControl>(queueModel_, *transport_, *cards_, *carousel_, clock_, *hud_,
                                              engine_.get(), env_.window.get(), std::move(env_.snapshotVideo),
                                              std::move(env_.screenshotDirSetting));
    // Cover viewer: its flags and commands over the one viewer view.
    viewer_ = std::make_unique<ViewerControl>(queueModel_, *carousel_, *window_, *covers_, *hud_, clock_, frames_,
                                              customTags_);
    // Queue and opening: edits the queue through its model, over the engine, the panels and the
    // shown playlist.
    queueing_ = std::make_unique<QueueControl>(queueModel_, *transport_, *covers_, *library_, clock_, *hud_,
                                               engine_.get(), env_.panels.get(), env_.selfTest, customTags_);
    // Online subtitles: the service is made on first use.
    subtitleControl_ = std::make_unique<SubtitleControl>(
        queueModel_, *cards_, runtime_, *hud_, engine_.get(),
        [this](QObject* parent) -> std::unique_ptr<SubtitleService> {
            if (env_.makeSubtitleService) {
                return env_.makeSubtitleService(parent);
            }
            SubtitleService::Settings settings;
            settings.searchBase = prefs_.text(prefkeys::subtitleSearchBase);
            const QString version = QCoreApplication::applicationVersion();
            settings.userAgent = CoverServiceSettings::userAgentFor(
                version.isEmpty() ? std::nullopt : std::optional(version.toStdString()));
            settings.folder = [this] { return runtime_.dir("subtitles"); };
            // The self-test's stand-in service names downloads on the loopback address.
            settings.allowLoopbackDownloads = env_.selfTest;
            return std::make_unique<SubtitleService>(std::move(settings), Net::gate(), parent);
        },
        SubtitleSites{prefs_.text(prefkeys::subtitleSearchBase), prefs_.text(prefkeys::subtitleSiteOpenSubtitles),
                      prefs_.text(prefkeys::subtitleSiteSubHD), prefs_.text(prefkeys::subtitleSiteZimuku),
                      prefs_.text(prefkeys::subtitleSiteAssrt)},
        env_.selfTest);
    // Speech to text: in self-test mode each extracted WAV is also kept in the test output folder.
    speechControl_ = std::make_unique<SpeechControl>(queueModel_, runtime_, clock_, *hud_, engine_.get(), [this] {
        const std::string out = prefs_.text(prefkeys::testOut);
        return std::optional(out.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(out));
    });
    // Online lyrics: over the item's details and its saved recognised lyrics; the lookup is made on
    // first use.
    lyricsControl_ = std::make_unique<LyricsControl>(
        queueModel_, *covers_, *speechControl_, clock_, prefs_, *hud_,
        [this](QObject* parent) -> std::unique_ptr<LyricsService> {
            if (env_.makeLyricsService) {
                return env_.makeLyricsService(parent);
            }
            LyricsService::Settings settings;
            settings.base = QUrl(QString::fromStdString(prefs_.text(prefkeys::lyricsLRCLibBase)));
            const QString version = QCoreApplication::applicationVersion();
            settings.userAgent = CoverServiceSettings::userAgentFor(
                version.isEmpty() ? std::nullopt : std::optional(version.toStdString()));
            const LyricsDiskCache cache(LyricsDiskCache::defaultFolder(
                env_.selfTest, env_.selfTest ? std::optional(TestHooks::outDir().string()) : std::nullopt));
            return std::make_unique<LyricsService>(std::move(settings), Net::gate(), cache, parent);
        });

    // Engine events: each goes to the transport.
    if (engine_) {
        QPointer<TransportControl> transport(transport_.get());
        engine_->setEventHandler([transport](const PlaybackEngine::Event& event) {
            if (transport) {
                transport->handle(event);
            }
        });
    }

    // Carousel: on the queue's current item.
    carousel_->queueRestored();

    // How the concerns meet: every signal -> slot between them is made in one place.
    wireConcerns();
    // Quitting never waits for a long analysis: it is stopped as the event loop ends.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &PlayerController::cancelAnalyses);
    }
}

PlayerController::~PlayerController() {
    // The concerns go one by one below: none of them may reach the rules that join them meanwhile.
    for (QObject* concern : std::initializer_list<QObject*>{
             hud_.get(), history_.get(), theme_.get(), cards_.get(), settings_.get(), covers_.get(),
             library_.get(), transport_.get(), scan_.get(), audio_.get(), loop_.get(), carousel_.get(),
             window_.get(), viewer_.get(), queueing_.get(), speechControl_.get(), lyricsControl_.get(),
             subtitleControl_.get()}) {
        if (concern) {
            disconnect(concern, nullptr, this, nullptr);
        }
    }
    cancelTask(saveWork_);
    cancelTask(liftWork_);
    // Analyses still running stop early; their results have nobody to go to.
    cancelAnalyses();
}

// ---- Computed values ----

const MediaItem* PlayerController::current() const {
    return queueModel_.current();
}

std::optional<Lyrics> PlayerController::lyrics() const {
    return lyricsControl_ ? lyricsControl_->lyrics() : std::nullopt;
}

bool PlayerController::isVideo() const {
    return queueModel_.currentIsVideo();
}

QString PlayerController::currentTitle() const {
    const MediaItem* item = current();
    return item ? QString::fromStdString(item->title) : QString();
}

int PlayerController::queueCount() const {
    return static_cast<int>(queue().items().size());
}

void PlayerController::cancelAnalyses() {
    if (loop_) {
        loop_->cancelAnalyses();
    }
    if (audio_) {
        audio_->cancelAnalyses();
    }
    if (speechControl_) {
        speechControl_->cancelRecognition();
    }
}

DelayTask PlayerController::after(double seconds, std::function<void()> body) {
    return clock_.after(seconds, std::move(body));
}

// ---- Values for the views ----

bool PlayerController::hasItemWithID(const QString& id) const {
    return !id.isEmpty() && covers_->item(id.toStdString()).has_value();
}

QString PlayerController::currentArtist() const {
    const MediaItem* item = current();
    if (!item) {
        return {};
    }
    return QString::fromStdString(item->knownArtist().value_or(std::string()));
}

} // namespace quarl
