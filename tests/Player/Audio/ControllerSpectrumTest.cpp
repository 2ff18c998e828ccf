// The whole-track spectrum on the controller: computed once per file in the background, published
// for the current item only, cancelled on a track change, cached up to 25 files, failures retried.
#include "Support/ChildProcess.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/TempFolder.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Most tests queue jobs on a worker that holds them until the test runs them, so a result can be
// made to arrive before or after a track change. Playing opens the files and installs a fake
// computation that logs each path; a test then plays an item, calls ensureTrackSpectrum and checks
// the ID, the spectrum and the waiting jobs. The fake fills its data with the path length modulo
// 251, so paths of different lengths can be told apart. The RealMedia tests compute from generated
// audio instead.
AudioSpectrum spectrumFor(const std::string& path) {
    AudioSpectrum s;
    s.frameCount = 1;
    s.data.assign(AudioSpectrum::bandCount, static_cast<uint8_t>(path.size() % 251));
    return s;
}

// The fake computation captures this, so a Playing must stay where it was constructed.
struct Playing {
    Harness h;
    std::vector<Url> files;
    std::vector<std::string> computed;
    bool fail = false;
    explicit Playing(int count = 2) {
        for (int i = 0; i < count; ++i) {
            // The i extra letters make every path a different length, which spectrumFor relies on:
            // track0.flac has 11 characters, track1x.flac has 12.
            files.push_back(h.file("track" + std::to_string(i) + std::string(i, 'x') + ".flac"));
        }
        // fail is read when the job runs, not when it is queued, so a test can switch it between
        // runs. The path is logged on failure too.
        h.analysis.computeSpectrum = [this](const std::string& path, const CancelToken*) {
            computed.push_back(path);
            return fail ? std::nullopt : std::optional<AudioSpectrum>(spectrumFor(path));
        };
        h.make();
        openAndWait(*h.controller, files, true);
        h.send(fileLoaded(files[0].path()));
    }
    PlayerController& c() { return *h.controller; }
    // Leaves the spectrum alone: a test calls ensureTrackSpectrum itself, because that call, not
    // the track change, cancels a running computation. The index must lie within files.
    void playIndex(int i) {
        h.controller->transport()->play(i, 0.0);
        h.send(fileLoaded(files[static_cast<size_t>(i)].path()));
    }
};

} // namespace

TEST(ControllerSpectrum, ComputesOnceAndPublishesForTheCurrentItem) {
    Playing p;
    auto& c = p.c();
    c.audio()->ensureTrackSpectrum();
    // The ID names the requested file as soon as the computation is queued, before there is any
    // data.
    EXPECT_EQ(c.audio()->trackSpectrumID(), std::optional<std::string>(p.files[0].path()));
    EXPECT_FALSE(c.audio()->trackSpectrum()) << "nothing to sample while computing";
    c.audio()->ensureTrackSpectrum();
    // The second call found the same file already pending and queued nothing.
    ASSERT_EQ(p.h.worker.jobs.size(), 1u);
    p.h.worker.runAll();
    ASSERT_TRUE(c.audio()->trackSpectrum());
    EXPECT_EQ(*c.audio()->trackSpectrum(), spectrumFor(p.files[0].path()));
    c.audio()->ensureTrackSpectrum();
    EXPECT_TRUE(p.h.worker.jobs.empty());

    // Back to a file seen before: from the cache.
    p.playIndex(1);
    c.audio()->ensureTrackSpectrum();
    p.h.worker.runAll();
    p.playIndex(0);
    c.audio()->ensureTrackSpectrum();
    EXPECT_TRUE(p.h.worker.jobs.empty());
    EXPECT_EQ(*c.audio()->trackSpectrum(), spectrumFor(p.files[0].path()));
    // Five ensure calls over two files led to two computations.
    EXPECT_EQ(p.computed.size(), 2u);
}

TEST(ControllerSpectrum, ATrackChangeCancelsAndNeverShowsTheOldSpectrum) {
    Playing p;
    auto& c = p.c();
    c.audio()->ensureTrackSpectrum();
    // Takes the job out of the worker, so runAll cannot run it and the test chooses when it
    // finishes.
    std::function<void()> first = p.h.worker.work();
    p.playIndex(1);
    c.audio()->ensureTrackSpectrum();
    // The fake ignores its cancel token, so keeping this result out is up to the controller.
    first(); // the first file's result arrives after the change
    EXPECT_EQ(c.audio()->trackSpectrumID(), std::optional<std::string>(p.files[1].path()));
    EXPECT_FALSE(c.audio()->trackSpectrum());
    p.h.worker.runAll();
    EXPECT_EQ(*c.audio()->trackSpectrum(), spectrumFor(p.files[1].path()));
    p.playIndex(0);
    c.audio()->ensureTrackSpectrum();
    EXPECT_EQ(p.h.worker.jobs.size(), 1u) << "a cancelled result was not cached";
}

