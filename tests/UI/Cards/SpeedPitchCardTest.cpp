// The speed and pitch card driven with real input: typed values reach
// the controller and the engine, refused texts shake, the wheel steps only the hovered field of
// the open card.
#include "CardsStage.h"

#include "PlayerCore/Audio/SpeedPitch.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Transport/TransportControl.h"

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Unlike a fixture that opens its card in SetUp, this one only starts playback; each test calls
// open() before it looks up any of the card's items.
struct SpeedPitchCard : ::testing::Test {
    CardsStage s;

    void SetUp() override { ASSERT_TRUE(s.start()); }

    // Returns once the slot is fully opaque and the speed field exists, because the tests take
    // screen positions from the mounted items straight afterwards.
    void open() {
        s.player->audio()->toggleSpeedPitchPanel();
        ASSERT_TRUE(waitFor([&] {
            QQuickItem* slot = s.item("speedPitchCardSlot");
            return slot && slot->opacity() == 1 && s.item("speedField");
        }));
    }
};

} // namespace

TEST_F(SpeedPitchCard, TypedSpeedSemitonesAndCentsReachTheEngine) {
    open();
    // The percent sign and the space before it are accepted: "150 %" becomes the factor 1.5, which
    // binary holds exactly, so the plain comparison below is sound.
    ASSERT_TRUE(s.typeInto(s.item("speedField"), QStringLiteral("150 %")));
    ASSERT_TRUE(waitFor([&] { return s.player->transport()->speed() == 1.5; }));
    ASSERT_TRUE(s.typeInto(s.item("semitoneField"), QStringLiteral("+3")));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->pitchSemitones() == 3; }));
    // Cents are held to at most 50, so 60 becomes 50. The excess is not carried into the
    // semitones, which the check after the wait confirms by still finding 3.
    ASSERT_TRUE(s.typeInto(s.item("centField"), QStringLiteral("60")));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->pitchCents() == 50; }));
    EXPECT_EQ(s.player->audio()->pitchSemitones(), 3);

    const auto speed = s.mpv->getDouble("speed");
    ASSERT_TRUE(speed);
    EXPECT_DOUBLE_EQ(*speed, 1.5);
    // The engine's filter chain carries the pitch graph of +3 semitones +50 cents.
    const auto graph = SpeedPitch::filter(3, 50);
    ASSERT_TRUE(graph);
    // Cuts the "asetrate=" option with its value out of the graph, up to the next comma. In
    // "x,asetrate=50000,y" the option starts at 2 and the comma is at 16, so 14 characters are
    // taken. The comma search begins at the option, which skips commas of earlier filters.
    const auto rate = graph->substr(graph->find("asetrate="),
                                    graph->find(',', graph->find("asetrate=")) - graph->find("asetrate="));
    // mpv returns the whole filter chain as one string, so the rate is searched for inside it
    // instead of comparing the strings whole.
    const auto af = s.mpv->getString("af");
    ASSERT_TRUE(af);
    EXPECT_NE(af->find(rate), std::string::npos) << *af << " lacks " << rate;

    // The fields show the controller's values (the play bar's chip: SpeedChipWindowTest).
    ASSERT_TRUE(waitFor([&] { return !CardsStage::property(s.item("centField"), "editing").toBool(); }));
    EXPECT_EQ(CardsStage::property(s.item("speedField"), "display").toString(), "150%");
    EXPECT_EQ(CardsStage::property(s.item("semitoneField"), "display").toString(), "+3");
    EXPECT_EQ(CardsStage::property(s.item("centField"), "display").toString(), "+50");
    s.keepShot(QStringLiteral("speed-pitch-card"));
}

TEST_F(SpeedPitchCard, AnUnreadableEntryShakesAndLeavesTheSpeed) {
    open();
    QQuickItem* field = s.item("speedField");
    ASSERT_TRUE(s.typeInto(field, QStringLiteral("abc")));
    ASSERT_TRUE(waitFor([&] { return CardsStage::property(field, "invalid").toBool(); }));
    s.keepShot(QStringLiteral("speed-pitch-refused"));
    EXPECT_EQ(s.player->transport()->speed(), 1.0);
    // A refused entry does not end editing, so the user can correct the text in place; it must
    // also outlast the red mark, as the later text check shows.
    EXPECT_TRUE(CardsStage::property(field, "editing").toBool());
    EXPECT_EQ(CardsStage::property(field, "text").toString(), "abc");
    ASSERT_TRUE(waitFor([&] { return !CardsStage::property(field, "invalid").toBool(); }));
    EXPECT_EQ(CardsStage::property(field, "text").toString(), "abc");
    // Escape leaves the field without committing.
    CardsStage::key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return !CardsStage::property(field, "editing").toBool(); }));
    EXPECT_EQ(s.player->transport()->speed(), 1.0);
}

TEST_F(SpeedPitchCard, TheWheelStepsTheHoveredFieldAndAClosedCardLetsTheListScroll) {
    open();
    QQuickItem* field = s.item("speedField");
    QQuickItem* list = s.item("standInList");
    // Taken while the card is open, so that the pointer can return to the very same spot after the
    // card has closed and the field is no longer shown.
    const QPoint at = s.screenPoint(field);
    ASSERT_TRUE(s.hoveredOnto(field, "hovered"));
    CardsStage::wheel(4);
    // One notch up is one percent, from 1.0 to 1.01.
    ASSERT_TRUE(waitFor([&] { return s.player->transport()->speed() == 1.01; }));
    EXPECT_EQ(list->property("contentY").toDouble(), 0.0) << "the field's wheel event went on to the list";

    // Closed with its own collapse button, the card stays mounted but takes no wheel.
    CardsStage::click(s.screenPoint(s.item("speedPitchCollapse")));
    // Waits for the slot to vanish as well as for the controller to drop the card, since a slot
    // still on screen could receive the wheel meant for the list.
    ASSERT_TRUE(waitFor([&] {
        return s.player->cards()->activeCard() == std::nullopt && !s.item("speedPitchCardSlot")->isVisible();
    }));
    EXPECT_NE(s.item("speedField"), nullptr);
    CardsStage::movePointer(at);
    // The list starts at its top, so only turning down can move it, which raises `contentY`.
    CardsStage::wheel(5, 3);
    ASSERT_TRUE(waitFor([&] { return list->property("contentY").toDouble() > 0; }));
    // Had the hidden field taken the three notches, the speed would have dropped to 0.98.
    EXPECT_EQ(s.player->transport()->speed(), 1.01);
}

