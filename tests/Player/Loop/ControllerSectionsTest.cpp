// Repeated sections on the controller: the background analysis, its cache, failures that can be
// retried, results that land only on their own file, and a real verse/chorus track looped.
#include "Support/ChildProcess.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/TempFolder.h"

#include "PlayerCore/Analysis/WAVWriter.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

using namespace quarl;
using namespace quarl::testing;
using Section = ChorusDetector::Section;

namespace {

// Asks the controller for a song's repeated sections and follows the answer to the loop points,
// the HUD and the cache. In most tests a fake detector answers, and its job waits until the test
// runs it, so the state between request and answer can be checked or the song changed. An answer
// for the current song loops its first section; the answer is also kept for its file, so asking
// again needs no job. The last test uses the real worker and an encoded song instead.
const std::vector<Section> twoSections{{30, 42, 3, 0.9, "副歌"}, {60, 70, 2, 0.5, "重复段 1"}};

struct Playing {
    Harness h;
    std::vector<Url> files;
    int detections = 0;
    // Three kinds of answer matter: a list with sections, an empty list for a song that has none,
    // and no value for a failed analysis. The callback reads this field when the job runs, so a
    // test can change it between two requests.
    std::optional<std::vector<Section>> answer = twoSections;
    Playing() {
        files.push_back(h.file("song.flac"));
        files.push_back(h.file("other.flac"));
        h.analysis.detectSections = [this](const std::string&, std::optional<double>, const CancelToken*) {
            ++detections;
            return answer;
        };
        h.make();
        openAndWait(*h.controller, files, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(files[0].path()));
    }
    PlayerController& c() { return *h.controller; }
    std::string hudText() const { return h.controller->hud()->text().toStdString(); }
};

} // namespace

TEST(ControllerSections, FindsAndLoopsTheBestSectionThenAnswersFromMemory) {
    Playing p;
    auto& c = p.c();
    c.transport()->pause();
    p.h.send(flagProperty("pause", true));
    c.loop()->findChorusAndLoop();
    EXPECT_TRUE(c.loop()->analyzingSections());
    EXPECT_EQ(p.hudText(), "正在分析段落…");
    p.h.worker.runAll();
    EXPECT_FALSE(c.loop()->analyzingSections());
    EXPECT_EQ(c.loop()->sections(), twoSections);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(30));
    EXPECT_EQ(c.loop()->abB(), std::optional<double>(42));
    EXPECT_EQ(std::get<std::string>(*p.h.engine->lastWrite("ab-loop-a")), "30.000");
    EXPECT_EQ(std::get<bool>(*p.h.engine->lastWrite("pause")), false) << "paused playback starts";
    EXPECT_EQ(p.hudText(), "循环副歌：0:30–0:42（全曲出现 3 次）");

    c.loop()->findChorusAndLoop();
    EXPECT_TRUE(p.h.worker.jobs.empty()) << "the second time needs no analysis";
    EXPECT_EQ(p.detections, 1);
    EXPECT_EQ(p.hudText(), "循环副歌：0:30–0:42（全曲出现 3 次）");

    // The index counts from 0, so 1 is the section from 60 to 70. With two sections, -1 and 2 are
    // out of range and leave the loop at 60.
    c.loop()->loopSection(1);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(60));
    EXPECT_EQ(p.hudText(), "循环重复段 1：1:00–1:10");
    c.loop()->loopSection(-1);
    c.loop()->loopSection(2);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(60));
}

TEST(ControllerSections, ASongWithoutSectionsIsRememberedAsSuch) {
    Playing p;
    // An empty list is a finished result and is cached like any other, so the second request
    // repeats the message with detections still at 1. A missing value would be analysed again.
    p.answer = std::vector<Section>{};
    auto& c = p.c();
    c.loop()->findChorusAndLoop();
    p.h.worker.runAll();
    EXPECT_EQ(p.hudText(), "没找到明显重复的段落（这首可能没有副歌结构）");
    c.loop()->findChorusAndLoop();
    EXPECT_TRUE(p.h.worker.jobs.empty());
    EXPECT_EQ(p.detections, 1);
    EXPECT_EQ(p.hudText(), "没找到明显重复的段落（这首可能没有副歌结构）");
}

TEST(ControllerSections, AFailedAnalysisSaysSoAndIsTriedAgain) {
    Playing p;
    p.answer.reset();
    auto& c = p.c();
    c.loop()->findChorusAndLoop();
    p.h.worker.runAll();
    EXPECT_FALSE(c.loop()->analyzingSections());
    EXPECT_EQ(p.hudText(), "段落分析失败，可以再试一次");
    EXPECT_TRUE(c.loop()->sections().empty());
    EXPECT_FALSE(c.loop()->abA());

    p.answer = twoSections;
    c.loop()->findChorusAndLoop();
    ASSERT_EQ(p.h.worker.jobs.size(), 1u) << "a failure is not cached";
    p.h.worker.runAll();
    EXPECT_EQ(p.detections, 2);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(30));
}

