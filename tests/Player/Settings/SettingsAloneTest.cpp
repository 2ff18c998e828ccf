// The settings concern built alone over in-memory preferences: the typed values it reads from the
// preference rows, what a write stores, and that an equal value notifies nobody.
#include "Support/MemoryPreferenceStore.h"

#include "Player/Settings/SettingsControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;

TEST(SettingsAlone, TheSeekStepIsStoredReadBackAndAnnouncedOnlyWhenItChanges) {
    MemoryPreferenceStore prefs;
    SettingsControl settings(prefs);
    EXPECT_DOUBLE_EQ(settings.seekStepSeconds(), 15.0) << "the row's default";
    QSignalSpy changed(&settings, &SettingsControl::seekStepSecondsChanged);
    settings.setSeekStepSeconds(30);
    settings.setSeekStepSeconds(30);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(settings.seekStepSeconds(), 30.0);
    SettingsControl again(prefs);
    EXPECT_DOUBLE_EQ(again.seekStepSeconds(), 30.0);
}
