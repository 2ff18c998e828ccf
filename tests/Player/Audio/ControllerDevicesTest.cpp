// The controller and audio output devices: the cached list, a switch and the fall-back.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Checks how the audio control lists output devices, switches between them and goes back when
// playback then fails. The fixture opens one song on a fake engine with preset properties and
// reports it as loaded. The tests feed property changes and end-of-file events to the transport,
// advance a manual clock, and read the HUD text and the engine's recorded writes and loads.
// Whether a failure is blamed on the device or on the file depends on how soon it follows a switch
// made with a current item.
const char* deviceList = R"js([{"name":"auto","description":"Autoselect"},
    {"name":"pulse/speakers","description":"扬声器"},{"name":"pulse/usb","description":"USB DAC"}])js";

struct Devices {
    Harness h;
    Url song;
    Devices() {
        song = h.file("song.flac");
        h.make();
        h.engine->strings["audio-device-list"] = deviceList;
        // The fall-back returns to this device unless a test overwrites the property before it
        // switches.
        h.engine->strings["audio-device"] = "pulse/speakers";
        openAndWait(*h.controller, {song}, true);
        h.engine->doubles["duration"] = 300;
        h.send(fileLoaded(song.path()));
    }
};

} // namespace

TEST(ControllerDevices, TheListIsReadAtMostOnceEveryThreeSeconds) {
    Devices d;
    auto& c = *d.h.controller;
    auto first = c.audio()->audioDevices();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].name, "跟随系统");
    d.h.engine->strings["audio-device-list"] = R"js([{"name":"auto"}])js";
    d.h.clock.advance(1);
    EXPECT_EQ(c.audio()->audioDevices().size(), 3u);
    // The clock now stands at 1 + 2 = 3 seconds after the first read, so a list exactly three
    // seconds old is already read again.
    d.h.clock.advance(2);
    EXPECT_EQ(c.audio()->audioDevices().size(), 1u);
    EXPECT_EQ(c.audio()->currentAudioDevice(), "pulse/speakers");
}

TEST(ControllerDevices, AFailureSoonAfterASwitchGoesBackAndRestartsWherePlaybackWas) {
    Devices d;
    auto& c = *d.h.controller;
    auto& e = *d.h.engine;
    c.transport()->handle(flagProperty("pause", true));
    c.transport()->handle(property("time-pos", 42));
    c.audio()->selectAudioDevice({"pulse/usb", "USB DAC"});
    EXPECT_EQ(c.hud()->message()->text, "USB DAC");
    EXPECT_EQ(c.hud()->message()->symbol, "hifispeaker.fill");
    EXPECT_EQ(std::get<std::string>(*e.lastWrite("audio-device")), "pulse/usb");
    // Dropping the switch's own write leaves the fall-back as the source of the next device write
    // and of the one load counted below.
    e.clearRecords();
    d.h.clock.advance(1);
    c.transport()->handle(endFile("error"));
    EXPECT_EQ(std::get<std::string>(*e.lastWrite("audio-device")), "pulse/speakers");
    ASSERT_EQ(e.loads.size(), 1u);
    EXPECT_EQ(e.loads[0].start, std::optional<double>(42));
    EXPECT_EQ(c.hud()->message()->text, "该设备无法播放这个格式，已切回「扬声器」");
    EXPECT_EQ(std::get<bool>(*e.lastWrite("pause")), false);
    d.h.clock.advance(0.41);
    EXPECT_EQ(std::get<bool>(*e.lastWrite("pause")), true) << "paused again, as it was";

    // The record was used up: the next failure is reported as such (once the first has had its time).
    c.transport()->handle(endFile("error"));
    d.h.clock.advance(1.3);
    EXPECT_EQ(c.hud()->message()->text, "这个文件无法播放");
}

TEST(ControllerDevices, ALateFailureKeepsTheNewDevice) {
    Devices d;
    auto& c = *d.h.controller;
    c.audio()->selectAudioDevice({"pulse/usb", "USB DAC"});
    // Four seconds is too late for a failure to be blamed on the switch; the one second used in
    // the test above was still in time.
    d.h.clock.advance(4);
    d.h.engine->clearRecords();
    c.transport()->handle(endFile("error"));
    EXPECT_EQ(c.hud()->message()->text, "这个文件无法播放");
    EXPECT_FALSE(d.h.engine->lastWrite("audio-device"));
}

TEST(ControllerDevices, APreviousDeviceNoLongerListedIsNamedGenerically) {
    Devices d;
    auto& c = *d.h.controller;
    // This name is not in deviceList, so the message has no description to quote for it.
    d.h.engine->strings["audio-device"] = "pulse/hdmi";
    c.audio()->selectAudioDevice({"pulse/usb", "USB DAC"});
    c.transport()->handle(endFile("error"));
    EXPECT_EQ(c.hud()->message()->text, "该设备无法播放这个格式，已切回「原设备」");
}

TEST(ControllerDevices, SwitchingWithoutACurrentItemArmsNoFallback) {
    Harness h;
    auto& c = h.make();
    h.engine->strings["audio-device"] = "auto";
    c.audio()->selectAudioDevice({"pulse/usb", "USB DAC"});
    EXPECT_EQ(c.hud()->message()->text, "USB DAC");
    // The item opened here came after the switch, so its failure is put down to the file.
    openAndWait(c, {h.file("a.mp3")}, true);
    c.transport()->handle(endFile("error"));
    EXPECT_EQ(c.hud()->message()->text, "这个文件无法播放");
}
