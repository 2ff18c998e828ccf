// Entry of the view test programs that draw on the display ./test.sh starts (the kit's and the
// settings'): one application with OpenGL, or none while the test list is only being read.
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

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
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
