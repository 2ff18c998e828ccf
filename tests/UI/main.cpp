// Test entry: one QGuiApplication serves every test (on the offscreen platform unless told otherwise).

#include <cstdlib>

#include <QGuiApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1); // test discovery runs without a display
    }
    QGuiApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // Background reads and covers a test's opens started end while the application still exists.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
