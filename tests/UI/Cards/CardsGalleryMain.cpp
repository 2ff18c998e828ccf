// The card stage as a program to look at and to measure: a real controller and engine play the
// file named after "--" with the speed and pitch card open ("-card loop" opens the loop card,
// "-card autoEq" the headphone-correction card, "-card none" none).
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"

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
    const qsizetype dashes = args.indexOf(QStringLiteral("--"));
    const QString file = dashes >= 0 && dashes + 1 < args.size() ? args[dashes + 1] : QString();
    const qsizetype cardAt = args.indexOf(QStringLiteral("-card"));
    const QString card =
        cardAt >= 0 && cardAt + 1 < args.size() ? args[cardAt + 1] : QStringLiteral("speedPitch");

    testing::Harness h;
    PlayerEnvironment env;
    env.clock = &h.clock;
    env.frames = &h.frames;
    env.prefs = &h.prefs;
    env.places = h.places;
    env.makeEngine = [](const std::string& af) {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = af;
        return std::make_unique<MPVEngine>(settings);
    };
    PlayerController player(std::move(env));
    if (!file.isEmpty()) {
        quarl::testing::openAndWait(player, {Url::fromFilePath(file.toStdString())}, true);
    }
    if (card == QStringLiteral("autoEq")) {
        // The headphone-correction card with the index shipped with the player.
        player.audio()->toggleAutoEqPanel();
    } else if (card != QStringLiteral("none")) {
        player.cards()->cardFlag(card == QStringLiteral("loop") ? ParamCard::loop : ParamCard::speedPitch, true);
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(QStringLiteral("qrc:/cardsstage/CardsStage.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return app.exec();
}
