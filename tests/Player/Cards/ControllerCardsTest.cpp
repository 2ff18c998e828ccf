// The controller's side of the parameter cards: the shown card and its announcements, the loop
// card's derived values, typed loop points, the range being drawn and closing a card.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Cards/CardControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

// Checks the card and loop controls through a whole controller over a fake engine, with fileLoaded
// standing in for the engine's report that media started. The active card is the one asked for and
// the visible card the one shown; they differ while a card waits for media. Signal spies run
// through each test, so their expected counts depend on every step before them.
TEST(ControllerCards, TheShownCardWaitsForMediaExceptHeadphoneCorrection) {
    Harness h;
    auto& c = h.make();
    QSignalSpy shown(c.cards(), &CardControl::visibleCardChanged);
    c.loop()->toggleLoopEditor();
    EXPECT_EQ(c.cards()->activeCardName(), "loop");
    EXPECT_EQ(c.cards()->visibleCardName(), "");
    EXPECT_FALSE(c.cards()->cardOpen());
    EXPECT_EQ(shown.count(), 0);
    c.cards()->cardFlag(ParamCard::autoEq, true);
    EXPECT_EQ(c.cards()->visibleCardName(), "autoEq");
    EXPECT_TRUE(c.cards()->cardOpen());
    EXPECT_EQ(shown.count(), 1);
    // The loop card is not the active one here, so the toggle opens it instead of closing it.
    // Without media it stays hidden, and the visible card goes from autoEq to none: the second
    // announcement.
    c.loop()->toggleLoopEditor();
    EXPECT_EQ(shown.count(), 2);
    // Media starting shows the requested card, announced once.
    const Url song = h.file("song.flac");
    openAndWait(c, {song}, true);
    h.send(fileLoaded(song.path()));
    EXPECT_TRUE(c.transport()->hasMedia());
    EXPECT_EQ(c.cards()->visibleCardName(), "loop");
    EXPECT_EQ(shown.count(), 3);
    // A repeated assignment of the same card runs the card change but announces nothing new.
    c.cards()->cardFlag(ParamCard::loop, true);
    EXPECT_EQ(shown.count(), 3);
    c.cards()->closeCard();
    EXPECT_EQ(c.cards()->activeCardName(), "");
    EXPECT_FALSE(c.cards()->cardOpen());
    EXPECT_EQ(shown.count(), 4);
}

TEST(ControllerCards, LoopPointsAndThePreviewReadAsNaNWhileUnset) {
    Harness h;
    auto& c = h.make();
    const Url song = h.file("song.flac");
    openAndWait(c, {song}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(song.path()));
    // NaN compares unequal even to itself, so an unset point needs isnan rather than EXPECT_EQ.
    EXPECT_TRUE(std::isnan(c.loop()->abASeconds()));
    EXPECT_TRUE(std::isnan(c.loop()->abBSeconds()));
    // The flag picks the point: true sets A, false sets B.
    c.loop()->setLoopPoint(true, 30);
    c.loop()->setLoopPoint(false, 40);
    EXPECT_EQ(c.loop()->abASeconds(), 30);
    EXPECT_EQ(c.loop()->abBSeconds(), 40);
    // Non-finite times never reach the loop or the engine.
    h.engine->clearRecords();
    c.loop()->setLoopPoint(true, std::nan(""));
    c.loop()->setLoopPoint(false, INFINITY);
    EXPECT_EQ(c.loop()->abASeconds(), 30);
    EXPECT_EQ(c.loop()->abBSeconds(), 40);
    EXPECT_FALSE(h.engine->lastWrite("ab-loop-a"));
    EXPECT_FALSE(h.engine->lastWrite("ab-loop-b"));

    QSignalSpy preview(c.loop(), &LoopControl::loopPreviewChanged);
    EXPECT_TRUE(std::isnan(c.loop()->loopPreviewA()));
    // The ends may come in either order, as when drawing backwards; the smaller becomes A.
    c.loop()->setLoopPreview(18, 12);
    EXPECT_EQ(c.loop()->loopPreviewA(), 12);
    EXPECT_EQ(c.loop()->loopPreviewB(), 18);
    // The same range once sorted, so nothing is announced.
    c.loop()->setLoopPreview(12, 18);
    EXPECT_EQ(preview.count(), 1);
    // One non-finite end clears the whole preview.
    c.loop()->setLoopPreview(12, std::nan(""));
    EXPECT_FALSE(c.loop()->loopPreview());
    c.loop()->setLoopPreview(1, 2);
    c.loop()->clearLoopPreview();
    EXPECT_FALSE(c.loop()->loopPreview());
    // The four are the range 12 to 18, its clearing by NaN, the range 1 to 2 and the explicit
    // clear.
    EXPECT_EQ(preview.count(), 4);
}

TEST(ControllerCards, TheLoopCardsChipsFollowTheAnalysisAndTheLoop) {
    Harness h;
    auto& c = h.make();
    EXPECT_FALSE(c.loop()->canFindChorus()); // no current item
    const Url song = h.file("song.flac");
    openAndWait(c, {song}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(song.path()));
    EXPECT_TRUE(c.loop()->canFindChorus());
    EXPECT_FALSE(c.loop()->chorusLooped());
    QSignalSpy changed(c.loop(), &LoopControl::loopCardChanged);
    c.loop()->setLoopRange(30, 40, true);
    // At least one, because a single range change may be announced more than once.
    EXPECT_GE(changed.count(), 1);
    c.loop()->setLoopSeamAlign(false);
    EXPECT_EQ(c.loop()->loopSeamHelp(), QString::fromUtf8("已关：按你设的位置直接跳回（可能有轻微咔声）"));
    c.loop()->setLoopSeamAlign(true);
    // With alignment on, the text depends on whether the seam has been aligned yet, so either
    // opening is accepted.
    EXPECT_TRUE(c.loop()->loopSeamHelp().startsWith(QString::fromUtf8("开：")) ||
                c.loop()->loopSeamHelp().startsWith(QString::fromUtf8("已对齐：")));
}