TEST_F(SpeedPitchCard, TheSliderSetsTheSpeedWherePressedAndFollowsTheDrag) {
    open();
    QQuickItem* slider = s.item("speedSlider");
    // Turns a fraction of the slider's width into a screen point at half its height, because
    // xdotool moves the pointer in screen coordinates.
    auto along = [&](double fraction) {
        return slider->mapToGlobal(QPointF(slider->width() * fraction, slider->height() / 2)).toPoint();
    };
    // 50 % … 200 % across the slider: a press at a tenth is about 65 %.
    CardsStage::movePointer(along(0.1));
    // Press and release are sent as separate commands, so the button stays down during the moves
    // between them and they count as a drag.
    CardsStage::xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return std::abs(s.player->transport()->speed() - 0.65) <= 0.015; }))
        << s.player->transport()->speed();
    ASSERT_TRUE(waitFor([&] { return CardsStage::property(slider, "dragging").toBool(); }));
    CardsStage::movePointer(along(0.5));
    CardsStage::movePointer(along(0.9));
    // Nine tenths of the way is 50 + 0.9 × 150 = 185 %. The margin of 1.5 points allows for whole
    // pixels and rounded speeds.
    ASSERT_TRUE(waitFor([&] { return std::abs(s.player->transport()->speed() - 1.85) <= 0.015; }))
        << s.player->transport()->speed();
    CardsStage::xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return !CardsStage::property(slider, "dragging").toBool(); }));
    // The engine may lag behind the controller, hence the wait. An unreadable property counts as
    // 0, which can't match a speed near 1.85, so it keeps the wait going.
    ASSERT_TRUE(waitFor([&] {
        return std::abs(s.mpv->getDouble("speed").value_or(0) - s.player->transport()->speed()) < 1e-9;
    }));
    // The slider's value is a position from 0 to 1, not a speed: (1.85 − 0.5) / 1.5 = 0.9.
    EXPECT_NEAR(CardsStage::property(slider, "value").toDouble(), 0.9, 0.015) << "the knob shows the new speed";
    // The expected text is built from the speed actually reached, as the drag may land a percent
    // beside 185; lround keeps a product just under a whole number from losing a percent.
    EXPECT_EQ(CardsStage::property(s.item("speedField"), "display").toString(),
              QString::number(std::lround(s.player->transport()->speed() * 100)) + QStringLiteral("%"));
}

// The card's buttons name the keys of the commands they run, as the key monitor serves them, and
// run those commands: "reset all" stays greyed while nothing differs from normal.
TEST_F(SpeedPitchCard, TheButtonsNameTheirCommandsKeysAndRunThem) {
    open();
    const auto help = [&](const char* name) { return CardsStage::property(s.item(name), "help").toString(); };
    EXPECT_EQ(help("speedDown"), QStringLiteral("减慢 1%（[）"));
    EXPECT_EQ(help("speedUp"), QStringLiteral("加快 1%（]）"));
    // The doubled backslash is C++ escaping; the label shows a single one.
    EXPECT_EQ(help("speedReset"), QStringLiteral("恢复 100% 速度（\\）"));
    EXPECT_EQ(help("semitoneDown"), QStringLiteral("降低 1 半音（Alt+-）"));
    EXPECT_EQ(help("semitoneUp"), QStringLiteral("升高 1 半音（Alt+=）"));
    EXPECT_EQ(help("centDown"), QStringLiteral("降低 10 音分（Alt+Meta+-）"));
    EXPECT_EQ(help("centUp"), QStringLiteral("升高 10 音分（Alt+Meta+=）"));
    EXPECT_EQ(help("pitchReset"), QStringLiteral("恢复原调（Alt+0）"));
    EXPECT_EQ(help("resetAll"), QStringLiteral("速度和音调一起恢复（Alt+\\）"));
    EXPECT_EQ(help("speedPitchCollapse"), QStringLiteral("收起（Ctrl+Alt+K）"));

    QQuickItem* resetAll = s.item("resetAll");
    ASSERT_NE(resetAll, nullptr);
    EXPECT_FALSE(resetAll->isEnabled()) << "nothing to reset";
    CardsStage::click(s.screenPoint(s.item("semitoneUp")));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->pitchSemitones() == 1; }));
    // The button must be enabled before it is clicked, because a disabled item would not take the
    // click. The pitch can change before the QML binding has followed.
    ASSERT_TRUE(waitFor([&] { return resetAll->isEnabled(); }));
    CardsStage::click(s.screenPoint(resetAll));
    ASSERT_TRUE(waitFor([&] { return s.player->audio()->pitchSemitones() == 0; }));
    EXPECT_EQ(s.player->transport()->speed(), 1.0);
    // Back at speed 1.0 and no pitch shift, there is again nothing to reset, so the button greys
    // out once more.
    ASSERT_TRUE(waitFor([&] { return !resetAll->isEnabled(); }));
}
