// Analyses still running when the player quits are stopped through their token: the worker pool
// is then free at once, and nothing is reported.
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/TempFolder.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quarl;
using namespace quarl::testing;

namespace {

// An analysis that only ends when its token is set, as a long render does when it is stopped.
struct Blocking {
    // Both flags are atomic because the worker thread writes them while the test's thread reads
    // them.
    std::atomic<bool> started{false};
    std::atomic<bool> sawStop{false};
    void run(const CancelToken* cancel) {
        started = true;
        // The token is the only way out of this loop. If it is never cancelled, the job keeps its
        // worker for good and the waitForDone below hangs.
        while (!cancel->isCancelled()) {
            std::this_thread::yield();
        }
        sawStop = true;
    }
};

void waitUntil(const std::atomic<bool>& flag) {
    while (!flag) {
        std::this_thread::yield();
    }
}

} // namespace

TEST(ControllerAnalysisStop, ASectionAnalysisRunningAtQuitIsStoppedAndNotReported) {
    auto blocking = std::make_shared<Blocking>();
    Harness h;
    // A real pool thread is needed here: run on the test's own thread, the blocking job would
    // never return to the line that cancels it.
    h.realWorker = true;
    // The shared pointer is captured by value, so the flags stay alive for as long as the job's
    // function does.
    h.analysis.detectSections = [blocking](const std::string&, std::optional<double>, const CancelToken* cancel) {
        blocking->run(cancel);
        return std::optional<std::vector<ChorusDetector::Section>>();
    };
    auto& c = h.make();
    const Url song = h.file("song.flac");
    openAndWait(c, {song}, true);
    h.send(fileLoaded(song.path()));
    c.loop()->findChorusAndLoop();
    // Cancelling before the job has begun would test something else. Waiting makes sure that it is
    // inside its loop.
    waitUntil(blocking->started);

    c.cancelAnalyses();
    QThreadPool::globalInstance()->waitForDone(); // returns because the job saw its token
    EXPECT_TRUE(blocking->sawStop);
    // A result sent back to this thread would be delivered here, so the checks below would notice
    // a late report.
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.loop()->analyzingSections());
    // The HUD still holds the message from the start of the analysis: nothing replaced it when the
    // job came back empty.
    EXPECT_EQ(c.hud()->message()->text, "正在分析段落…") << "no failure shown for a stopped analysis";
}

TEST(ControllerAnalysisStop, AControllerThatGoesStopsItsSeamSearch) {
    auto blocking = std::make_shared<Blocking>();
    Harness h;
    h.realWorker = true;
    h.analysis.alignSeam = [blocking](const std::string&, double, double, const CancelToken* cancel) {
        blocking->run(cancel);
        return std::optional<LoopSeamResult>();
    };
    auto& c = h.make();
    const Url song = h.file("song.flac");
    openAndWait(c, {song}, true);
    h.engine->doubles["duration"] = 300;
    h.send(fileLoaded(song.path()));
    c.loop()->setLoopRange(10, 20, true);
    h.clock.advance(1); // past the seam debounce
    waitUntil(blocking->started);

    // Destroying the controller must set the token itself, since cancelAnalyses is not called in
    // this test.
    h.controller.reset();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(blocking->sawStop);
    // Lets anything the job posted arrive after the controller has gone; it must not reach the
    // destroyed object.
    QCoreApplication::processEvents();
}

TEST(ControllerAnalysisStop, TheRealAnalysesGiveUpOnAStoppedToken) {
    test::TempFolder folder;
    const auto file = folder.path() / "tone.flac";
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=20", "-c:a", "flac", file.string()}));
    CancelToken stopped;
    // The token is set before the calls, so on a real, readable file an empty result comes from
    // the stop.
    stopped.cancel();
    EXPECT_FALSE(LoopControl::detectSections(file.string(), 20.0, &stopped));
    EXPECT_FALSE(LoopControl::alignSeam(file.string(), 5, 10, &stopped));
}
