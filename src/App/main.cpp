#include <QApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

#include <clocale>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("QuarlPlayer");
    QApplication::setApplicationDisplayName("丹霓");
    // libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/App/qml/Main.qml")));
    return app.exec();
}
