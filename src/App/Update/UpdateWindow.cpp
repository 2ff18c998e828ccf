// Making and showing the update window.
#include "App/Update/UpdateWindow.h"

#include "Update/UpdateModel.h"

namespace quarl {

namespace {
// Shows the update window at each request from the model and keeps the object constructed last for
// shared(). A destructor clears the pointer only if it still names that object, so an older one
// cannot erase a newer one's entry.
UpdateWindow* current = nullptr;
} // namespace

UpdateWindow::UpdateWindow(QQmlEngine& engine, UpdateModel& model, QObject* parent)
    : OnDemandWindow(engine, QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Update/UpdateWindow.qml")), parent) {
    connect(&model, &UpdateModel::windowRequested, this, [this] { show(); });
    current = this;
}

UpdateWindow::~UpdateWindow() {
    if (current == this) {
        current = nullptr;
    }
}

UpdateWindow* UpdateWindow::shared() {
    return current;
}

} // namespace quarl
