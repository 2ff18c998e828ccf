// Test entry of the application's tests: a GUI application on the offscreen platform, so window
// handling runs here; chosen by argument, so the player processes the tests start keep the display.
#include <QGuiApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <vector>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char platformFlag[] = "-platform";
    char platformName[] = "offscreen";
    args.insert(args.begin() + 1, {platformFlag, platformName});
    int count = static_cast<int>(args.size());
    QGuiApplication app(count, args.data());
    const int status = RUN_ALL_TESTS();
    // Cover renders and reads a test left running finish while the application still exists.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
