// The settings rows' model over a real controller: what it shows, when it notifies, and which
// controller operation each change reaches (and when it does not).
#include "SettingsStage.h"

#include "UI/Items/SettingsModel.h"

#include "PlayerCore/Media/RepeatMode.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Drives the settings rows' model directly, without loading QML, against a real controller whose
// preferences go to a file. Changes enter through the model's choose and request methods or the
// controller's own setters. Results are read back from the model, the controller, its HUD message
// or the stored JSON. The player is declared before the model, so the model is destroyed first and
// does not outlive the controller whose raw pointer it was given.
struct ModelStage {
    FileBackedPlayer player;
    SettingsModel model;
    ModelStage() { model.setPlayer(player.controller.get()); }
    PlayerController& c() { return *player.controller; }
};

} // namespace

TEST(SettingsModel, ShowsTheControllersDefaults) {
    ModelStage s;
    EXPECT_EQ(s.model.startupMode(), "fresh");
    EXPECT_EQ(s.model.closeAction(), "quit");
    EXPECT_FALSE(s.model.floating());
    EXPECT_EQ(s.model.theme(), "system");
    EXPECT_EQ(s.model.themeOrder().size(), 19);
    EXPECT_EQ(s.model.repeatMode().toStdString(), toString(s.c().queue().repeatMode()));
    EXPECT_FALSE(s.model.shuffle());
    EXPECT_FALSE(s.model.equalizer());
    EXPECT_TRUE(s.model.loopSeamAlign());
    EXPECT_EQ(s.model.seekStep(), 15);
    EXPECT_TRUE(s.model.onlineCovers());
    EXPECT_FALSE(s.model.iTunesCovers());
    EXPECT_FALSE(s.model.lyricsAutoSearch());
    EXPECT_EQ(s.model.coverPalette().size(), 5);
}

TEST(SettingsModel, NotifiesOnlyWhenAShownValueChanges) {
    ModelStage s;
    // The spy starts after the stage's constructor has called setPlayer, so only changes made by
    // the test are counted.
    QSignalSpy changed(&s.model, &SettingsModel::changed);
    s.model.chooseStartupMode("resume");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.model.startupMode(), "resume");
    // The setter stores also an unchanged value; the rows see no change.
    s.model.chooseStartupMode("resume");
    EXPECT_EQ(changed.count(), 1);
    // A controller change elsewhere reaches the rows.
    s.c().setSeekStepSeconds(30);
    // The count is cumulative: one for the startup mode, none for its repeat, one for the step
    // going from 15 to 30.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(s.model.seekStep(), 30);
}

TEST(SettingsModel, TogglesOnlyWhenTheRequestedValueDiffers) {
    ModelStage s;
    QSignalSpy floating(s.player.controller.get(), &PlayerController::isFloatingChanged);
    // Both values are already false, so a toggle run here would turn them on. The empty HUD must
    // be checked before the request for true below, which leaves a message.
    s.model.requestFloating(false);
    s.model.requestShuffle(false);
    EXPECT_EQ(floating.count(), 0);
    EXPECT_FALSE(s.c().hud()->message().has_value());
    s.model.requestFloating(true);
    EXPECT_TRUE(s.c().isFloating());
    ASSERT_TRUE(s.c().hud()->message().has_value());
    EXPECT_EQ(s.c().hud()->message()->text, "窗口置顶");
    s.model.requestFloating(true);
    EXPECT_EQ(floating.count(), 1);
    s.model.requestShuffle(true);
    EXPECT_TRUE(s.c().queue().shuffle());
    // A blind toggle would turn shuffle off again here.
    s.model.requestShuffle(true);
    EXPECT_TRUE(s.c().queue().shuffle());
}

TEST(SettingsModel, TheRepeatPickerDeliversEveryValue) {
    ModelStage s;
    s.model.chooseRepeat("off");
    ASSERT_TRUE(s.c().hud()->message().has_value()) << "the mode in use goes to setRepeat too, which speaks";
    // The id tells a new message from the one already shown, whatever their texts are.
    const auto first = s.c().hud()->message()->id;
    s.model.chooseRepeat("one");
    EXPECT_EQ(s.c().queue().repeatMode(), RepeatMode::one);
    EXPECT_NE(s.c().hud()->message()->id, first);
    s.model.chooseRepeat("sometimes");
    EXPECT_EQ(s.c().queue().repeatMode(), RepeatMode::one) << "a text that names no mode is ignored";
}

TEST(SettingsModel, ITunesCoversCannotChangeWhileOnlineCoversAreOff) {
    ModelStage s;
    // Moves the value off its default while that is still allowed; otherwise the refused change to
    // false below could not be noticed.
    s.model.requestITunesCovers(true);
    EXPECT_TRUE(s.model.iTunesCovers());
    s.model.requestOnlineCovers(false);
    EXPECT_FALSE(s.model.onlineCovers());
    s.model.requestITunesCovers(false);
    EXPECT_TRUE(s.model.iTunesCovers()) << "keeps showing its stored value";
    EXPECT_FALSE(s.c().hud()->message().has_value()) << "the cover switches are quiet";
    // The fallback is the opposite of the expected value, so a key that was never written fails
    // the check.
    EXPECT_EQ(s.player.stored().value("onlineCovers").toBool(true), false);
    EXPECT_EQ(s.player.stored().value("onlineCoversITunes").toBool(), true);
}

TEST(SettingsModel, SeekStepsOutsideTheChoicesAreIgnored) {
    ModelStage s;
    // 60 lies above the largest step and -5 below the smallest, so rounding to the nearest choice
    // would show up as 30 or 5 instead of 15.
    for (int seconds : {0, 7, -5, 60}) {
        s.model.chooseSeekStep(seconds);
        EXPECT_EQ(s.c().seekStepSeconds(), 15) << seconds;
    }
    s.model.chooseSeekStep(5);
    EXPECT_EQ(s.c().seekStepSeconds(), 5);
}

TEST(SettingsModel, TheVersionRowNamesAMissingVersionWithAQuestionMark) {
    EXPECT_EQ(SettingsModel::versionTitleFor(""), "版本 ?");
    EXPECT_EQ(SettingsModel::versionTitleFor("2.3.1"), "版本 2.3.1");
}

TEST(SettingsModel, LyricsSwitchIsQuietAndStored) {
    ModelStage s;
    s.model.requestLyricsAutoSearch(true);
    EXPECT_TRUE(s.model.lyricsAutoSearch());
    EXPECT_FALSE(s.c().hud()->message().has_value());
    EXPECT_EQ(s.player.stored().value("lyricsAutoSearch").toBool(), true);
}
