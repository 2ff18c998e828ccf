// The engine against the real libmpv, without picture or sound (vo=null, ao=null).

#include <algorithm>
#include <cmath>
#include <limits>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "Engine/MPVEngine.h"
#include "Engine/TestSupport.h"

using namespace quarl;
using namespace quarl::test;

namespace {

// The tests adjust the returned settings before building an engine from them, for example by
// pushing a further option onto extraOptions or setting initialAudioFilter. MPVEngine takes them
// in its constructor, so a later change to the settings would need a new engine.
MPVEngine::Settings headless(std::string logFile = {}) {
    MPVEngine::Settings settings;
    settings.logFile = std::move(logFile);
    settings.extraOptions = {{"vo", "null"}, {"ao", "null"}};
    return settings;
}

// Records the events an engine delivers, and the thread each arrived on.
struct Recorder {
    std::vector<MPVEvent> events;
    // Starts true and stays false once an event has arrived on another thread. With no events
    // recorded it is still true, so it proves something only together with a check that events
    // came.
    bool allOnGuiThread = true;

    // The callback holds this recorder's address, so a copy of the recorder would not receive the
    // events. The tests attach it before calling load, so that the events of that load are in the
    // list.
    explicit Recorder(MPVEngine& engine) {
        engine.onEvent = [this](const MPVEvent& event) {
            allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
            events.push_back(event);
        };
    }
    bool has(MPVEvent::Kind kind, const std::string& text = {}) const { return index(kind, text) >= 0; }
    // Finds the first match in order of delivery, or -1. An empty text matches whatever text the
    // event carries. Since the first match wins, a test that plays several files has to clear
    // events between them, or it would read the earlier file's ending again.
    int index(MPVEvent::Kind kind, const std::string& text = {}) const {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind == kind && (text.empty() || events[i].text == text)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Collects the values of one property in the order they were delivered, repeats and
    // unavailable ones included. So front() is the first report and back() the latest, and the
    // caller must know the list is not empty before using either.
    std::vector<MPVPropertyValue> values(const std::string& name) const {
        std::vector<MPVPropertyValue> found;
        for (const auto& event : events) {
            if (event.kind == MPVEvent::Kind::property && event.name() == name) {
                found.push_back(event.value);
            }
        }
        return found;
    }
};

} // namespace

TEST(EngineHeadless, PlaysAFileAndDeliversEventsInOrderOnTheGuiThread) {
    const std::string file = tone(0.6);
    MPVEngine engine(headless());
    ASSERT_NE(engine.handle(), nullptr);
    Recorder recorder(engine);
    engine.load(Url::fromFilePath(file), std::nullopt, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::endFile); }, 10000));
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::idle); }, 5000));

    EXPECT_TRUE(recorder.allOnGuiThread);
    const int loaded = recorder.index(MPVEvent::Kind::fileLoaded, file);
    const int ended = recorder.index(MPVEvent::Kind::endFile);
    // A missing event has index -1, which would pass the less-than check below, so its presence is
    // asserted first.
    ASSERT_GE(loaded, 0);
    EXPECT_LT(loaded, ended);
    EXPECT_EQ(recorder.events[ended].reason(), "eof");

    // Observed properties arrive typed; "duration" becomes unavailable once the file has ended.
    const auto durations = recorder.values("duration");
    ASSERT_FALSE(durations.empty());
    EXPECT_TRUE(durations.front().isNone()); // before the file was loaded
    bool sawDuration = false;
    for (const auto& value : durations) {
        // An unavailable duration yields no number and is passed over. The tolerance accepts
        // lengths between 0.55 and 0.65 s for the 0.6 s tone.
        sawDuration = sawDuration || (value.asDouble() && std::abs(*value.asDouble() - 0.6) < 0.05);
    }
    EXPECT_TRUE(sawDuration);
    // Asks the recorder afresh at each poll, because durations above is a snapshot and the
    // unavailable value may be delivered after the end of the file.
    EXPECT_TRUE(waitFor([&] { return recorder.values("duration").back().isNone(); }, 5000));
    EXPECT_FALSE(recorder.values("time-pos").empty());
    const auto pauses = recorder.values("pause");
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(pauses.front().asFlag(), false);
    const auto rates = recorder.values("audio-params/samplerate");
    EXPECT_TRUE(std::any_of(rates.begin(), rates.end(), [](const auto& v) { return v.asInt() == 44100; }));
    const auto paths = recorder.values("path");
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](const auto& v) { return v.asString() == file; }));
}

