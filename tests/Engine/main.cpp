// Test entry: on an X server of the program's own, Qt Quick is forced onto OpenGL before the
// application exists, then one QApplication serves every test (headless engine tests use its event
// loop, surface tests its windows).

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QApplication>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "Engine/Video/VideoSurfaceView.h"
#include "UI/Support/PrivateDisplay.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0) {
            listing = true;
        }
    }
    if (listing) {
        return RUN_ALL_TESTS(); // test discovery needs no display
    }
    // An X server of the program's own where Xvfb is installed: the surface tests read back what
    // the screen shows, and on the suite's shared server another test's window may lie over theirs.
    const quarl::testing::PrivateDisplay display("1920x1080x24");
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1); // the surface tests skip themselves then
    }
#if defined(__SANITIZE_THREAD__)
    // GLib is not built with the thread sanitizer; Qt's own event dispatcher keeps it out of the way.
    setenv("QT_NO_GLIB", "1", 1);
    // Nor is libdbus: without a session bus Qt opens no accessibility connection and its thread.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
#endif
#if defined(QUARL_RESIDENT_GL_DRIVER)
    // Leak-checked builds: Mesa unloads this driver when the display closes, before the leak check
    // runs, and the blocks its globals still point at would be reported. Never unloaded, they stay
    // reachable.
    dlopen(QUARL_RESIDENT_GL_DRIVER, RTLD_NOW | RTLD_NODELETE);
#endif
    quarl::VideoSurfaceView::prepareGraphics();
    QApplication app(argc, argv);
    // libmpv needs the C numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
