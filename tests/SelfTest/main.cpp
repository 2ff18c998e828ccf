// The self-test harness tests' entry: self-test mode on (launch switches only) with a private
// output folder, and a widgets application for the menus.
#include "System/Prefs/LaunchArguments.h"
#include "System/Prefs/Prefs.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir out;
    if (!out.isValid()) {
        return 1;
    }
    // The preference file of this process is inside the folder too: the user's own is never read.
    quarl::Prefs::install(quarl::LaunchArguments::parse(std::vector<std::string>{
                              "app", "-selfTest", "YES", "-testOut", (out.path() + "/out").toStdString()}),
                          (out.path() + "/preferences.json").toStdString());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
