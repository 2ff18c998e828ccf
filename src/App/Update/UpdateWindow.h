#pragma once

// The update window "检查更新": made on its first show, then reused.

#include "App/Windows/OnDemandWindow.h"

class QQmlEngine;

namespace quarl {

class UpdateModel;

// The one update window of the process. It is made from the view "Update/UpdateWindow.qml" on the
// first show and centred then; later shows bring the same window back where the user left it.
// It shows itself whenever the model asks (every check, a found update, the updater's focus).
class UpdateWindow : public OnDemandWindow {
    Q_OBJECT
public:
    UpdateWindow(QQmlEngine& engine, UpdateModel& model, QObject* parent = nullptr);
    ~UpdateWindow() override;

    // The process's update window object (the one the application made), or none.
    static UpdateWindow* shared();
};

} // namespace quarl
