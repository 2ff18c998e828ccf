// Entry of the playlist view tests: one application on the program's own X server (OpenGL), or
// none while the test list is only being read. The application is started with "-emptyMarkStyle
// disc", as a user would launch the player, so the empty view's mark comes from the command line.
#include "UI/Support/PrivateDisplayMain.h"

#include <QApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    // Menus are widgets: the application is a widget application, as the player's is.
    return quarl::testing::runOnPrivateDisplay<QApplication>(argc, argv,
                                                             {"1920x1080x24", {"-emptyMarkStyle", "disc"}});
}
