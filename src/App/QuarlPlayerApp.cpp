// The application's run: arguments, single instance, QML engine and windows, event loop.
#include "App/QuarlPlayerApp.h"
#include "App/DarkAppearance.h"

#include "App/AppDelegate.h"
#include "App/BundleInfo.h"
#include "App/InstanceChannel.h"
#include "App/LocalOnlyInterceptor.h"
#include "Player/PlayerController.h"
#include "App/PlayerRuntime.h"
#include "App/QtTexts.h"
#include "App/QuietStartTrim.h"
#include "System/Time/SystemClock.h"
#include "App/TerminationSignals.h"
#include "App/Update/UpdateTestMarker.h"
#include "App/Update/UpdateRelaunch.h"
#include "App/Update/UpdateSetup.h"
#include "App/Update/UpdateWindow.h"
#include "App/Windows/AboutWindow.h"
#include "App/Windows/SettingsWindow.h"
#include "Update/UpdateModel.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Media/CoverProduction.h"
#include "Media/CoverRowPool.h"
#include "PlayerCore/Tags/TagSaveJournal.h"

#include "System/Prefs/LaunchArguments.h"
#include "System/Prefs/Prefs.h"
#include "System/TestHooks/TestHooks.h"
#include "UI/Items/Kit/DriftClock.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QThreadPool>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <clocale>
#include <unistd.h>

// The views' QML module "QuarlPlayer" is linked in statically.
Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

