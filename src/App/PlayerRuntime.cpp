// The composition root: builds the controller from the real engine, clocks, preferences and desktop
// services, and wires the controller's window requests to the panels, the main window and the file manager.
#include "App/PlayerRuntime.h"

#include "App/Windows/SettingsWindow.h" // settings window

#include "App/DocumentLocations.h"
#include "App/FilePanels.h"
#include "App/KeyMonitor.h"
#include "App/Windows/MainWindow.h"
#include "App/Windows/MainWindowPort.h" // window modes
#include "App/Windows/WindowLevel.h"
#include "App/SystemDarkMode.h"
#include "Engine/MPVCapabilities.h"
#include "Engine/MPVEngine.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Menus/MenuServices.h"
#include "Player/Saving/DocumentWriter.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Window/WindowControl.h"
#include "System/Desktop/FileManager.h"
#include "System/Desktop/NowPlayingBridge.h"
#include "Update/UpdateModel.h"
#include "System/Desktop/ScreenSaverInhibit.h"
#include "System/Frames/FrameClock.h"
#include "System/Prefs/Prefs.h"
#include "System/TestHooks/TestHooks.h"
#include "System/Time/SystemClock.h"
#include "UI/Items/Shortcuts/MenuBarHost.h"
#include "UI/Items/Shortcuts/MenuServicesSlot.h"


namespace quarl {

PlayerRuntime::PlayerRuntime() : preferencesWriter_(std::make_unique<DocumentWriter>()) {
    // The preferences file is written off the main thread, in the order of the changes.
    Prefs::standard().writeThrough([writer = preferencesWriter_.get()](const std::filesystem::path& file,
                                                                       std::string bytes) {
        writer->write(file, std::move(bytes));
    });
}

PlayerRuntime::~PlayerRuntime() {
    // The writes still waiting end before the process does; later changes are written at once.
    preferencesWriter_->waitForWrites();
    Prefs::standard().writeThrough({});
}

AppDelegate::Services PlayerRuntime::delegateServices() {
    AppDelegate::Services services;
    services.clock = &SystemClock::shared();
    services.prefs = &Prefs::store();
    services.makePlayer = [this] { return makePlayer(); };
    services.releaseVideo = [this] { releaseVideo(); };
    services.engine = [this] { return engine_; };
    services.switches.startTab = Prefs::startTab();
    services.switches.startTheme = Prefs::startTheme();
    services.switches.startMuted = Prefs::startMuted();
    services.switches.applyPreset = Prefs::applyPreset();
    services.switches.startLifted = Prefs::startLifted();
    return services;
}

std::unique_ptr<PlayerController> PlayerRuntime::makePlayer() {
    surfaceOwner_ = std::make_unique<VideoSurfaceView>();
    surface_ = surfaceOwner_.get();

    PlayerEnvironment env;
    env.clock = &SystemClock::shared();
    env.frames = &FrameClock::shared();
    env.prefs = &Prefs::store();
    env.videoSurface = surface_;
    env.selfTest = TestHooks::active();
    env.equalizerForm = MPVCapabilities::ofLoadedLibrary().equalizerGraphForm();
    env.readSystemDark = SystemDarkMode::read;
    env.displayAwake = std::make_unique<ScreenSaverInhibit>();
    env.places = DocumentLocations::inputs();
    // In self-test mode only a launch switch moves the runtime folder out of the test output folder.
    env.runtimeRootSetting = [] {
        return TestHooks::active() ? Prefs::launchArguments().commandLineValue(prefkeys::runtimeRoot.name)
                                   : Prefs::runtimeRoot();
    };
    VideoSurfaceView* surface = surface_;
    env.makeEngine = [this, surface](const std::string& initialAudioFilter) -> std::unique_ptr<PlaybackEngine> {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = initialAudioFilter;
        settings.logFile = Prefs::mpvLogFile().value_or(std::string());
        auto engine = std::make_unique<MPVEngine>(std::move(settings));
        // The render context must exist before the first file is loaded.
        if (engine->handle()) {
            surface->glLayer().attach(engine->handle());
        }
        engine_ = engine.get();
        return engine;
    };
    // Command set A: panels, the layer's off-screen frame and the screenshot folder setting.
    env.panels = std::make_unique<FilePanels>();
    // Window modes: the mini window, full screen and the card's focus go through the main window.
    env.window = std::make_unique<MainWindowPort>();
    env.snapshotVideo = [surface](int width, int height) { return surface->glLayer().snapshot(width, height); };
    // In self-test mode the pictures stay in the test output folder unless a launch switch names one.
    env.screenshotDirSetting = []() -> std::optional<std::string> {
        if (TestHooks::active()) {
            return Prefs::launchArguments()
                .commandLineValue(prefkeys::screenshotDir.name)
                .value_or((TestHooks::outDir() / "丹霓截图").string());
        }
        return Prefs::screenshotDir();
    };
    env.makeNowPlaying = [](NowPlayingHandlers handlers) -> std::unique_ptr<NowPlayingPort> {
        return std::make_unique<NowPlayingBridge>(std::move(handlers));
    };

    auto player = std::make_unique<PlayerController>(std::move(env));
    // The menus' services: one of each for this controller, handed to the key monitor and the views.
    menus_ = new MenuServices(*player, SystemClock::shared(), player.get());

    // The video surface's handlers hold the controller weakly.
    QPointer<PlayerController> weak(player.get());
    surface_->onDoubleClick = [weak] {
        if (weak) {
            weak->window()->videoDoubleClicked();
        }
    };
    // A right click on the picture opens its menu, built from the player of that moment.
    MenuBarHost::attachVideoMenu(*surface_, *player);
    SystemDarkMode::follow(*player);
    return player;
}

void PlayerRuntime::connectWindows(PlayerController& player, AppDelegate&, QQmlEngine& views) {
    // The views' buttons and menu bar use the menus' services of this controller.
    MenuServicesSlot::give(views, *menus_);
    // Keyboard and mouse monitor: owned by the controller, removed from the application with it.
    (new KeyMonitor(player, menus_->shortcuts(), &player))->install();
    QObject::connect(player.window(), &WindowControl::fullScreenToggleRequested, &player,
                     &MainWindow::toggleFullScreen);
    QObject::connect(&player, &PlayerController::revealRequested, &player,
                     [&player](const QString& path) { FileManager::reveal(path, &player); });
    QObject::connect(player.queueing(), &QueueControl::openPanelRequested, &player,
                     [&player](bool folders) { FilePanels::openMedia(player, folders); });
    QObject::connect(player.queueing(), &QueueControl::subtitlePanelRequested, &player,
                     [&player] { FilePanels::openSubtitle(player); });
    // Floating window.
    QObject::connect(player.window(), &WindowControl::windowAboveRequested, &player,
                     &WindowLevel::keepMainWindowAbove);
    // Settings window: shown and brought forward on request; its shortcuts button brings the main
    // window forward.
    QObject::connect(&player, &PlayerController::settingsWindowRequested, &player, &SettingsWindow::present);
    QObject::connect(&player, &PlayerController::mainWindowFrontRequested, &player, &SettingsWindow::bringMainForward);
    // The application menu's update check: the updater shows its window.
    QObject::connect(&player, &PlayerController::updateCheckRequested, &player,
                     [] { UpdateModel::shared().checkNow(); });
}

void PlayerRuntime::releaseVideo() {
    if (surface_) {
        surface_->glLayer().releaseRenderContext();
    }
}

} // namespace quarl
