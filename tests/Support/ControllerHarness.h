#pragma once

// The controller built over the shared test doubles: a fake engine, a manual clock, hand-driven
// frames, fake desktop services and in-memory preferences, with documents in a temporary folder.

#include "Support/FakeDisplayAwake.h"
#include "Support/FakeNowPlaying.h"
#include "Support/ManualClock.h"
#include "Support/ManualFrames.h"
#include "Support/MemoryPreferenceStore.h"
#include "Support/FakeEngine.h"
#include "Support/FakePanels.h"
#include "Support/FakeWindowPort.h" // window modes
#include "Support/ManualWorker.h"
#include "Player/PlayerController.h"
#include "Online/Net/NetGate.h"
#include "Online/Services/AutoEqService.h"
#include "Online/Services/CoverService.h"
#include "Online/Services/LyricsService.h"
#include "Online/Services/SubtitleService.h"

#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarl::testing {

// A controller over fakes, with its documents in a private temporary folder.
class Harness {
public:
    QTemporaryDir dir;
    ManualClock clock{1000.0};
    ManualFrames frames;
    MemoryPreferenceStore prefs;
    FakeEngine* engine = nullptr;
    FakeNowPlaying* nowPlaying = nullptr;
    std::shared_ptr<FakeDisplayAwake::Log> awake = std::make_shared<FakeDisplayAwake::Log>();
    DocumentPlaces::Inputs places;
    bool engineHasHandle = true;
    // Panels, the "screenshotDir" default and the video layer's render (command set A).
    std::shared_ptr<FakePanels::Log> panels = std::make_shared<FakePanels::Log>();
    // Other panels than the fake (the application's real dialogs).
    std::function<std::unique_ptr<PanelPort>()> makePanels;
    std::optional<std::string> screenshotDir;
    std::function<std::optional<QImage>(int, int)> snapshotVideo;
    // Background analyses: held in `worker` until a test runs them; the analyses themselves are
    // the real ones unless a test replaces them (or `realWorker` hands them to the pool).
    ManualWorker worker;
    AnalysisServices analysis;
    bool realWorker = false;
    std::unique_ptr<PlayerController> controller;
    // Another engine instead of the fake (a real libmpv one), given the initial audio filter.
    std::function<std::unique_ptr<PlaybackEngine>(const std::string&)> makeEngine;
    // Covers: the online lookup; by default one whose every address is a closed loopback port, so
    // no controller test can reach the real network.
    std::function<std::unique_ptr<CoverService>(QObject*)> makeCoverService;
    NetGate coverGate{false};
    // Online lyrics and headphone correction: by default aimed at a closed loopback port too, with
    // the lyrics cache and the runtime folder inside the harness's folder.
    std::function<std::unique_ptr<LyricsService>(QObject*)> makeLyricsService;
    std::function<std::unique_ptr<AutoEqService>(QObject*)> makeAutoEqService;
    NetGate onlineGate{false};
    // Online subtitles: by default aimed at a closed loopback port, saving into the harness's
    // runtime folder.
    std::function<std::unique_ptr<SubtitleService>(QObject*)> makeSubtitleService;
    // Window modes: the main window the controller gets (none: no window port), in memory or made
    // by `makeWindow` (a real window's port).
    std::shared_ptr<FakeWindow> window;
    std::function<std::unique_ptr<WindowPort>()> makeWindow;
    QQuickItem* videoSurface = nullptr;
    // How the documents' writer reaches the disk (empty: the real atomic write).
    DocumentWriter::WriteFunction writeDocument;
    // Media controls: a real port instead of the fake when set (carousel input tests).
    std::function<std::unique_ptr<NowPlayingPort>(NowPlayingHandlers)> makeNowPlaying;

    Harness() {
        places.supportFolder = path("support");
        places.sandboxFolder = path("sandbox");
    }

    std::filesystem::path path(const std::string& name) const {
        return std::filesystem::path(dir.path().toStdString()) / name;
    }

    PlayerController& make() {
        controller = build();
        return *controller;
    }