TEST(ControllerSections, AResultForASongLeftMeanwhileOnlyFillsTheCache) {
    Playing p;
    auto& c = p.c();
    c.loop()->findChorusAndLoop();
    // The first job is still waiting, so this call adds none. Its result arrives after the other
    // song has loaded and must not touch that song's sections, loop points or message.
    c.loop()->findChorusAndLoop();
    EXPECT_EQ(p.h.worker.jobs.size(), 1u) << "one analysis at a time";
    c.transport()->play(1, 0.0);
    p.h.send(fileLoaded(p.files[1].path()));
    const std::string hudBefore = p.hudText();
    p.h.worker.runAll();
    EXPECT_TRUE(c.loop()->sections().empty());
    EXPECT_FALSE(c.loop()->abA());
    EXPECT_EQ(p.hudText(), hudBefore) << "no message for the song left";

    // Loading the first song again does not bring its sections back by itself; they return with
    // the next request, which finds the result stored while the other song was playing.
    c.transport()->play(0, 0.0);
    p.h.send(fileLoaded(p.files[0].path()));
    EXPECT_TRUE(c.loop()->sections().empty()) << "a new file clears the sections";
    c.loop()->findChorusAndLoop();
    EXPECT_TRUE(p.h.worker.jobs.empty()) << "answered from the cache";
    EXPECT_EQ(c.loop()->sections(), twoSections);
    EXPECT_EQ(c.loop()->abA(), std::optional<double>(30));
}

TEST(ControllerSections, OnlyLocalFilesAreAnalysed) {
    Harness h;
    h.make();
    h.controller->loop()->findChorusAndLoop();
    ASSERT_TRUE(h.controller->hud()->message());
    EXPECT_EQ(h.controller->hud()->message()->text, "只能分析本地文件");
    openAndWait(*h.controller, {Url::parse("https://example.invalid/live.mp3").value()}, true);
    h.clock.advance(1.3); // the failures before have had their time
    h.controller->loop()->findChorusAndLoop();
    EXPECT_EQ(h.controller->hud()->message()->text, "只能分析本地文件");
    EXPECT_TRUE(h.worker.jobs.empty());
}

// A generated verse/chorus song encoded by FFmpeg, analysed through the real offline render on the
// worker pool.
TEST(ControllerSectionsRealMedia, AVerseChorusSongGetsItsChorusLoopedOnTheEngine) {
    test::TempFolder folder("quarl-sections");
    // The fixed seed gives the same notes on each run. They are MIDI numbers from 55 to 78, where
    // 69 stands for 440 Hz.
    std::mt19937 rng(11);
    auto notes = [&](size_t count) {
        std::vector<int> n(count);
        for (auto& x : n) {
            x = 55 + static_cast<int>(rng() % 24);
        }
        return n;
    };
    std::vector<float> song;
    auto melody = [&](const std::vector<int>& midi, float amplitude) {
        for (int note : midi) {
            const double f = 440 * std::pow(2.0, (note - 69) / 12.0);
            for (int k = 0; k < 11025; ++k) {
                const double t = k / 22050.0;
                song.push_back(static_cast<float>(amplitude * (std::sin(2 * M_PI * f * t) +
                                                               0.5 * std::sin(3 * M_PI * f * t))));
            }
        }
    };
    // The chorus is drawn once and played three times, while each verse gets new notes, so the
    // chorus is what repeats. A note lasts 11025 / 22050 = 0.5 s: after a 4 s opening, verses and
    // choruses of 12 s alternate, which puts the choruses at 16, 40 and 64 s in a song of 76 s.
    const auto chorus = notes(24);
    melody(notes(8), 0.2f);
    for (int verse = 0; verse < 3; ++verse) {
        melody(notes(24), 0.2f);
        melody(chorus, 0.4f);
    }
    const auto wav = folder / "song.wav";
    {
        const auto bytes = WAVWriter::pcm16(song, 1, 22050);
        // The stream is a temporary that closes at the end of this statement, so the whole file is
        // written before FFmpeg reads it.
        std::ofstream(wav, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const auto flac = folder / "song.flac";
    ASSERT_TRUE(test::runChild({"ffmpeg", "-nostdin", "-v", "error", "-i", wav.string(), "-ar", "44100", "-ac",
                                "2", "-y", flac.string()})
                        .ok());

    Harness h;
    h.realWorker = true;
    h.make();
    auto& c = *h.controller;
    const Url url = Url::fromFilePath(flac.string());
    openAndWait(c, {url}, true);
    h.engine->doubles["duration"] = song.size() / 22050.0;
    h.send(fileLoaded(url.path()));
    // The spy exists before the request, so it also records the change to true. The loop therefore
    // tests the state itself and not the number of signals; wait() runs the event loop meanwhile,
    // for up to 60 s a time.
    QSignalSpy done(c.loop(), &LoopControl::analyzingSectionsChanged);
    c.loop()->findChorusAndLoop();
    ASSERT_TRUE(c.loop()->analyzingSections());
    while (c.loop()->analyzingSections()) {
        ASSERT_TRUE(done.wait(60000)) << "the analysis never answered";
    }
    ASSERT_FALSE(c.loop()->sections().empty()) << (c.hud()->text().toStdString());
    const Section best = c.loop()->sections().front();
    // rfind() with position 0 tests for a prefix, so a label with more text after the word passes
    // too.
    EXPECT_EQ(best.label.rfind("副歌", 0), 0u) << best.label;
    EXPECT_EQ(best.repeats, 3);
    auto a = h.engine->lastWrite("ab-loop-a");
    auto b = h.engine->lastWrite("ab-loop-b");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(std::stod(std::get<std::string>(*a)), best.start, 0.01);
    EXPECT_NEAR(std::stod(std::get<std::string>(*b)), best.end, 0.01);
    EXPECT_EQ(std::get<std::string>(*h.engine->lastWrite("ab-loop-count")), "inf");
}
