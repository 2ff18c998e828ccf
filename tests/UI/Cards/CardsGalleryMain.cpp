// The card stage as a program to look at and to measure: a real controller and engine play the
// file named after "--" with the speed and pitch card open ("-card loop" opens the loop card,
// "-card autoEq" the headphone-correction card, "-card none" none).
#include "UI/Support/GalleryProgram.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <clocale>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    const QStringList args = app.arguments();
    const QString card = testing::argumentAfter(args, QStringLiteral("-card"), QStringLiteral("speedPitch"));

    testing::Harness h;
    PlayerController player(testing::realEngineEnvironment(h, h.clock, h.frames));
    testing::playNamedFile(player, testing::argumentAfter(args, QStringLiteral("--")));
    if (card == QStringLiteral("autoEq")) {
        // The headphone-correction card with the index shipped with the player.
        player.audio()->toggleAutoEqPanel();
    } else if (card != QStringLiteral("none")) {
        player.cards()->cardFlag(card == QStringLiteral("loop") ? ParamCard::loop : ParamCard::speedPitch, true);
    }

    QQmlApplicationEngine engine;
    if (!testing::loadProgramWindow(engine, QStringLiteral("qrc:/cardsstage/CardsStage.qml"), player)) {
        return 1;
    }
    return app.exec();
}
