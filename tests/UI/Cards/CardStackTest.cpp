// The card stack and its scrim driven with real input: a click outside the card closes it, a
// click on the card does not; a shown card stays mounted once closed.
#include "CardsStage.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Theme/ThemeControl.h"

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

TEST(CardStack, AClickOnTheScrimClosesTheCardAndAClickOnTheCardDoesNot) {
    CardsStage s;
    ASSERT_TRUE(s.start());
    s.keepShot(QStringLiteral("no-card"));
    s.player->loop()->toggleLoopEditor();
    QQuickItem* slot = nullptr;
    ASSERT_TRUE(waitFor([&] {
        slot = s.item("loopCardSlot");
        return slot && slot->opacity() == 1;
    }));
    QQuickItem* scrim = s.item("cardScrim");
    // Lighter under the white theme, darker under every other.
    const double dim = s.player->theme()->lookName() == QStringLiteral("white") ? 0.18 : 0.16;
    ASSERT_TRUE(waitFor([&] { return std::abs(scrim->opacity() - dim) < 1e-9; }));
    s.keepShot(QStringLiteral("loop-card-") + s.player->theme()->lookName());
    for (const char* theme : {"black", "white"}) {
        s.player->theme()->chooseTheme(QString::fromUtf8(theme));
        const bool white = s.player->theme()->lookName() == QStringLiteral("white");
        ASSERT_TRUE(waitFor([&] {
            return scrim->property("color").value<QColor>() == QColor(white ? Qt::white : Qt::black) &&
                   std::abs(scrim->opacity() - (white ? 0.18 : 0.16)) < 1e-9;
        })) << theme;
        s.keepShot(QStringLiteral("loop-card-") + s.player->theme()->lookName());
    }
    // On the card's own surface, away from its controls; then on the seam chip, whose effect
    // shows that the click before it has been handled too.
    const bool seam = s.player->loop()->loopSeamAlign();
    CardsStage::click(slot->mapToGlobal(QPointF(5, slot->height() / 2)).toPoint());
    CardsStage::click(s.screenPoint(s.item("seamChip")));
    ASSERT_TRUE(waitFor([&] { return s.player->loop()->loopSeamAlign() != seam; }));
    EXPECT_EQ(s.player->cards()->activeCard(), std::optional(ParamCard::loop));

    CardsStage::click(s.window->mapToGlobal(QPoint(s.window->width() - 30, 30)));
    ASSERT_TRUE(waitFor([&] { return s.player->cards()->activeCard() == std::nullopt; }));
    ASSERT_TRUE(waitFor([&] { return !scrim->isVisible() && !slot->isVisible(); }));
    EXPECT_NE(s.item("loopStartRow"), nullptr) << "a closed card stays mounted";
}

TEST(CardStack, AReopenedCardIsTheSameMountedCard) {
    CardsStage s;
    ASSERT_TRUE(s.start());
    s.player->loop()->toggleLoopEditor();
    QQuickItem* slot = nullptr;
    ASSERT_TRUE(waitFor([&] {
        slot = s.item("loopCardSlot");
        return slot && slot->opacity() == 1;
    }));
    QObject* before = qvariant_cast<QObject*>(slot->property("item"));
    ASSERT_TRUE(before);
    s.player->cards()->closeCard();
    ASSERT_TRUE(waitFor([&] { return !slot->isVisible(); }));
    EXPECT_FALSE(slot->isEnabled());
    s.player->audio()->toggleSpeedPitchPanel();
    s.player->loop()->toggleLoopEditor();
    ASSERT_TRUE(waitFor([&] { return slot->opacity() == 1; }));
    EXPECT_EQ(qvariant_cast<QObject*>(slot->property("item")), before);
    // The card that was switched away from stays mounted behind it, invisible and disabled.
    QQuickItem* other = s.item("speedPitchCardSlot");
    ASSERT_TRUE(waitFor([&] { return !other->isVisible(); }));
    EXPECT_FALSE(other->isEnabled());
    EXPECT_NE(s.item("speedField"), nullptr);
}

TEST(CardStack, CardsThatNeedMediaShowNothingBeforePlayback) {
    CardsStage s;
    ASSERT_TRUE(s.start(false));
    s.player->loop()->toggleLoopEditor();
    EXPECT_EQ(s.player->cards()->activeCard(), std::optional(ParamCard::loop));
    EXPECT_FALSE(s.player->cards()->cardOpen());
    EXPECT_EQ(s.player->cards()->visibleCardName(), QString());
    QCoreApplication::processEvents();
    QQuickItem* slot = s.item("loopCardSlot");
    ASSERT_TRUE(slot);
    EXPECT_FALSE(slot->isVisible());
    EXPECT_FALSE(s.item("loopStartRow")) << "nothing was mounted";
    EXPECT_FALSE(s.item("cardScrim")->isVisible());
    // Once media plays, the requested card shows.
    ASSERT_TRUE(s.play());
    ASSERT_TRUE(waitFor([&] { return slot->opacity() == 1 && s.item("loopStartRow"); }));
    EXPECT_TRUE(s.player->cards()->cardOpen());
}
