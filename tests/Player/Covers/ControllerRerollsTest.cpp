// Tests of generated-cover rerolls and theme reordering on the controller: which covers count as
// generated, the album-wide re-render with one stored nonce, and the theme order preference.
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"

#include "PlayerCore/Covers/CoverRerollBook.h"
#include "PlayerCore/Style/ThemeOrder.h"
#include "System/Prefs/PrefKeys.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Theme/ThemeControl.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace quarl {
namespace {

using testing::Harness;
using testing::waitFor;

// A theme's raw value, as the views pass it.
QString raw(AppTheme theme) { return QString::fromStdString(std::string(theme.rawValue())); }

// Writes a 0.3 s sine tone as an mp3 through ffmpeg's arguments and returns its Url. The title is
// the file name, extension included, and the artist is the same for every song, so only the album
// tag tells the groups apart.
Url tagged(Harness& h, const std::string& name, const std::string& album, bool withPicture = false) {
    const auto file = h.path("music/" + name);
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=duration=0.3"};
    if (withPicture) {
        // Made away from the songs, where no song would take it for a cover beside it.
        std::filesystem::create_directories(h.path("art"));
        EXPECT_TRUE(test::makePicture(h.path("art/pic.png"), 32, 32));
        // An explicit -map switches off ffmpeg's own choice of streams, so the audio (input 0) has
        // to be named along with the picture (input 1). The attached_pic disposition makes the
        // picture an embedded cover rather than an ordinary video stream.
        args.insert(args.end(), {"-i", h.path("art/pic.png").string(), "-map", "0:a", "-map", "1:v", "-c:v", "png",
                                 "-disposition:v", "attached_pic", "-id3v2_version", "3"});
    }
    // The output path goes last because ffmpeg applies options to the file that follows them. That
    // is also why the picture's input is inserted before this point.
    args.insert(args.end(), {"-c:a", "libmp3lame", "-metadata", "title=" + name, "-metadata", "artist=Lanterns",
                             "-metadata", "album=" + album, file.string()});
    EXPECT_TRUE(test::makeMedia(args));
    return Url::fromFilePath(file.string());
}

// A queue whose details and covers have all arrived.
void openAndSettle(Harness& h, const std::vector<Url>& files) {
    // Opens the files, asks for each item's details, then waits. The function returns void because
    // ASSERT_TRUE leaves the function it stands in with a plain return.
    PlayerController& c = *h.controller;
    testing::openAndWait(c, files, false);
    for (const MediaItem& item : c.queue().items()) {
        c.covers()->ensureDetails(item);
    }
    ASSERT_TRUE(waitFor([&] {
        for (const MediaItem& item : c.queue().items()) {
            // Both must be there: details alone would let a test read fadeOf while the store still
            // has no cover, and its "before" value would be an empty string.
            if (!c.covers()->details(item) || !c.covers()->store().peek(item.id())) {
                return false;
            }
        }
        return true;
    }));
}

// The fade id stands for the cover now stored for a row, so two calls compared show whether it was
// replaced. It is empty when the store holds no cover, and an index outside the queue throws from
// at().
std::string fadeOf(PlayerController& c, int index) {
    const CoverArt* art =
        c.covers()->store().peek(c.queue().items().at(static_cast<size_t>(index)).id());
    return art ? art->fadeID() : std::string();
}

TEST(ControllerRerolls, RerollingOneTrackRedrawsEveryGeneratedCoverOfItsAlbumOnly) {
    Harness h;
    auto& c = h.make();
    openAndSettle(h, {tagged(h, "a1.mp3", "Night Roads"), tagged(h, "a2.mp3", "Night Roads"),
                      tagged(h, "a3.mp3", "Night Roads", true), tagged(h, "b1.mp3", "Other")});
    ASSERT_TRUE(c.covers()->isGeneratedCover(0));
    ASSERT_TRUE(c.covers()->isGeneratedCover(1));
    ASSERT_FALSE(c.covers()->isGeneratedCover(2)) << "an embedded picture";
    ASSERT_TRUE(c.covers()->isGeneratedCover(3));
    // Rows 0 and 1 must change; row 2 has the same album but a real picture, and row 3 has another
    // album.
    const std::vector<std::string> before = {fadeOf(c, 0), fadeOf(c, 1), fadeOf(c, 2), fadeOf(c, 3)};
    // The seed is taken from the details read from the file, as the album comes from its tags.
    // Both generated tracks share it, and it is the key their nonce is stored under.
    const std::string base = c.covers()->details(c.queue().items()[0])->item.baseCoverSeed();
    ASSERT_EQ(base, c.covers()->details(c.queue().items()[1])->item.baseCoverSeed());

    int stored = 0;
    QObject::connect(c.covers(), &CoverControl::coverVersionChanged, [&] { ++stored; });
    // The reroll starts from row 1, so the change of row 0 shows that it spreads over the album.
    c.covers()->rerollCover(1);
    EXPECT_EQ(c.hud()->message()->symbol, "dice");
    EXPECT_EQ(c.hud()->message()->text, "换了一张封面");
    EXPECT_EQ(stored, 0) << "the renders finish later";
    // Two signals are expected, one for each generated cover of the album. The second reroll below
    // adds two more, which gives the 4 waited for at the end.
    ASSERT_TRUE(waitFor([&] { return stored == 2; }));
    EXPECT_NE(fadeOf(c, 0), before[0]);
    EXPECT_NE(fadeOf(c, 1), before[1]);
    EXPECT_EQ(fadeOf(c, 2), before[2]);
    EXPECT_EQ(fadeOf(c, 3), before[3]);

    // One nonce, stored at once, and a second reroll draws another.
    c.waitForSaves();
    // Read back from disk, not from the controller, which is why the pending saves are waited for
    // first.
    const CoverRerollBook first = CoverRerollBook::load(c.places().rerolls);
    // Two covers were redrawn but there is one entry: the nonce belongs to the album's seed, not
    // to a track.
    ASSERT_EQ(first.nonces.size(), 1u);
    ASSERT_EQ(first.nonces.count(base), 1u);
    // Started from the other row this time, it must replace the nonce under the same key instead
    // of adding one.
    c.covers()->rerollCover(0);
    c.waitForSaves();
    const CoverRerollBook second = CoverRerollBook::load(c.places().rerolls);
    ASSERT_EQ(second.nonces.count(base), 1u);
    EXPECT_NE(second.nonces.at(base), first.nonces.at(base));
    // The seed from the controller's own book equals the one computed from the stored book, so
    // memory and disk lead to the same cover.
    EXPECT_EQ(c.queue().items()[0].coverSeed(c.covers()->coverRerolls()), second.seed(base));
    ASSERT_TRUE(waitFor([&] { return stored == 4; }));
}

TEST(ControllerRerolls, RealCoversVideosAndUnknownRowsAreNotRerolled) {
    Harness h;
    auto& c = h.make();
    testing::openAndWait(c, {h.file("clip.mp4"), h.file("song.mp3")}, false);
    // Nothing is loaded yet: the song counts as generated, the video never does.
    EXPECT_FALSE(c.covers()->isGeneratedCover(0));
    EXPECT_TRUE(c.covers()->isGeneratedCover(1));
    // The queue has two rows, so 2 is just past its end and -1 just before its start. Neither may
    // be taken for a generated cover.
    EXPECT_FALSE(c.covers()->isGeneratedCover(2));
    EXPECT_FALSE(c.covers()->isGeneratedCover(-1));
    // An online cover shown for the song.
    c.covers()->recordOnlineCover(c.queue().items()[1].id(), CoverFound{});
    EXPECT_FALSE(c.covers()->isGeneratedCover(1));
    // A video, a song with an online cover and a row that does not exist all take the same
    // refusal.
    for (int index : {0, 1, 2}) {
        c.covers()->rerollCover(index);
        EXPECT_EQ(c.hud()->message()->symbol, "photo");
        EXPECT_EQ(c.hud()->message()->text, "这张用的是真实封面");
    }
    c.waitForSaves();
    EXPECT_FALSE(std::filesystem::exists(c.places().rerolls)) << "nothing stored";
}

TEST(ControllerRerolls, ThemesMoveOntoEachOtherAndTheOrderIsStoredAtOnce) {
    // With A B C D, dragging 0 onto 2 gives B C A D, written as {1, 2, 0, 3}: each place holds the
    // index its theme had before the move.
    struct Case {
        size_t dragged, onto;
        std::vector<size_t> order; // the first four, as indexes into the order before
    };
    const std::vector<Case> cases = {
        {0, 2, {1, 2, 0, 3}}, // forward: behind the target
        {2, 0, {2, 0, 1, 3}}, // backward: in front of it
    };
    for (const Case& test : cases) {
        Harness h;
        auto& c = h.make();
        // A copy, since the move changes the controller's order while the expected indexes refer
        // to the order before it.
        const std::vector<AppTheme> start = c.theme()->themeOrder();
        ASSERT_GE(start.size(), 4u);
        int changes = 0;
        QObject::connect(c.theme(), &ThemeControl::themeOrderChanged, [&] { ++changes; });
        // Compared with what was stored before, so the check holds whether or not the preference
        // already had a value.
        const auto storedBefore = h.prefs.texts(prefkeys::themeOrder);
        c.theme()->moveTheme(raw(start[1]), raw(start[1])); // onto itself: nothing, nothing stored
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(h.prefs.texts(prefkeys::themeOrder), storedBefore);
        c.theme()->moveTheme(raw(start[test.dragged]), raw(start[test.onto]));
        EXPECT_EQ(changes, 1);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(c.theme()->themeOrder()[i], start[test.order[i]]) << test.dragged << " onto " << test.onto;
        }
        // The whole order is compared here, not just the first four, and with no wait after the
        // move.
        EXPECT_EQ(h.prefs.texts(prefkeys::themeOrder), std::optional(ThemeOrder::rawValues(c.theme()->themeOrder())));
    }
}

TEST(ControllerRerolls, ReorderModeTurnsOnOnceAndEscapeTurnsItOff) {
    Harness h;
    auto& c = h.make();
    const AppTheme chosen = c.theme()->theme();
    c.theme()->beginThemeReorder();
    // The second call must leave the mode on; a toggle would turn it off here.
    c.theme()->beginThemeReorder();
    EXPECT_TRUE(c.theme()->isReorderingThemes());
    EXPECT_EQ(c.escapeOnce(), ExitState::themeReorder);
    EXPECT_FALSE(c.theme()->isReorderingThemes());
    EXPECT_EQ(c.theme()->theme(), chosen) << "the current theme is left alone";
}

} // namespace
} // namespace quarl