    // A controller over this harness's fakes, owned by the caller.
    std::unique_ptr<PlayerController> build() {
        PlayerEnvironment env;
        env.clock = &clock;
        env.frames = &frames;
        env.prefs = &prefs;
        env.makeEngine = [this](const std::string& af) -> std::unique_ptr<PlaybackEngine> {
            if (makeEngine) {
                return makeEngine(af);
            }
            auto fake = std::make_unique<FakeEngine>();
            fake->handle = engineHasHandle;
            fake->strings["initial-af"] = af;
            engine = fake.get();
            return fake;
        };
        env.makeNowPlaying = [this](NowPlayingHandlers handlers) -> std::unique_ptr<NowPlayingPort> {
            // Carousel input tests: a real media-controls bridge, read back with playerctl.
            if (makeNowPlaying) {
                return makeNowPlaying(std::move(handlers));
            }
            remote = std::move(handlers);
            auto fake = std::make_unique<FakeNowPlaying>();
            nowPlaying = fake.get();
            return fake;
        };
        env.displayAwake = std::make_unique<FakeDisplayAwake>(awake);
        env.places = places;
        env.writeDocument = writeDocument;
        env.panels = makePanels ? makePanels() : std::make_unique<FakePanels>(panels);
        env.screenshotDirSetting = [this] { return screenshotDir; };
        env.snapshotVideo = [this](int width, int height) -> std::optional<QImage> {
            return snapshotVideo ? snapshotVideo(width, height) : std::nullopt;
        };
        env.analysis = analysis;
        if (!realWorker) {
            env.analysis.runInBackground = worker.runner();
        }
        env.makeCoverService = makeCoverService ? makeCoverService : [this](QObject* parent) {
            CoverServiceSettings settings;
            settings.musicBrainzBase = QUrl("http://127.0.0.1:1/ws/2/");
            settings.coverArtArchiveBase = QUrl("http://127.0.0.1:1/release-group/");
            settings.iTunesSearch = QUrl("http://127.0.0.1:1/search");
            return std::make_unique<CoverService>(settings, coverGate, clock, CoverDiskCache(path("covers")),
                                                  CoverImageProbe{}, parent);
        };
        env.makeLyricsService = makeLyricsService ? makeLyricsService : [this](QObject* parent) {
            LyricsService::Settings settings;
            settings.base = QUrl("http://127.0.0.1:1/");
            return std::make_unique<LyricsService>(settings, onlineGate, LyricsDiskCache(path("lyrics")), parent);
        };
        env.makeAutoEqService = makeAutoEqService ? makeAutoEqService : [this](QObject* parent) {
            AutoEqService::Settings settings;
            settings.rawBase = "http://127.0.0.1:1/results/";
            settings.folder = [this] {
                std::filesystem::create_directories(path("runtime/autoeq"));
                return path("runtime/autoeq");
            };
            settings.bundledIndex = AutoEqService::bundledIndexFile();
            return std::make_unique<AutoEqService>(settings, onlineGate, parent);
        };
        env.runtimeRootSetting = [this] { return std::optional(path("runtime").string()); };
        env.makeSubtitleService = makeSubtitleService ? makeSubtitleService : [this](QObject* parent) {
            SubtitleService::Settings settings;
            settings.searchBase = "http://127.0.0.1:1/search";
            settings.folder = [this] {
                std::filesystem::create_directories(path("runtime/subtitles"));
                return path("runtime/subtitles");
            };
            return std::make_unique<SubtitleService>(settings, onlineGate, parent);
        };
        env.videoSurface = videoSurface;
        if (makeWindow) {
            env.window = makeWindow();
        } else if (window) {
            env.window = std::make_unique<FakeWindowPort>(window);
        }
        return std::make_unique<PlayerController>(std::move(env));
    }

    NowPlayingHandlers remote;

    // Writes a small file (the controller only looks at names, sizes and times).
    Url file(const std::string& name, const std::string& content = "x") {
        std::filesystem::path p = path(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << content;
        return Url::fromFilePath(p.string());
    }

    void send(const PlaybackEngine::Event& event);
};

// Events as libmpv's pump delivers them.
PlaybackEngine::Event fileLoaded(const std::string& path);
PlaybackEngine::Event endFile(const std::string& reason);
PlaybackEngine::Event idle();
PlaybackEngine::Event property(const std::string& name, double value);
PlaybackEngine::Event flagProperty(const std::string& name, bool value);
PlaybackEngine::Event textProperty(const std::string& name, const std::string& value);
PlaybackEngine::Event noneProperty(const std::string& name);
PlaybackEngine::Track track(int64_t id, MPVTrack::Kind kind, bool albumArt = false);

} // namespace quarl::testing
