// The style kit's gallery: the surfaces and controls in five looks, in one window (for looking).
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // Another QML file to show may be named on the command line.
    const QStringList args = app.arguments();
    engine.load(args.size() > 1 ? QUrl::fromUserInput(args[1], QDir::currentPath())
                                : QUrl(QStringLiteral("qrc:/kitgallery/KitGallery.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    return app.exec();
}