TEST(ControllerSpectrum, AFinishedResultForAFileLeftIsCachedNotPublished) {
    Playing p;
    auto& c = p.c();
    c.audio()->ensureTrackSpectrum();
    std::function<void()> first = p.h.worker.work();
    p.playIndex(1); // no ensure: the computation is not cancelled
    first();
    // This also holds while nothing is published, since an empty optional differs from a filled
    // one.
    EXPECT_NE(c.audio()->trackSpectrum(), std::optional<AudioSpectrum>(spectrumFor(p.files[0].path())));
    p.playIndex(0);
    c.audio()->ensureTrackSpectrum();
    // No job is needed: the late result went into the cache under its own file, although another
    // item was current.
    EXPECT_TRUE(p.h.worker.jobs.empty());
    EXPECT_EQ(*c.audio()->trackSpectrum(), spectrumFor(p.files[0].path()));
}

TEST(ControllerSpectrum, FailuresAreRetriedAndAnEmptyQueueClears) {
    Playing p;
    p.fail = true;
    auto& c = p.c();
    c.audio()->ensureTrackSpectrum();
    p.h.worker.runAll();
    EXPECT_FALSE(c.audio()->trackSpectrum());
    p.fail = false;
    // The item is still the same one. A remembered failure would leave the worker empty here.
    c.audio()->ensureTrackSpectrum();
    ASSERT_EQ(p.h.worker.jobs.size(), 1u);
    p.h.worker.runAll();
    EXPECT_TRUE(c.audio()->trackSpectrum());

    c.queueing()->clearQueue(false);
    // With no current item the call queues nothing and resets both the ID and the spectrum.
    c.audio()->ensureTrackSpectrum();
    EXPECT_FALSE(c.audio()->trackSpectrum());
    EXPECT_FALSE(c.audio()->trackSpectrumID());
}

TEST(ControllerSpectrum, TheCacheIsEmptiedBeforeItsTwentySixthEntry) {
    Playing p(27);
    auto& c = p.c();
    // Indexes 0 to 24 fill the 25 places. Storing index 25 first drops them all, so the cache then
    // holds that entry alone.
    for (int i = 0; i < 26; ++i) {
        p.playIndex(i);
        c.audio()->ensureTrackSpectrum();
        p.h.worker.runAll();
    }
    EXPECT_EQ(p.computed.size(), 26u);
    p.playIndex(25);
    c.audio()->ensureTrackSpectrum();
    EXPECT_TRUE(p.h.worker.jobs.empty()) << "the 26th is in the emptied cache";
    p.playIndex(0);
    c.audio()->ensureTrackSpectrum();
    EXPECT_EQ(p.h.worker.jobs.size(), 1u) << "the first 25 were dropped";
}

TEST(ControllerSpectrum, StreamsGetNone) {
    Harness h;
    h.make();
    openAndWait(*h.controller, {Url::parse("https://example.invalid/live.mp3").value()}, true);
    h.controller->audio()->ensureTrackSpectrum();
    // A stream is turned away before any job is queued, not by a computation that fails.
    EXPECT_TRUE(h.worker.jobs.empty());
    EXPECT_FALSE(h.controller->audio()->trackSpectrum());
}

