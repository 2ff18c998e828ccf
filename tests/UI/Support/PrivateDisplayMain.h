#pragma once
// PrivateDisplayMain: the body of a view test program's entry: while the test list is only being
// read nothing starts; otherwise one application on the program's own X server, drawing with OpenGL.

#include "UI/Support/HangReport.h"
#include "UI/Support/PrivateDisplay.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string_view>

namespace quarl::testing {

// Runs the tests in an `App` (QGuiApplication, or QApplication where menus are widgets).
template <typename App> int runOnPrivateDisplay(int argc, char** argv) {
    const bool listingOnly = std::any_of(argv + 1, argv + argc, [](const char* argument) {
        return std::string_view(argument) == "--gtest_list_tests";
    });
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly) {
        return RUN_ALL_TESTS();
    }
    const HangReport hangReport;
    const PrivateDisplay display;
    if (!display.ok()) {
        std::fputs("Xvfb did not start\n", stderr);
        return 1;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    App application(argc, argv);
    // libmpv reads numbers in the C locale.
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}

} // namespace quarl::testing
