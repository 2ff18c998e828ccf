// The play bar alone in a window over a real controller and engine, playing the files given after
// "--": the stand-in player that bench/playback-cost measures against mpv with "--player" (the
// arguments before "--" are the player's launch switches and are ignored here).
#include "Support/FakeDisplayAwake.h"
#include "Support/MemoryPreferenceStore.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"
#include "Player/PlayerController.h"
#include "System/Frames/FrameClock.h"
#include "System/Time/SystemClock.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <clocale>
#include <cstring>
#include <filesystem>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;

int main(int argc, char** argv) {
    std::vector<Url> files;
    bool afterDashes = false;
    for (int i = 1; i < argc; ++i) {
        if (afterDashes) {
            files.push_back(Url::fromFilePath(std::filesystem::absolute(argv[i]).string()));
        } else if (std::strcmp(argv[i], "--") == 0) {
            afterDashes = true;
        }
    }
    // Qt Quick takes the graphics API only before the first window is constructed, so this comes
    // ahead of loading any QML.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    // QGuiApplication adopts the user's locale on Unix, and libmpv needs "." as the decimal point,
    // so the numeric locale is reset after the application exists.
    std::setlocale(LC_NUMERIC, "C");

    // Declared before the player, so the folder and the preferences outlive it: env holds a plain
    // pointer to prefs.
    QTemporaryDir dir;
    MemoryPreferenceStore prefs;
    PlayerEnvironment env;
    env.clock = &SystemClock::shared();
    env.frames = &FrameClock::shared();
    env.prefs = &prefs;
    env.places.supportFolder = std::filesystem::path(dir.path().toStdString()) / "support";
    env.places.sandboxFolder = std::filesystem::path(dir.path().toStdString()) / "sandbox";
    env.displayAwake = std::make_unique<testing::FakeDisplayAwake>(std::make_shared<testing::FakeDisplayAwake::Log>());
    env.makeEngine = [](const std::string& af) -> std::unique_ptr<PlaybackEngine> {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = af;
        settings.extraOptions = {{"vo", "null"}, {"video", "no"}};
        return std::make_unique<MPVEngine>(settings);
    };
    PlayerController player(std::move(env));

    QQmlApplicationEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    qml.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    qml.load(QUrl(QStringLiteral("qrc:/playbarstage/PlayBarStage.qml")));
    if (qml.rootObjects().isEmpty()) {
        return 1;
    }
    quarl::testing::openAndWait(player, files, true);
    const int rc = app.exec();
    // The roots go while the player they were given still exists.
    for (QObject* root : qml.rootObjects()) {
        delete root;
    }
    return rc;
}
