// Entry of the view test programs that need nothing more than a large private X server (so no
// other test's window, mapped over this one's, makes it draw) and one application with OpenGL.
#include "UI/Support/PrivateDisplayMain.h"

#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    // Room for the carousel's 1540 × 660 window and the settings window.
    return quarl::testing::runOnPrivateDisplay<QGuiApplication>(argc, argv, {"1920x1080x24"});
}
