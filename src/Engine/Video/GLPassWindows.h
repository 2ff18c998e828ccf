// GLPassWindows: every Qt Quick window's frames counted at the shared GLPassGate, from the
// windows there are when it is first asked for and each window made afterwards, as it gets its
// surface.
#pragma once

#include <QObject>

class QQuickWindow;

namespace quarl {

class GLPassWindows : public QObject {
public:
    // Once the application is made, on its thread; later calls do nothing.
    static void watch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static void hook(QQuickWindow* window);
};

} // namespace quarl
