#pragma once
// ShellDisplay: the test program's own X server with openbox, and the outside tools run against it.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace quarl::testing {

// The private display this program runs on (empty when it could not be started) and the tools
// that look at its windows.
struct ShellDisplay {
    static QString& name() {
        static QString display;
        return display;
    }
    static bool available() { return !name().isEmpty(); }

    // Runs a tool on the display and returns its standard output.
    static QString run(const QString& program, const QStringList& args) {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name());
        tool.setProcessEnvironment(env);
        tool.start(program, args);
        tool.waitForFinished(-1);
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
};

} // namespace quarl::testing

// Skips the running test when this program has no display of its own with a window manager (the
// entry starts one only when Xvfb, openbox and xdotool are all installed).
#define SKIP_WITHOUT_SHELL_DISPLAY()                                                                         \
    if (::quarl::testing::ShellDisplay::available()) {                                                       \
    } else                                                                                                   \
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool (tools/deps.sh installs them)"
