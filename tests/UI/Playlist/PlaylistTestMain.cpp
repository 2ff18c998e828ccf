// Entry of the playlist view tests: one application on the program's own X server (OpenGL), or
// none while the test list is only being read. The application is started with "-emptyMarkStyle
// disc", as a user would launch the player, so the empty view's mark comes from the command line.
#include "UI/Support/HangReport.h"
#include "UI/Support/PrivateDisplay.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    }
    testing::InitGoogleTest(&argc, argv);
    if (listing) {
        return RUN_ALL_TESTS();
    }
    const quarl::testing::HangReport hangReport;
    quarl::testing::PrivateDisplay display("1920x1080x24");
    if (!display.ok()) {
        std::fprintf(stderr, "the playlist tests could not start their X server (Xvfb)\n");
        return 1;
    }
    std::vector<char*> args(argv, argv + argc);
    char flag[] = "-emptyMarkStyle";
    char value[] = "disc";
    args.push_back(flag);
    args.push_back(value);
    args.push_back(nullptr);
    int count = argc + 2;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    // Menus are widgets: the application is a widget application, as the player's is.
    QApplication app(count, args.data());
    return RUN_ALL_TESTS();
}
