#pragma once
// PrivateDisplayMain: the one entry of the view test programs: while the test list is only being
// read nothing starts; otherwise one application on the program's own X server, drawing with OpenGL.

#include "UI/Support/HangReport.h"
#include "UI/Support/PrivateDisplay.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quarl::testing {

// What a program's X server and application are started with: Xvfb's screen ("WIDTHxHEIGHTxDEPTH")
// and arguments added to the application's command line, as a user would launch the player.
struct DisplayEntry {
    const char* screen = "1280x800x24";
    std::vector<std::string> arguments;
};

// Whether the program was only asked for its test list (then it starts no X server).
inline bool listingTestsOnly(int argc, char** argv) {
    return std::any_of(argv + 1, argv + argc,
                       [](const char* argument) { return std::string_view(argument) == "--gtest_list_tests"; });
}

// Runs the tests in an `App` (QGuiApplication, or QApplication where menus are widgets).
template <typename App> int runOnPrivateDisplay(int argc, char** argv, const DisplayEntry& entry = {}) {
    const bool listingOnly = listingTestsOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly) {
        return RUN_ALL_TESTS();
    }
    const HangReport hangReport;
    const PrivateDisplay display(entry.screen);
    if (!display.ok()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    std::vector<std::string> added = entry.arguments;
    std::vector<char*> arguments(argv, argv + argc);
    for (std::string& argument : added) {
        arguments.push_back(argument.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    App application(count, arguments.data());
    // libmpv reads numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}

} // namespace quarl::testing