TEST(EngineHeadless, EndFileReasons) {
    // Long enough that the stop and the quit below come well before the tone would end by itself,
    // which would give the reason "eof" instead.
    const std::string file = tone(20);
    MPVEngine engine(headless());
    Recorder recorder(engine);

    engine.load(Url::fromFilePath(scratchPath("does-not-exist.flac")), std::nullopt, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::endFile); }, 10000));
    EXPECT_EQ(recorder.events[recorder.index(MPVEvent::Kind::endFile)].reason(), "error");
    // A file that cannot be opened ends without ever having loaded, so code that waits for
    // fileLoaded must handle endFile as well.
    EXPECT_FALSE(recorder.has(MPVEvent::Kind::fileLoaded));

    // Forgets the failed load; otherwise the wait for endFile below would succeed at once on the
    // old event and the reason read would still be "error".
    recorder.events.clear();
    engine.load(Url::fromFilePath(file), std::nullopt, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::fileLoaded); }, 10000));
    engine.command({"stop"});
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::endFile); }, 10000));
    EXPECT_EQ(recorder.events[recorder.index(MPVEvent::Kind::endFile)].reason(), "stop");

    recorder.events.clear();
    engine.load(Url::fromFilePath(file), std::nullopt, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::fileLoaded); }, 10000));
    // Quitting ends libmpv's core, so this case has to come last: the engine could not load
    // another file for a later one.
    engine.command({"quit"});
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::shutdown); }, 10000));
    // No waiting here: the end of the file has to be in the list by the time shutdown arrives, and
    // the index comparison below confirms the order.
    ASSERT_TRUE(recorder.has(MPVEvent::Kind::endFile));
    EXPECT_EQ(recorder.events[recorder.index(MPVEvent::Kind::endFile)].reason(), "quit");
    EXPECT_LT(recorder.index(MPVEvent::Kind::endFile), recorder.index(MPVEvent::Kind::shutdown));
}

TEST(EngineHeadless, LoadWithAStartTimeStartsThere) {
    const std::string file = tone(30, 8000, 1);
    MPVEngine engine(headless());
    Recorder recorder(engine);
    engine.load(Url::fromFilePath(file), 12.5, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::fileLoaded); }, 10000));
    // Waits for at least one real position. With none recorded, the loop below would have nothing
    // to check and would pass.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto positions = recorder.values("time-pos");
            return std::any_of(positions.begin(), positions.end(), [](const auto& v) { return v.asDouble(); });
        },
        5000));
    for (const auto& value : recorder.values("time-pos")) {
        if (value.asDouble()) {
            EXPECT_GE(*value.asDouble(), 12.4); // never reported from the beginning of the file
        }
    }
    // An unavailable position counts as 0 and so fails. The bound lies 0.1 s under the requested
    // 12.5 s to allow for where the audio frames fall.
    EXPECT_GE(engine.getDouble("time-pos").value_or(0), 12.4);
    EXPECT_FALSE(recorder.has(MPVEvent::Kind::endFile));
}

TEST(EngineHeadless, OptionsUnderTheirOlderNamesAndThoseThisLibmpvLacks) {
    MPVEngine::Settings settings = headless();
    // The part between @ and the colon is libmpv's label for the filter, by which later commands
    // can address it.
    settings.initialAudioFilter = "@kelmoeq:lavfi=[volume=1.0]";
    MPVEngine engine(settings);
    ASSERT_NE(engine.handle(), nullptr);
    // libmpv writes the filter back in its own notation.
    const std::string af = engine.getString("options/af").value_or("");
    // Label and parameter are looked for separately, since the text between them depends on how
    // libmpv writes the graph.
    EXPECT_NE(af.find("@kelmoeq:lavfi"), std::string::npos) << af;
    EXPECT_NE(af.find("volume=1.0"), std::string::npos) << af;
    EXPECT_EQ(engine.getString("options/hwdec").value_or(""), "auto-safe");
    // The option is a floating-point number, and libmpv's text form of it has six decimals, so
    // comparing with "150" would fail.
    EXPECT_EQ(engine.getString("options/volume-max").value_or(""), "150.000000");
    EXPECT_EQ(engine.getString("options/load-scripts").value_or(""), "no");
    EXPECT_EQ(engine.getString("options/ytdl").value_or(""), "no");
    // The exact list below holds for client API 2.0 alone; with another libmpv this block is
    // skipped. The comparison includes the order, so adding or reordering options in the engine
    // can change the expected result.
    if (mpv_client_api_version() == MPV_MAKE_VERSION(2, 0)) { // mpv 0.35
        EXPECT_EQ(engine.unsupportedOptions(),
                  (std::vector<std::string>{"load-select", "load-positioning", "load-commands", "load-context-menu"}));
        EXPECT_EQ(engine.getString("options/load-osd-console").value_or(""), "no");
        // The colour is written with alpha first: FF is fully opaque, followed by zero red, green
        // and blue.
        EXPECT_EQ(engine.getString("options/background").value_or(""), "#FF000000");
    }
}

