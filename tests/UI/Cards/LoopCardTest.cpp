// The A-B loop card driven with real input: typed points reach the engine, refused times send
// nothing, the wheel over a field nudges its point.
#include "CardsStage.h"
#include "Player/Loop/LoopControl.h"

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Every test gets its own started stage with the loop card already open. The two row pointers
// belong to the QML scene and are valid only as long as `s` lives.
struct LoopCard : ::testing::Test {
    CardsStage s;
    QQuickItem* startRow = nullptr;
    QQuickItem* endRow = nullptr;

    // A fatal failure here makes GoogleTest skip the test body, so the tests can use `startRow`
    // without a null check. The wait asks for full opacity as well as the mounted row, so no click
    // is sent while the card is still fading in.
    void SetUp() override {
        ASSERT_TRUE(s.start());
        s.player->loop()->toggleLoopEditor();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem* slot = s.item("loopCardSlot");
            return slot && slot->opacity() == 1 && s.item("loopStartRow");
        }));
        startRow = s.item("loopStartRow");
        endRow = s.item("loopEndRow");
    }

    // Any row other than `startRow` is taken for the end row, so pass only one of the two members.
    QQuickItem* field(QQuickItem* row) const {
        return findItemUnder(row, QString::fromUtf8(row == startRow ? "loopStartField" : "loopEndField"));
    }
};

} // namespace

TEST_F(LoopCard, TypedPointsAreReadBackFromTheEngine) {
    ASSERT_TRUE(s.typeInto(field(startRow), QStringLiteral("30")));
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->abA() == std::optional<double>(30.0); }));
    ASSERT_TRUE(s.typeInto(field(endRow), QStringLiteral("0:40")));
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->abB() == std::optional<double>(40.0); }));
    EXPECT_EQ(s.player->loop()->abA(), std::optional<double>(30.0));
    // The controller's points alone would not show that they were sent, so mpv is asked for its
    // own copy.
    const auto a = s.mpv->getDouble("ab-loop-a");
    const auto b = s.mpv->getDouble("ab-loop-b");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(*a, 30.0, 1e-6);
    EXPECT_NEAR(*b, 40.0, 1e-6);
    // Each field shows what the controller kept.
    ASSERT_TRUE(waitFor([&] { return CardsStage::property(endRow, "text").toString() == "00:40.000"; }));
    EXPECT_EQ(CardsStage::property(startRow, "text").toString(), "00:30.000");
    s.keepShot(QStringLiteral("loop-card"));
}

TEST_F(LoopCard, ARefusedTimeShakesRedAndSendsNothing) {
    // Past the 200 s item.
    ASSERT_TRUE(s.typeInto(field(startRow), QStringLiteral("250")));
    // The mark clears by itself, so it has to be caught before anything slower is done; the wait
    // further down then sees it go.
    ASSERT_TRUE(waitFor([&] { return CardsStage::property(startRow, "invalid").toBool(); }));
    s.keepShot(QStringLiteral("loop-card-refused"));
    EXPECT_FALSE(s.player->loop()->abA());
    // mpv reports an unset loop point as the word "no", so this shows that not even a clamped time
    // got through.
    EXPECT_EQ(s.mpv->getString("ab-loop-a"), std::optional<std::string>("no"));
    // The text and the focus stay for correction; the red border goes by itself.
    EXPECT_EQ(CardsStage::property(startRow, "text").toString(), "250");
    EXPECT_TRUE(s.focusIsIn(field(startRow)));
    ASSERT_TRUE(waitFor([&] { return !CardsStage::property(startRow, "invalid").toBool(); }));
    EXPECT_FALSE(s.player->loop()->abA());
}

TEST_F(LoopCard, TheWheelOverAFieldNudgesItsPointAndScrollsNothingElse) {
    s.player->loop()->setLoopRange(30, 40, true);
    QQuickItem* list = s.item("standInList");
    // The pointer must rest over the field before the wheel turns, since wheel events go to what
    // lies beneath it. Hover reported by the row itself is accepted too.
    ASSERT_TRUE(s.hoveredOnto(field(endRow), "hovered") || CardsStage::property(endRow, "hovered").toBool());
    CardsStage::wheel(4);
    // One notch up adds a tenth of a second, 40 to 40.1. The optional is tested before it is read,
    // and the tolerance absorbs binary rounding.
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->abB() && std::abs(*s.player->loop()->abB() - 40.1) < 1e-9; }));
    CardsStage::wheel(5);
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->abB() && std::abs(*s.player->loop()->abB() - 40.0) < 1e-9; }));
    // With Alt held a step is a hundredth of a second.
    CardsStage::xdotool({QStringLiteral("keydown"), QStringLiteral("alt")});
    CardsStage::wheel(4);
    // Alt is released before the wait, because a failed ASSERT leaves the test at once and would
    // leave the key held down.
    CardsStage::xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->abB() && std::abs(*s.player->loop()->abB() - 40.01) < 1e-9; }));
    EXPECT_EQ(list->property("contentY").toDouble(), 0.0);
    const auto b = s.mpv->getDouble("ab-loop-b");
    ASSERT_TRUE(b);
    EXPECT_NEAR(*b, 40.01, 1e-6);
}
