// Entry of the tests under a real window manager (the shell's windows, the popped menus): a private
// Xvfb server with openbox, then one QApplication on it (menus are widgets; the views draw with
// OpenGL). Listing the tests starts nothing.
#include "UI/Shell/ShellDisplay.h"
#include "UI/Support/PrivateDisplayMain.h"

#include "Engine/Video/VideoSurfaceView.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtQml/QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <clocale>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using quarl::testing::ShellDisplay;

int main(int argc, char** argv) {
    const bool listing = quarl::testing::listingTestsOnly(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    if (listing) {
        return RUN_ALL_TESTS();
    }
    QProcess xvfb;
    QProcess openbox;
    if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() &&
        !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        xvfb.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1600x900x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QByteArray number;
        if (xvfb.waitForStarted(-1)) {
            while (!number.contains('\n') && xvfb.waitForReadyRead(-1)) {
                number += xvfb.readAllStandardOutput();
            }
        }
        if (number.contains('\n')) {
            ShellDisplay::name() = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), ShellDisplay::name());
            openbox.setProcessEnvironment(env);
            openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
            openbox.waitForStarted(-1);
            // The window manager is up once it names itself on the root window.
            while (!ShellDisplay::run(QStringLiteral("xprop"),
                                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                        .contains(QStringLiteral("window id")) &&
                   openbox.state() == QProcess::Running) {
                openbox.waitForFinished(50);
            }
            qputenv("DISPLAY", ShellDisplay::name().toLocal8Bit());
        }
    }
    int status = 0;
    {
        qputenv("QT_QPA_PLATFORM", ShellDisplay::available() ? "xcb" : "offscreen");
        quarl::VideoSurfaceView::prepareGraphics();
        QApplication app(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        status = RUN_ALL_TESTS();
    }
    if (openbox.state() != QProcess::NotRunning) {
        openbox.terminate();
        openbox.waitForFinished(5000);
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    return status;
}