namespace quarl {

namespace {

QString executableFolder() {
    QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.symLinkTarget().isEmpty() ? QDir::currentPath()
                                         : QFileInfo(exe.symLinkTarget()).absolutePath();
}

// Logs its step when destroyed: declared just before an object, it marks that object's end.
struct EndStep {
    const char* step;
    ~EndStep() { TerminationSignals::logStep(step); }
};

} // namespace

std::vector<Url> QuarlPlayerApp::launchFiles(const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<Url> files;
    for (const std::string& argument : arguments) {
        // A "file:" text is read by Qt's URL parser, which also takes one with unescaped blanks.
        const std::string path = argument.starts_with("file:")
                                     ? QUrl(QString::fromStdString(argument)).toLocalFile().toStdString()
                                     : argument;
        if (std::optional<Url> file = Url::fromLocalPath(path, folder)) {
            files.push_back(std::move(*file));
        }
    }
    return files;
}

int QuarlPlayerApp::run(int argc, char** argv) {
    // Launch arguments first: switches go to the user defaults, files follow "--".
    static LaunchArguments arguments = LaunchArguments::parse(argc, argv);
    Prefs::install(arguments);

    BundleInfo bundle = BundleInfo::load(executableFolder());
    if (UpdateTestMarker::applies(bundle, TestHooks::active())) {
        UpdateTestMarker::write(bundle, static_cast<qint64>(::getpid()), QDateTime::currentDateTime());
        return 0;
    }

    // Qt Quick renders through OpenGL, sharing objects with the video layer's context.
    VideoSurfaceView::prepareGraphics();
    // Each window's texture atlas for small images (symbols, blobs) is 512 × 512 pixels, 1 MiB,
    // instead of the window's size rounded up to powers of two (8 MiB for the main window); a full
    // atlas is followed by another, and an image of 256 pixels or more on a side gets a texture of
    // its own.
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name)) {
            qputenv(name, "512");
        }
    }
    const EndStep applicationEnd{"application destroyed"};
    QApplication app(arguments.qtArgc(), arguments.qtArgv());
    QApplication::setApplicationName(QStringLiteral("QuarlPlayer"));
    QApplication::setApplicationDisplayName(QStringLiteral("丹霓"));
    QApplication::setOrganizationDomain(QStringLiteral("kelmo.com"));
    // Settings window: its version row reads the application's short version.
    QApplication::setApplicationVersion(bundle.text(QStringLiteral("CFBundleShortVersionString")).value_or(QString()));
    QApplication::setQuitOnLastWindowClosed(false);
    // libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    applyDarkAppearance(app);
    // Covers are kept at the size the sharpest screen shows them.
    double ratio = 1;
    for (const QScreen* screen : QGuiApplication::screens()) {
        ratio = std::max(ratio, screen->devicePixelRatio());
    }
    CoverProduction::setDevicePixelRatio(ratio);
    QtTexts::install(app);

    // One player per user (per sandbox in test runs): a later launch hands its files over.
    const std::vector<Url> files = launchFiles(arguments.files(), QDir::currentPath().toStdString());
    InstanceChannel::Scope scope;
    scope.sandbox = Prefs::sandbox();
    scope.sessionPath = QString::fromStdString(Prefs::sessionPath().value_or(std::string()));
    scope.testOut = QString::fromStdString(Prefs::standard().string(prefkeys::testOut.name).value_or(std::string()));
    InstanceChannel channel;
    if (auto socket = InstanceChannel::socketPath(scope)) {
        if (InstanceChannel::forward(*socket, files)) {
            return 0;
        }
        channel.listen(*socket);
    }

    PlayerRuntime runtime;
    const EndStep controllerEnd{"controller destroyed"};
    AppDelegate delegate(runtime.delegateServices());
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::terminationRequested, &delegate, [&delegate] {
        delegate.terminate();
        TerminationSignals::logStep("state saved, engine shut down");
    });
    QObject::connect(&delegate, &AppDelegate::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&channel, &InstanceChannel::received, &delegate, [&delegate](const std::vector<Url>& handed) {
        if (handed.empty()) {
            delegate.applicationShouldHandleReopen(false);
        } else {
            delegate.receive(handed);
        }
    });
    if (!files.empty()) {
        delegate.receive(files);
    }

    // The engine keeps a plain pointer to the interceptor: the interceptor must outlive it.
    LocalOnlyInterceptor interceptor;
    const EndStep windowsEnd{"windows destroyed"};
    QQmlApplicationEngine engine;
    engine.addUrlInterceptor(&interceptor);
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    // The updater: nothing of it runs until the user asks; a switched-in version starts once this
    // run has ended.
    UpdateModel::shared().configure(UpdateSetup::hostFor(
        bundle, QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', -1), Prefs::sandbox(),
        [&delegate](const QString& program) {
            UpdateRelaunch::request(program);
            delegate.terminate();
        }));
    UpdateWindow updateWindow(engine, UpdateModel::shared());
    PlayerController& player = delegate.player();
    AboutWindow aboutWindow(engine, player);
    // Temporaries of tag saves a crash cut short are removed, off the main thread.
    QThreadPool::globalInstance()->start(
        [backups = player.places().tagBackups] { TagSaveJournal::cleanUp(TagSaveJournal::folderFor(backups)); });
    runtime.connectWindows(player, delegate, engine);
    // The launch files are handed to the engine before the windows are built, so the engine opens
    // them and starts the sound while the views load; everything the engine reports arrives
    // through the event loop, once the windows exist. The windows' style follows the launch
    // handler in the event loop too.
    delegate.applicationDidFinishLaunching();
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
    // The about and update windows are dialogs of the main window.
    if (auto* main = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QWindow*>(engine.rootObjects().first())) {
        aboutWindow.setOwner(main);
        updateWindow.setOwner(main);
    }
    // Settings window: it reads and changes the same controller; made when it is first asked for.
    SettingsWindow::setMaker([&engine] { engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Settings/Settings.qml"))); });
    // The start's freed pages go back to the system once the window first holds still.
    const QuietStartTrim startTrim(DriftClock::shared());
    const int status = app.exec();
    SettingsWindow::setMaker({});
    TerminationSignals::logStep("event loop ended");
    delegate.applicationWillTerminate();
    // Work on the pool that has not started (detail reads and cover renders for a long queue) is
    // dropped, and renders in flight skip their remaining rows and steps: their results would reach nobody,
    // and the application's end waits for all of the pool's work. What is left draws text and
    // needs the application: give it a moment to end (everything is saved by now; a long
    // analysis is not waited for).
    CoverRowPool::stopAll();
    QThreadPool::globalInstance()->clear();
    QThreadPool::globalInstance()->waitForDone(3000);
    TerminationSignals::logStep("pool's work ended");
    return status;
}

} // namespace quarl