TEST(EngineHeadless, TheSoundServerSeesThePlayersName) {
    MPVEngine engine(headless());
    ASSERT_NE(engine.handle(), nullptr);
    // The name is read back as an option, so the check works with the null audio output and needs
    // no sound server.
    EXPECT_EQ(engine.getString("options/audio-client-name").value_or(""), "丹霓");
}

TEST(EngineHeadless, LogFileLinesHaveTheirForm) {
    const std::string log = scratchPath("mpv.log");
    // The temporary stream closes at the end of this statement, so the line is on disk before the
    // engine opens the log. It has no bracketed fields, so if it survived, the pattern below would
    // reject it.
    std::ofstream(log) << "stale line that must go\n";
    {
        // The engine lives in its own scope so that it is destroyed, and has finished with the
        // log, before the file is read.
        MPVEngine engine(headless(log));
        Recorder recorder(engine);
        engine.load(Url::fromFilePath(tone(0.3)), std::nullopt, "replace");
        ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::endFile); }, 10000));
    }
    std::ifstream in(log);
    // Seconds with three decimals, a level and a non-empty source, each in brackets, then a space
    // and the text, which may be empty: "[1.250][info][cplayer] Playing" would match,
    // "[1.25][info][cplayer] Playing" would not.
    const QRegularExpression form(R"(^\[\d+\.\d{3}\]\[(fatal|error|warn|info|status|v)\]\[[^\]]+\] .*$)");
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        ++lines;
        EXPECT_TRUE(form.match(QString::fromStdString(line)).hasMatch()) << line;
    }
    // An empty or unreadable log would skip the loop and pass the form check, so a minimum number
    // of lines is required.
    EXPECT_GT(lines, 5);
}

TEST(EngineHeadless, LogSwitchEmptyOrUnwritable) {
    {
        MPVEngine engine(headless(""));
        EXPECT_NE(engine.handle(), nullptr);
    }
    const std::string missingFolder = scratchPath("no-such-folder/mpv.log");
    MPVEngine engine(headless(missingFolder));
    ASSERT_NE(engine.handle(), nullptr);
    Recorder recorder(engine);
    engine.load(Url::fromFilePath(tone(0.3)), std::nullopt, "replace");
    // A log that cannot be opened must not stop playback: the file still runs to its normal end,
    // and the missing folder is not created for it.
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::endFile); }, 10000));
    EXPECT_EQ(recorder.events[recorder.index(MPVEvent::Kind::endFile)].reason(), "eof");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missingFolder)));
}

