// The controller's play-bar commands: the scan buttons' click, hold and release, the equalizer
// button, the loop preview and the bar's reads, on the manual clock over the fake engine.
#include "Player/Transport/TrackChoice.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Two items, the first playing with a known duration.
struct Bar {
    Harness h;
    std::vector<Url> files;
    Bar() {
        files = {h.file("a.flac"), h.file("b.flac")};
        h.make();
        openAndWait(*h.controller, files, true);
        // The duration must be in the fake engine before the load is reported. The scan tests
        // leave it out in DoesNotStartWithoutAKnownDuration, and there no scan starts.
        h.engine->doubles["duration"] = 300;
        h.send(fileLoaded(files[0].path()));
    }
    PlayerController& c() { return *h.controller; }
    std::optional<int> index() const { return h.controller->queue().currentIndex(); }
};

} // namespace

TEST(ControllerPlayBar, AClickOnAScanButtonSkipsEndsARunningScanOrIsTheReleaseOfOne) {
    Bar b;
    b.c().scan()->tapScanButton(1);
    EXPECT_EQ(b.index(), std::optional<int>(1));
    // The skip moved to the second file, so its load is reported before the scan that follows.
    b.h.send(fileLoaded(b.files[1].path()));

    // A scan of either direction: the click ends it and skips nothing.
    b.c().scan()->holdScanButton(-1);
    ASSERT_EQ(b.c().scan()->scanDirection(), -1);
    b.c().scan()->tapScanButton(1);
    EXPECT_EQ(b.c().scan()->scanDirection(), 0);
    EXPECT_EQ(b.index(), std::optional<int>(1));

    // Right after a scan ended the click is its release.
    b.h.clock.advance(0.39);
    b.c().scan()->tapScanButton(-1);
    EXPECT_EQ(b.index(), std::optional<int>(1));
    // The previous click came 0.39 s after the scan ended and was swallowed. This brings the total
    // to 0.41 s, so the limit lies between the two. The swallowed click must not restart the wait,
    // or the next one, 0.02 s later, would be ignored too.
    b.h.clock.advance(0.02);
    b.c().scan()->tapScanButton(-1);
    EXPECT_EQ(b.index(), std::optional<int>(0));
}

TEST(ControllerPlayBar, ReleasingAScanButtonEndsOnlyAScanOfItsDirection) {
    Bar b;
    b.c().scan()->holdScanButton(1);
    ASSERT_EQ(b.c().scan()->scanDirection(), 1);
    b.c().scan()->releaseScanButton(-1); // the other button let go: the scan goes on
    EXPECT_EQ(b.c().scan()->scanDirection(), 1);
    b.c().scan()->holdScanButton(-1); // no second scan while one runs
    EXPECT_EQ(b.c().scan()->scanDirection(), 1);
    b.c().scan()->releaseScanButton(1);
    EXPECT_EQ(b.c().scan()->scanDirection(), 0);
    b.c().scan()->releaseScanButton(1); // nothing left to end
    EXPECT_EQ(b.c().scan()->scanDirection(), 0);
}

TEST(ControllerPlayBar, TheEqualizerButtonGoesToTheEqualizerTabAndBackClosingACard) {
    Bar b;
    // A card has to be open first, or the check that the button closes it would prove nothing.
    b.c().loop()->toggleLoopEditor();
    ASSERT_EQ(b.c().cards()->activeCardName(), QStringLiteral("loop"));
    b.c().toggleEqualizerTab();
    EXPECT_EQ(b.c().window()->tabName(), QStringLiteral("equalizer"));
    // No open card reads as an empty name; QString() compares equal to any empty string.
    EXPECT_EQ(b.c().cards()->activeCardName(), QString());
    b.c().toggleEqualizerTab();
    EXPECT_EQ(b.c().window()->tabName(), QStringLiteral("nowPlaying"));
}

TEST(ControllerPlayBar, TheLoopPreviewSignalsOnlyWhenItChanges) {
    Bar b;
    // A spy counts from its construction on, so it is made before the first preview is set.
    QSignalSpy spy(b.c().loop(), &LoopControl::loopPreviewChanged);
    b.c().loop()->setLoopPreview(30, 40);
    b.c().loop()->setLoopPreview(30, 40);
    EXPECT_EQ(spy.count(), 1);
    // The parentheses around the expected value keep the commas in its template arguments from
    // being read as macro separators.
    EXPECT_EQ(b.c().loop()->loopPreview(), (std::optional<std::pair<double, double>>{{30, 40}}));
    b.c().loop()->clearLoopPreview();
    // The count is cumulative: one signal for setting 30 to 40, none for the repeat, one for
    // clearing.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(b.c().loop()->loopPreview(), std::nullopt);
}

TEST(ControllerPlayBar, TheBarReadsModesLoopPointsAndTracks) {
    Bar b;
    EXPECT_EQ(b.c().repeatModeName(), QStringLiteral("all"));
    b.c().transport()->cycleRepeat();
    EXPECT_EQ(b.c().repeatModeName(), QStringLiteral("one"));
    EXPECT_FALSE(b.c().shuffleOn());
    b.c().transport()->toggleShuffle();
    EXPECT_TRUE(b.c().shuffleOn());

    EXPECT_FALSE(b.c().loop()->hasLoopA());
    // The points come in reverse order, 40 before 30, and both must still count as set. Which one
    // ends up as the start is not checked here.
    b.c().loop()->setLoopRange(40, 30, true);
    EXPECT_TRUE(b.c().loop()->hasLoopA());
    EXPECT_TRUE(b.c().loop()->hasLoopB());
    EXPECT_EQ(b.c().covers()->coverPaletteColors().size(), 5);

    auto sub = track(3, MPVTrack::Kind::sub);
    sub.title = "English";
    sub.isSelected = true;
    // The list is replaced after the load, so refreshTracks has to run before the menus can show
    // it.
    b.h.engine->trackList = {track(1, MPVTrack::Kind::audio), sub};
    b.c().transport()->refreshTracks();
    const QList<TrackChoice> subs = b.c().transport()->trackMenuTracks(QStringLiteral("sub"));
    ASSERT_EQ(subs.size(), 1);
    EXPECT_EQ(subs[0].id, 3);
    EXPECT_EQ(subs[0].title, QStringLiteral("English"));
    EXPECT_TRUE(subs[0].selected);
    EXPECT_EQ(b.c().transport()->trackMenuTracks(QStringLiteral("audio")).size(), 1);
    EXPECT_TRUE(b.c().transport()->trackMenuTracks(QStringLiteral("video")).isEmpty());

    // Later writes overwrite earlier ones in out, so the newest sid is returned, or an empty
    // string if there was none. std::get throws when the value is not a string, so the check also
    // fixes the type that is written.
    auto lastSid = [&] {
        std::string out;
        for (const auto& [name, value] : b.h.engine->writes) {
            if (name == "sid") {
                out = std::get<std::string>(value);
            }
        }
        return out;
    };
    // An id of -1 turns subtitles off and reaches the engine as the word "no"; a real id is sent
    // as its digits.
    b.c().transport()->chooseSubtitle(-1);
    EXPECT_EQ(lastSid(), "no");
    b.c().transport()->chooseSubtitle(3);
    EXPECT_EQ(lastSid(), "3");
}
