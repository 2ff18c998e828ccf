#pragma once
// PrivateDisplayMain: the one entry of the view test programs: while the test list is only being
// read nothing starts; otherwise one application on the program's own X server, drawing with OpenGL.

#include "UI/Support/HangReport.h"
#include "UI/Support/PrivateDisplay.h"

#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl::testing {

// What a program's X server and application are started with: Xvfb's screen ("WIDTHxHEIGHTxDEPTH")
// and arguments added to the application's command line, as a user would launch the player.
struct DisplayEntry {
    const char* screen = "1280x800x24";
    std::vector<std::string> arguments{};
    // A window manager (openbox) on the display, up before the first test. Without Xvfb, openbox
    // or xdotool the program runs its tests offscreen instead, where those that need the window
    // manager skip; `displayName` is then left empty.
    bool windowManager = false;
    QString* displayName = nullptr; // set to ":N" once the display runs
    // Called before the application is made; by default the views are only told to use OpenGL.
    void (*prepareGraphics)() = nullptr;
};

// Whether the program was only asked for its test list (then it starts no X server).
inline bool listingTestsOnly(int argc, char** argv) {
    return std::any_of(argv + 1, argv + argc,
                       [](const char* argument) { return std::string_view(argument) == "--gtest_list_tests"; });
}

// Starts openbox on `display` and waits until it names itself on the root window, which it does
// once it manages windows; false when it ended first.
inline bool startWindowManager(QProcess& openbox, const std::string& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    openbox.setProcessEnvironment(env);
    openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!openbox.waitForStarted(-1)) {
        return false;
    }
    while (openbox.state() == QProcess::Running) {
        QProcess xprop;
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        xprop.waitForFinished(-1);
        if (xprop.readAllStandardOutput().contains("window id")) {
            return true;
        }
        openbox.waitForFinished(50);
    }
    return false;
}

// Whether every program a window manager's display needs is installed.
inline bool windowManagerProgramsInstalled() {
    for (const char* name : {"Xvfb", "openbox", "xdotool", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) {
            return false;
        }
    }
    return true;
}

// Runs the tests in an `App` (QGuiApplication, or QApplication where menus are widgets).
template <typename App> int runOnPrivateDisplay(int argc, char** argv, const DisplayEntry& entry = {}) {
    const bool listingOnly = listingTestsOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listingOnly) {
        return RUN_ALL_TESTS();
    }
    const HangReport hangReport;
    std::optional<PrivateDisplay> display;
    QProcess openbox;
    if (!entry.windowManager || windowManagerProgramsInstalled()) {
        display.emplace(entry.screen);
        if (!display->ok()) {
            std::fputs("Xvfb did not start\n", stderr);
            return 1;
        }
        if (entry.windowManager && !startWindowManager(openbox, display->name())) {
            std::fputs("openbox did not start\n", stderr);
            return 1;
        }
        if (entry.displayName != nullptr) {
            *entry.displayName = QString::fromStdString(display->name());
        }
    } else {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    std::vector<std::string> added = entry.arguments;
    std::vector<char*> arguments(argv, argv + argc);
    for (std::string& argument : added) {
        arguments.push_back(argument.data());
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    if (entry.prepareGraphics != nullptr) {
        entry.prepareGraphics();
    } else {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    int status = 0;
    {
        App application(count, arguments.data());
        // libmpv reads numbers in the C locale.
        std::setlocale(LC_NUMERIC, "C");
        status = RUN_ALL_TESTS();
    }
    // The window manager leaves before its display does.
    if (openbox.state() != QProcess::NotRunning) {
        openbox.terminate();
        openbox.waitForFinished(5000);
    }
    return status;
}

} // namespace quarl::testing
