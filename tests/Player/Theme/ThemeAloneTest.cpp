// The theme concern built alone over in-memory preferences: the look the system's dark setting
// gives the "system" theme only, and the chosen theme kept for the next launch.
#include "Support/MemoryPreferenceStore.h"

#include "Player/Theme/ThemeControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;

TEST(ThemeAlone, OnlyTheSystemThemeFollowsTheSystemsDarkSetting) {
    MemoryPreferenceStore prefs;
    ThemeControl theme(prefs, false);
    QSignalSpy look(&theme, &ThemeControl::lookChanged);
    EXPECT_EQ(theme.look(), AppTheme::white);
    theme.setSystemDark(true);
    EXPECT_EQ(theme.look(), AppTheme::black);
    EXPECT_EQ(look.count(), 1);
    theme.chooseTheme("sakura");
    EXPECT_EQ(theme.look(), AppTheme::sakura);
    theme.setSystemDark(false);
    EXPECT_EQ(theme.look(), AppTheme::sakura);
    theme.chooseTheme("no such theme");
    EXPECT_EQ(theme.theme(), AppTheme::sakura);
}

TEST(ThemeAlone, TheChosenThemeIsReadBackAtTheNextStart) {
    MemoryPreferenceStore prefs;
    {
        ThemeControl theme(prefs, false);
        theme.chooseTheme("celadon");
    }
    ThemeControl again(prefs, true);
    EXPECT_EQ(again.theme(), AppTheme::celadon);
    EXPECT_EQ(again.themeName(), "celadon");
}
