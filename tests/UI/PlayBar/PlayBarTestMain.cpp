// Entry of the play bar's tests: a private X server for the whole program (so real pointer input
// from xdotool reaches only this program's window), one application with OpenGL on it, or none
// while the test list is only being read.
#include "UI/Support/PrivateDisplayMain.h"

#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    return quarl::testing::runOnPrivateDisplay<QGuiApplication>(argc, argv, {"1280x720x24"});
}
