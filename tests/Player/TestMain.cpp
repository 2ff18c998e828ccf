// Test entry of the controller tests.
#include <QGuiApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

// The controller's objects live on a Qt main thread; an offscreen application gives them one.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int status = RUN_ALL_TESTS();
    // Cover renders and reads a test left running finish while the application still exists.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
