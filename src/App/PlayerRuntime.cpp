#include "App/PlayerRuntime.h"

#include "System/Desktop/DesktopAppearance.h"
#include "PlayerCore/Documents/DocumentPlaces.h"
#include "System/Frames/FrameClock.h"
#include "Engine/MPVCapabilities.h"
#include "Engine/MPVEngine.h"
#include "Engine/MPVEngineAdapter.h"
#include "Engine/Video/MPVGLLayer.h"
#include "System/Desktop/NowPlayingBridge.h"
#include "Player/PlayerController.h"
#include "System/Prefs/Prefs.h"
#include "System/Desktop/ScreenSaverInhibit.h"
#include "System/Time/SystemClock.h"
#include "System/TestHooks/TestHooks.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "System/Desktop/UserPrivateFolder.h"
#include "Engine/Video/VideoSurfaceView.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWindow>

#include <cstdlib>
#include <unistd.h>

namespace quarl {

namespace {

std::filesystem::path supportFolder() {
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        data = QDir::homePath() + QStringLiteral("/.local/share");
    }
    return std::filesystem::path((data + QStringLiteral("/QuarlPlayer")).toStdString());
}

// Where the per-process sandbox folder goes: this user's private folder, so that no other user can
// take or redirect its predictable name in the shared temporary folder first; failing that, a fresh
// private folder there.
std::filesystem::path sandboxParent() {
    if (const auto folder = userPrivateFolder()) {
        return QFile::encodeName(*folder).toStdString();
    }
    std::string pattern = QFile::encodeName(QDir::tempPath()).toStdString() + "/varel-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
        return pattern;
    }
    return QFile::encodeName(QDir::tempPath()).toStdString();
}

bool readSystemDark() {
    // A given "AppleInterfaceStyle" (the launch switch of scripted runs) wins over the desktop.
    if (auto style = Prefs::appleInterfaceStyle()) {
        return text::lowercased(*style) == "dark";
    }
    return DesktopAppearance::readDark().value_or(false);
}

QWindow* mainWindow() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(QStringLiteral("main"))) {
            return window;
        }
    }
    return nullptr;
}

// Shows a file in the file manager (FileManager1), or opens its folder when none answers. The
// call is asynchronous, so a file manager that is slow to start never stalls the window; the
// answer is dropped when `context` is gone.
void revealFile(const QString& path, QObject* context) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 2000);
    auto openFolder = [path] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    };
    // Without a session bus the call has already failed and no watcher would hear of it.
    if (pending.isFinished()) {
        if (pending.isError()) {
            openFolder();
        }
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [openFolder](QDBusPendingCallWatcher* answer) {
                         answer->deleteLater();
                         if (answer->isError()) {
                             openFolder();
                         }
                     });
}

} // namespace

PlayerRuntime::PlayerRuntime() = default;

PlayerRuntime::~PlayerRuntime() = default;

