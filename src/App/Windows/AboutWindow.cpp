// The about window, shown when the controller asks for it.
#include "App/Windows/AboutWindow.h"

#include "Player/PlayerController.h"

namespace quarl {

AboutWindow::AboutWindow(QQmlEngine& engine, PlayerController& player, QObject* parent)
    : OnDemandWindow(engine, QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Update/AboutWindow.qml")), parent) {
    connect(&player, &PlayerController::aboutWindowRequested, this, [this] { show(); });
}

} // namespace quarl
