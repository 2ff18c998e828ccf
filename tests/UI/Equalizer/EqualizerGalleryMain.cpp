// The main window as a program to look at and to measure: a controller on the system and frame
// clocks with the real engine plays the file named after "--" with the equalizer tab shown
// ("-tab nowPlaying" shows the default window instead; "-autoEq" opens the headphone-correction card
// with the index shipped with the player).
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Engine/MPVCapabilities.h"
#include "Engine/MPVEngine.h"
#include "System/Frames/FrameClock.h"
#include "System/Time/SystemClock.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <clocale>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const qsizetype dashes = args.indexOf(QStringLiteral("--"));
    const QString file = dashes >= 0 && dashes + 1 < args.size() ? args[dashes + 1] : QString();
    const qsizetype tabAt = args.indexOf(QStringLiteral("-tab"));
    const bool equalizer = !(tabAt >= 0 && tabAt + 1 < args.size() && args[tabAt + 1] == QStringLiteral("nowPlaying"));

    testing::Harness h;
    PlayerEnvironment env;
    env.clock = &SystemClock::shared();
    env.frames = &FrameClock::shared();
    env.prefs = &h.prefs;
    env.places = h.places;
    env.equalizerForm = MPVCapabilities::ofLoadedLibrary().equalizerGraphForm();
    env.makeEngine = [](const std::string& af) {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = af;
        return std::make_unique<MPVEngine>(settings);
    };
    PlayerController player(std::move(env));
    if (!file.isEmpty()) {
        testing::openAndWait(player, {Url::fromFilePath(file.toStdString())}, true);
    }
    if (equalizer) {
        player.window()->selectTab(MainTab::equalizer);
    }
    if (args.contains(QStringLiteral("-autoEq"))) {
        player.audio()->toggleAutoEqPanel();
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return app.exec();
}
