// Entry of the tests under a real window manager (the shell's windows, the popped menus): a private
// Xvfb server with openbox, then one QApplication on it (menus are widgets; the views draw with
// OpenGL, sharing their contexts with the video surface). Listing the tests starts nothing.
#include "UI/Shell/ShellDisplay.h"
#include "UI/Support/PrivateDisplayMain.h"

#include "Engine/Video/VideoSurfaceView.h"

#include <QApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    quarl::testing::DisplayEntry entry{"1600x900x24"};
    entry.windowManager = true;
    entry.displayName = &quarl::testing::ShellDisplay::name();
    entry.prepareGraphics = &quarl::VideoSurfaceView::prepareGraphics;
    return quarl::testing::runOnPrivateDisplay<QApplication>(argc, argv, entry);
}
