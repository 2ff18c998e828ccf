// The controller's small types: raw values, HUD messages and audio device lists.
#include "Player/Audio/AudioDevice.h"
#include "Player/Hud/HUDMessage.h"
#include "Player/Cards/ParamCard.h"
#include "Player/Window/MainTab.h"

#include <gtest/gtest.h>

using namespace quarl;

// Checks the small value types around the player: enum names that must survive a round trip
// through text, HUD messages with an identity of their own, and the parsing of the audio device
// list. The names matter beyond the screen because some are stored, while titles are only shown.
// The device tests cover which entries are offered, in which order, and when a list is refused as
// a whole.
TEST(CompanionTypes, RawValuesAndTitlesRoundTripExactly) {
    for (MainTab tab : allMainTabs) {
        EXPECT_EQ(fromString<MainTab>(toString(tab)), tab);
    }
    for (ParamCard card : allParamCards) {
        EXPECT_EQ(fromString<ParamCard>(toString(card)), card);
    }
    EXPECT_EQ(title(MainTab::equalizer), "均衡器");
    EXPECT_EQ(title(ParamCard::speedPitch), "变速与变调");
    // The cards' raw values are stored in session documents: they never change.
    EXPECT_EQ(toString(ParamCard::loop), "loop");
    EXPECT_EQ(toString(ParamCard::speedPitch), "speedPitch");
    EXPECT_EQ(toString(ParamCard::subtitle), "subtitle");
    EXPECT_EQ(toString(ParamCard::autoEq), "autoEq");
    // Matching is case-sensitive, and an unknown name gives nothing instead of a default card.
    EXPECT_EQ(fromString<ParamCard>("Loop"), std::nullopt);
    EXPECT_EQ(title(ParamCard::loop), "区间循环");
    EXPECT_EQ(title(ParamCard::subtitle), "字幕搜索");
    EXPECT_EQ(title(ParamCard::autoEq), "耳机校正");
    EXPECT_EQ(fromString<MainTab>("Equalizer"), std::nullopt);
}

TEST(CompanionTypes, EveryHUDMessageIsANewMessage) {
    HUDMessage a = HUDMessage::make("repeat", "列表循环");
    HUDMessage b = HUDMessage::make("repeat", "列表循环");
    EXPECT_NE(a, b);
    // The text is the same, so only the id tells the two apart. That lets a repeated message count
    // as new, while a copy keeps its id and stays equal.
    EXPECT_NE(a.id, b.id);
    HUDMessage copy = a;
    EXPECT_EQ(copy, a);
}

TEST(AudioDevices, OfferAutoAndTheSoundServiceDevicesOnly) {
    auto list = AudioDevice::parseList(R"js([
        {"name":"auto","description":"Autoselect device"},
        {"name":"pulse","description":"Default (pulse)"},
        {"name":"pulse/alsa_output.usb","description":"USB DAC"},
        {"name":"alsa/default:CARD=PCH","description":"HDA Intel"},
        {"name":"jack","description":"JACK"},
        {"description":"no name"},
        {"name":"pulse/hdmi"}
    ])js");
    // Seven entries go in and four come out, in their order: the ALSA and JACK devices are dropped
    // because pulse is present, and so is the entry without a name.
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (AudioDevice{"auto", "跟随系统"}));
    EXPECT_EQ(list[1], (AudioDevice{"pulse", "Default (pulse)"}));
    EXPECT_EQ(list[2], (AudioDevice{"pulse/alsa_output.usb", "USB DAC"}));
    // Without a description, the device's name serves as its label.
    EXPECT_EQ(list[3], (AudioDevice{"pulse/hdmi", "pulse/hdmi"}));
}

TEST(AudioDevices, FallBackToAlsaWithoutASoundServerAndRefuseMalformedLists) {
    auto list = AudioDevice::parseList(R"js([{"name":"alsa/hw:0","description":"Card"},{"name":"auto"}])js");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "alsa/hw:0");
    EXPECT_EQ(list[1].name, "跟随系统");
    EXPECT_TRUE(AudioDevice::parseList("{}").empty());
    EXPECT_TRUE(AudioDevice::parseList("not json").empty());
    // One entry that is not an object refuses the whole list, even though the "auto" before it is
    // well formed.
    EXPECT_TRUE(AudioDevice::parseList(R"js([{"name":"auto"}, 3])js").empty());
    // "pulseaudio-x" is not a device of the "pulse" driver.
    auto odd = AudioDevice::parseList(R"js([{"name":"pulseaudio-x"}])js");
    EXPECT_TRUE(odd.empty());
}
