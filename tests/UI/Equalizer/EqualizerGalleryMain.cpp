// The main window as a program to look at and to measure: a controller on the system and frame
// clocks with the real engine plays the file named after "--" with the equalizer tab shown
// ("-tab nowPlaying" shows the default window instead; "-autoEq" opens the headphone-correction card
// with the index shipped with the player).
#include "UI/Support/GalleryProgram.h"

#include "Engine/MPVCapabilities.h"
#include "System/Frames/FrameClock.h"
#include "System/Time/SystemClock.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Window/WindowControl.h"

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
    const bool equalizer = testing::argumentAfter(args, QStringLiteral("-tab")) != QStringLiteral("nowPlaying");

    testing::Harness h;
    PlayerEnvironment env = testing::realEngineEnvironment(h, SystemClock::shared(), FrameClock::shared());
    env.equalizerForm = MPVCapabilities::ofLoadedLibrary().equalizerGraphForm();
    PlayerController player(std::move(env));
    testing::playNamedFile(player, testing::argumentAfter(args, QStringLiteral("--")));
    if (equalizer) {
        player.window()->selectTab(MainTab::equalizer);
    }
    if (args.contains(QStringLiteral("-autoEq"))) {
        player.audio()->toggleAutoEqPanel();
    }

    QQmlApplicationEngine engine;
    if (!testing::loadProgramWindow(engine, QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml"), player)) {
        return 1;
    }
    return app.exec();
}