AppDelegate::Services PlayerRuntime::delegateServices() {
    AppDelegate::Services services;
    services.clock = &SystemClock::shared();
    services.prefs = &Prefs::store();
    services.makePlayer = [this] { return makePlayer(); };
    services.releaseVideo = [this] { releaseVideo(); };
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
    env.readSystemDark = readSystemDark;
    env.displayAwake = std::make_unique<ScreenSaverInhibit>();
    env.places.supportFolder = supportFolder();
    env.places.sessionPath = Prefs::sessionPath();
    env.places.playHistoryPath = Prefs::playHistoryPath();
    env.places.sandbox = Prefs::sandbox();
    if (env.places.sandbox) {
        env.places.sandboxFolder =
            DocumentPlaces::sandboxFolderFor(sandboxParent(), static_cast<long long>(::getpid()));
    }
    VideoSurfaceView* surface = surface_;
    env.makeEngine = [surface](const std::string& initialAudioFilter) -> std::unique_ptr<PlaybackEngine> {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = initialAudioFilter;
        settings.logFile = Prefs::mpvLogFile().value_or(std::string());
        auto engine = std::make_unique<MPVEngine>(std::move(settings));
        // The render context must exist before the first file is loaded.
        if (engine->handle()) {
            surface->glLayer().attach(engine->handle());
        }
        return std::make_unique<MPVEngineAdapter>(std::move(engine));
    };
    env.makeNowPlaying = [](NowPlayingHandlers handlers) -> std::unique_ptr<NowPlayingPort> {
        return std::make_unique<NowPlayingBridge>(std::move(handlers));
    };

    auto player = std::make_unique<PlayerController>(std::move(env));

    // The video surface's handlers hold the controller weakly.
    QPointer<PlayerController> weak(player.get());
    surface_->onDoubleClick = [weak] {
        if (weak) {
            weak->videoDoubleClicked();
        }
    };
    surface_->onDragHover = [weak](bool hovering) {
        if (weak) {
            weak->setVideoDropTargeted(hovering);
        }
    };
    surface_->onDropURLs = [weak](const QList<QUrl>& urls) {
        if (weak) {
            weak->openUrls(urls, true);
        }
    };

    auto* appearance = new DesktopAppearance(player.get());
    QObject::connect(appearance, &DesktopAppearance::darkChanged, player.get(), [weak](bool dark) {
        if (weak && !Prefs::appleInterfaceStyle()) {
            weak->setSystemDark(dark);
        }
    });
    return player;
}

void PlayerRuntime::connectWindows(PlayerController& player, AppDelegate&) {
    QObject::connect(&player, &PlayerController::fullScreenToggleRequested, &player, [] {
        if (QWindow* window = mainWindow()) {
            if (window->windowStates() & Qt::WindowFullScreen) {
                window->showNormal();
            } else {
                window->showFullScreen();
            }
        }
    });
    QObject::connect(&player, &PlayerController::revealRequested, &player,
                     [&player](const QString& path) { revealFile(path, &player); });
    QPointer<PlayerController> weak(&player);
    QObject::connect(&player, &PlayerController::openPanelRequested, &player, [weak](bool folders) {
        if (!weak) {
            return;
        }
        if (TestHooks::active()) {
            if (auto answer = TestHooks::openPanel(folders)) {
                if (!answer->empty()) {
                    weak->open(*answer, true);
                }
                return;
            }
        }
        QFileDialog dialog(nullptr, QString(), QDir::homePath());
        dialog.setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFiles);
        if (folders) {
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
        }
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("播放"));
        dialog.setWindowTitle(folders
                                  ? QStringLiteral("选择一个或多个文件夹，里面的音乐和视频会全部加入播放列表")
                                  : QStringLiteral("选择音乐或视频文件"));
        if (dialog.exec() == QDialog::Accepted && weak) {
            weak->openUrls(dialog.selectedUrls(), true);
        }
    });
    QObject::connect(&player, &PlayerController::subtitlePanelRequested, &player, [weak] {
        if (!weak) {
            return;
        }
        if (TestHooks::active()) {
            if (auto file = TestHooks::subtitleFile()) {
                weak->loadSubtitleFile(*file, true);
            }
            return;
        }
        QFileDialog dialog(nullptr, QString(), QDir::homePath());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("加载字幕"));
        if (dialog.exec() == QDialog::Accepted && weak && !dialog.selectedUrls().isEmpty()) {
            QUrl url = dialog.selectedUrls().first();
            if (url.isLocalFile()) {
                weak->loadSubtitleFile(Url::fromFilePath(url.toLocalFile().toStdString()), false);
            }
        }
    });
}

void PlayerRuntime::windowsLoaded(QQmlApplicationEngine&) {
    if (auto* window = qobject_cast<QQuickWindow*>(mainWindow())) {
        FrameClock::shared().attach(window);
    }
}

void PlayerRuntime::releaseVideo() {
    if (surface_) {
        surface_->glLayer().releaseRenderContext();
    }
}

} // namespace quarl
