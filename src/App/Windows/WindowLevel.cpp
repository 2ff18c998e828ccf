// The main window's stay-on-top level.
#include "App/Windows/WindowLevel.h"

#include "App/Windows/MainWindow.h"

#include <QWindow>

namespace quarl {

void WindowLevel::keepMainWindowAbove(bool above) {
    QWindow* window = MainWindow::find();
    if (!window || window->flags().testFlag(Qt::WindowStaysOnTopHint) == above) {
        return;
    }
    const bool visible = window->isVisible();
    window->setFlag(Qt::WindowStaysOnTopHint, above);
    // A changed hint reaches the window manager when the window is shown again.
    if (visible && !window->isVisible()) {
        window->show();
    }
}

} // namespace quarl