// A sine through FFmpeg's decode on the worker pool: the bars light up around its band.
TEST(ControllerSpectrumRealMedia, ASineIsPublishedForTheCurrentItem) {
    test::TempFolder folder("quarl-spectrum");
    const auto sine = folder / "sine.flac";
    const auto noise = folder / "noise.flac";
    ASSERT_TRUE(test::runChild({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "sine=frequency=1000:sample_rate=44100:duration=4", "-ac", "2", "-y", sine.string()})
                        .ok());
    // Noise spreads over all bands, so its spectrum has to differ from the sine's in the last
    // check.
    ASSERT_TRUE(test::runChild({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "anoisesrc=duration=4:sample_rate=44100", "-y", noise.string()})
                        .ok());
    Harness h;
    h.realWorker = true;
    h.make();
    auto& c = *h.controller;
    const Url a = Url::fromFilePath(sine.string());
    const Url b = Url::fromFilePath(noise.string());
    openAndWait(c, {a, b}, true);
    h.send(fileLoaded(a.path()));
    // The spy exists before the request, so no announcement can be missed.
    QSignalSpy published(c.audio(), &AudioControl::trackSpectrumChanged);
    c.audio()->ensureTrackSpectrum();
    // The loop tests for the data itself, because a change signal alone does not prove that a
    // spectrum is there. Each wait runs the event loop for up to 60 seconds.
    while (!c.audio()->trackSpectrum()) {
        ASSERT_TRUE(published.wait(60000)) << "no spectrum";
    }
    EXPECT_EQ(c.audio()->trackSpectrumID(), std::optional<std::string>(a.path()));
    // A copy, since the controller's spectrum is replaced when the next item is played.
    const AudioSpectrum s = *c.audio()->trackSpectrum();
    // Frames of 1024 samples every 184 (22050 / 120) over the 4 s decoded at 22050 Hz.
    EXPECT_NEAR(s.frameCount, (4 * 22050 - 1024) / 184 + 1, 1);
    // Samples the middle of the 4 s tone, away from both ends.
    const auto bars = s.sample(2.0);
    const auto peak = std::max_element(bars.begin(), bars.end()) - bars.begin();
    const auto bins = AudioSpectrum::bandBins(22050);
    // A bin is 22050 / 1024, about 21.5 Hz wide, so 1000 Hz falls at 46.4 and rounds to bin 46.
    // With one bin of slack, the loudest bar's range must start at 47 or below and end at 45 or
    // above.
    const int bin1k = static_cast<int>(std::lround(1000.0 * 1024 / 22050));
    // Lists each bar as index:first-last=level, used only in the failure messages.
    std::string levels;
    for (size_t k = 0; k < bars.size(); ++k) {
        levels += std::to_string(k) + ":" + std::to_string(bins[k].first) + "-" + std::to_string(bins[k].second) +
                  "=" + std::to_string(bars[k]) + " ";
    }
    EXPECT_LE(bins[static_cast<size_t>(peak)].first, bin1k + 1) << levels;
    EXPECT_GE(bins[static_cast<size_t>(peak)].second, bin1k - 1) << levels;

    // The next item: the sine's spectrum is never shown for it.
    c.transport()->play(1, 0.0);
    h.send(fileLoaded(b.path()));
    c.audio()->ensureTrackSpectrum();
    EXPECT_FALSE(c.audio()->trackSpectrum());
    while (!c.audio()->trackSpectrum()) {
        ASSERT_TRUE(published.wait(60000)) << "no spectrum for the second item";
    }
    EXPECT_EQ(c.audio()->trackSpectrumID(), std::optional<std::string>(b.path()));
    EXPECT_NE(*c.audio()->trackSpectrum(), s);
}

// The engine's offline render, the path for files FFmpeg's decode refuses: capped like the decode,
// and its temporary file gone afterwards, also when it fails.
TEST(ControllerSpectrumRealMedia, TheOfflineRenderFallbackIsCappedAndCleansUp) {
    test::TempFolder folder("quarl-spectrum-fallback");
    const auto tone = folder / "tone.flac";
    ASSERT_TRUE(test::runChild({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=48000:duration=6", "-y", tone.string()})
                        .ok());
    const auto temp = folder / "tmp";
    std::filesystem::create_directories(temp);
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Temporary files now land in a folder of this test's own, so anything found there afterwards
    // was left by the calls below.
    qputenv("TMPDIR", QByteArray::fromStdString(temp.string()));
    const auto broken = folder / "broken.flac";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // thread reads it.
    std::ofstream(broken) << "not audio at all";
    std::optional<AudioSpectrum> spectrum;
    std::optional<AudioSpectrum> none;
    // Offline renders run on worker threads only.
    std::thread([&] {
        // The last argument caps the render at 2 s of the 6 s tone.
        spectrum = AudioControl::spectrumFromOfflineRender(tone.string(), nullptr, 2);
        none = AudioControl::computeSpectrum(broken.string(), nullptr);
    }).join();
    const bool leftovers = !std::filesystem::is_empty(temp);
    // A null value means the variable was unset, which is not the same as empty. It is restored
    // before the ASSERT below, which returns on failure and would leave later tests with the
    // changed folder.
    if (oldTmp.isNull()) {
        qunsetenv("TMPDIR");
    } else {
        qputenv("TMPDIR", oldTmp);
    }
    ASSERT_TRUE(spectrum);
    // 2 s give (44100 - 1024) / 184 + 1 = 235 frames; the whole 6 s would give 714.
    EXPECT_NEAR(spectrum->frameCount, (2 * 22050 - 1024) / 184 + 1, 2) << "only the first 2 s of 6";
    EXPECT_FALSE(none);
    EXPECT_FALSE(leftovers) << "no varel-spec- file is left";
}
