// Entry of the card tests: one application on a private X server (OpenGL), or none while the test
// list is only being read.
#include "UI/Support/PrivateDisplayMain.h"

#include <QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    return quarl::testing::runOnPrivateDisplay<QGuiApplication>(argc, argv);
}
