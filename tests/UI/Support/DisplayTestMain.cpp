// Entry of the view test programs of the kit and the settings: a private Xvfb (so no other test's
// window, mapped over this one's, makes it draw), then one application with OpenGL on it, or none
// while the test list is only being read.
#include "UI/Support/HangReport.h"
#include "UI/Support/PrivateDisplay.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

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
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