TEST(EngineHeadless, TracksOfAFileAndAnExternalSubtitle) {
    const std::string clip = media(
        "tracks.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=10:duration=4", "-f", "lavfi", "-i",
                       "sine=duration=4", "-map", "0", "-map", "1", "-c:v", "ffv1", "-c:a", "flac",
                       "-metadata:s:a:0", "language=jpn", "-metadata:s:a:0", "title=Live"});
    const std::string subtitle = scratchPath("extra-subtitle.srt");
    std::ofstream(subtitle) << "1\n00:00:00,000 --> 00:00:03,000\n你好\n";

    MPVEngine engine(headless());
    Recorder recorder(engine);
    engine.load(Url::fromFilePath(clip), std::nullopt, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::fileLoaded); }, 10000));
    // Pausing keeps the 4 s clip from ending, and its tracks from disappearing, while the subtitle
    // is added and the list examined.
    engine.setFlag("pause", true);
    // The arguments after the path are the flag that selects the new track at once, an empty title
    // and the language.
    engine.command({"sub-add", subtitle, "select", "", "chi"});
    ASSERT_TRUE(waitFor([&] { return engine.tracks().size() == 3; }, 5000)) << engine.getInt("track-list/count").value_or(-1);

    const auto tracks = engine.tracks();
    EXPECT_EQ(tracks[0].kind, MPVTrack::Kind::video);
    EXPECT_EQ(tracks[0].codec, "ffv1");
    EXPECT_TRUE(tracks[0].isSelected);
    EXPECT_FALSE(tracks[0].isExternal);
    EXPECT_EQ(tracks[1].kind, MPVTrack::Kind::audio);
    EXPECT_EQ(tracks[1].title, "Live");
    // Title, language and codec are joined by dots; the code jpn from the file's metadata appears
    // as the language's Chinese name.
    EXPECT_EQ(tracks[1].displayName(), "Live · 日语 · FLAC");
    EXPECT_EQ(tracks[2].kind, MPVTrack::Kind::sub);
    EXPECT_TRUE(tracks[2].isExternal);
    EXPECT_TRUE(tracks[2].isSelected);
    EXPECT_EQ(tracks[2].lang, "chi");
    // libmpv numbers tracks separately for each kind, so the third entry of the list is still
    // subtitle 1, and that is the number "sid" gives.
    EXPECT_EQ(tracks[2].id, 1);
    EXPECT_EQ(engine.getString("sid"), "1");
}

TEST(EngineHeadless, RawScreenshotOfTheCurrentFrame) {
    const std::string clip = videoClip("red.mkv", "color=c=0xff0000:size=64x36:rate=10", 3);
    MPVEngine engine(headless());
    Recorder recorder(engine);
    engine.load(Url::fromFilePath(clip), std::nullopt, "replace");
    ASSERT_TRUE(waitFor([&] { return recorder.has(MPVEvent::Kind::fileLoaded); }, 10000));
    engine.setFlag("pause", true);
    std::optional<QImage> image;
    // A loaded file need not have a decoded frame yet, so the screenshot is requested again until
    // an image comes back.
    ASSERT_TRUE(waitFor(
        [&] {
            image = engine.screenshotRaw("video");
            return image.has_value();
        },
        5000));
    EXPECT_EQ(image->size(), QSize(64, 36));
    const QRgb centre = image->pixel(32, 18);
    // The bounds leave room for small colour differences around pure red, yet an image with red
    // and blue swapped would fail.
    EXPECT_GT(qRed(centre), 230);
    EXPECT_LT(qGreen(centre), 25);
    EXPECT_LT(qBlue(centre), 25);
}

TEST(EngineHeadless, PropertyWritesAndShutdown) {
    MPVEngine engine(headless());
    EXPECT_TRUE(engine.setDouble("volume", 40));
    EXPECT_EQ(engine.getDouble("volume"), 40);
    EXPECT_FALSE(engine.setDouble("volume", std::nan("")));
    EXPECT_FALSE(engine.setDouble("volume", std::numeric_limits<double>::infinity()));
    // The refused NaN and infinity must leave the earlier volume in place.
    EXPECT_EQ(engine.getDouble("volume"), 40);
    EXPECT_TRUE(engine.setString("loop-file", "inf"));
    EXPECT_EQ(engine.getString("loop-file"), "inf");
    EXPECT_TRUE(engine.setFlag("mute", true));
    EXPECT_EQ(engine.getFlag("mute"), true);
    EXPECT_EQ(engine.getString("no-such-property"), std::nullopt);

    // Attached just before the shutdown, so that it shows whether the load requested afterwards
    // still has an effect.
    Recorder recorder(engine);
    engine.shutdown();
    EXPECT_EQ(engine.handle(), nullptr);
    engine.shutdown(); // a second call does nothing
    engine.load(Url::fromFilePath(tone(0.3)), std::nullopt, "replace");
    engine.command({"stop"});
    engine.commandAsync({"seek", "1"});
    EXPECT_EQ(engine.getDouble("volume"), std::nullopt);
    EXPECT_FALSE(engine.setFlag("pause", true));
    EXPECT_TRUE(engine.tracks().empty());
    EXPECT_FALSE(engine.screenshotRaw("video"));
    // Nothing is expected to arrive, so there is no condition to wait for; the fixed pause gives a
    // late event time to show up.
    QTest::qWait(200);
    EXPECT_FALSE(recorder.has(MPVEvent::Kind::fileLoaded));
}

