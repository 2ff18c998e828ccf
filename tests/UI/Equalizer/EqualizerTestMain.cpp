// Entry of the equalizer tab tests: one application on a private X server (OpenGL), or none while the test
// list is only being read.
#include "UI/Support/PrivateDisplayMain.h"

#include <QApplication>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    // Every pointer move reaches the views, as from a high-rate mouse: the fader tests count what
    // reaches the engine per frame, which Qt's merging of moves would otherwise hide.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    return quarl::testing::runOnPrivateDisplay<QApplication>(argc, argv);
}