TEST(EngineHeadless, WithoutAHandleEverythingIsSkipped) {
    // Encoding into an unknown format makes libmpv's start-up fail.
    MPVEngine::Settings settings = headless();
    settings.extraOptions.push_back({"o", scratchPath("out.nosuchformat")});
    MPVEngine engine(settings);
    // Asserted, not merely expected: with a working handle the checks below would be testing
    // something else.
    ASSERT_EQ(engine.handle(), nullptr);

    Recorder recorder(engine);
    engine.load(Url::fromFilePath(tone(0.3)), 5, "replace");
    engine.command({"stop"});
    engine.commandAsync({"seek", "1"});
    EXPECT_EQ(engine.getString("path"), std::nullopt);
    EXPECT_EQ(engine.getDouble("time-pos"), std::nullopt);
    EXPECT_FALSE(engine.setString("af", ""));
    EXPECT_TRUE(engine.tracks().empty());
    EXPECT_FALSE(engine.screenshotRaw("subtitles"));
    engine.shutdown();
    QTest::qWait(200);
    // Stricter than after a shutdown: an engine that never started must deliver no event of
    // whatever kind.
    EXPECT_TRUE(recorder.events.empty());
}

TEST(EngineHeadless, AfterASeekOnlyPositionsFromWhereItLandedArrive) {
    const std::string file = tone(60, 8000, 1);
    struct Case {
        const char* name;
        bool paused;
        bool async;
        std::vector<std::string> seek;
        // The seeks to 40 allow one second of slack, hence 39; 0 marks the refused seek, which
        // also skips the landing check at the end.
        double lowest; // every position delivered after the seek is at least this
    };
    const Case cases[] = {
        {"playing", false, true, {"seek", "40", "absolute+exact"}, 39},
        {"paused", true, true, {"seek", "40", "absolute+exact"}, 39},
        {"paused, waiting for the command", true, false, {"seek", "40", "absolute+exact"}, 39},
        // A refused seek holds nothing back: the positions go on from where they were.
        {"refused", false, true, {"seek", "forty"}, 0},
    };
    for (const Case& c : cases) {
        MPVEngine engine(headless());
        Recorder recorder(engine);
        engine.load(Url::fromFilePath(file), std::nullopt, "replace");
        // Playback must have moved on first, so that positions near 0.3 s exist which would be
        // recognisable as stale if they came after the seek.
        ASSERT_TRUE(waitFor([&] { return engine.getDouble("time-pos").value_or(0) > 0.3; }, 10000)) << c.name;
        if (c.paused) {
            engine.setFlag("pause", true);
        }
        // Taken before the command is sent. A position from before the seek that is delivered late
        // then lands behind this mark and fails the check against lowest.
        const size_t before = recorder.events.size();
        if (c.async) {
            engine.commandAsync(c.seek);
        } else {
            engine.command(c.seek);
        }
        // Scans the list again at each call, so it also picks up positions that arrived since the
        // last one. Unavailable values are left out.
        const auto after = [&] {
            std::vector<double> positions;
            for (size_t i = before; i < recorder.events.size(); ++i) {
                const MPVEvent& event = recorder.events[i];
                if (event.kind == MPVEvent::Kind::property && event.name() == "time-pos" && event.value.asDouble()) {
                    positions.push_back(*event.value.asDouble());
                }
            }
            return positions;
        };
        // The position it landed on is reported, paused too.
        ASSERT_TRUE(waitFor([&] { return !after().empty(); }, 10000)) << c.name;
        // Lets more positions arrive after the first one, since a stale one could also follow the
        // landing position.
        QTest::qWait(300);
        for (const double position : after()) {
            EXPECT_GE(position, c.lowest) << c.name;
        }
        if (c.lowest > 0) {
            EXPECT_NEAR(after().front(), 40, 0.5) << c.name;
        }
    }
}
