// Tests of the loop time field and the loop card's rules.
#include "PlayerCore/ViewMath/Cards/LoopTimeCard.h"
#include "PlayerCore/ViewMath/Cards/LoopTimeField.h"

#include <gtest/gtest.h>

using namespace quarl;

// Covers how typed loop times are read, shown and stepped, and how the loop card words its seam
// help and sets its chorus chip. Text goes through a parser that returns either seconds or
// nothing, while formatting turns seconds back into text. The checks are independent of one
// another and share no state.
TEST(LoopTimeField, AcceptsTimesWithinTheItem) {
    struct Case {
        const char* text;
        // An empty duration means the length is unknown, so no upper limit applies.
        std::optional<double> duration;
        std::optional<double> accepted;
    };
    // Each colon multiplies what was read so far by 60: 1:02:03,5 gives 3600 + 120 + 3.5 = 3723.5.
    // Later fields may exceed 59, so 1:75 is 135. A time may pass the end by about a millisecond
    // and is returned unclamped. In 1e308:0 the field is finite, but multiplying it by 60
    // overflows.
    const Case cases[] = {
        {"1:23.456", 200.0, 83.456},
        {"1\xEF\xBC\x9A"
         "02\xEF\xBC\x9A"
         "03,5",
         std::nullopt, 3723.5}, // full-width colons, comma
        {"90", 200.0, 90.0},
        {" 90\t", 200.0, 90.0},
        {"1:75", std::nullopt, 135.0},
        {"200.0009", 200.0, 200.0009},
        {"200.002", 200.0, std::nullopt},
        {"1e5", std::nullopt, 1e5},
        {"", 200.0, std::nullopt},
        {"-5", 200.0, std::nullopt},
        {"1:2:3:4", std::nullopt, std::nullopt},
        {"1:", std::nullopt, std::nullopt},
        {"1:2x", std::nullopt, std::nullopt},
        // Not finite: refused also while the duration is unknown.
        {"inf", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"1e308:0", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = LoopTimeField::acceptedTime(c.text, c.duration);
        // Stops the test on a mismatch, because the comparison below dereferences both optionals.
        ASSERT_EQ(got.has_value(), c.accepted.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.accepted) << c.text;
        }
    }
}

TEST(LoopTimeField, ShowsThePreviewWhileARangeIsDrawn) {
    const LoopTimeField::Preview preview = std::make_pair(12.0, 18.0);
    // The first argument selects the start (true) or the end (false); a preview overrides both
    // stored times.
    EXPECT_EQ(LoopTimeField::shownValue(true, 30.0, 40.0, preview), 12.0);
    EXPECT_EQ(LoopTimeField::shownValue(false, 30.0, 40.0, preview), 18.0);
    EXPECT_EQ(LoopTimeField::shownValue(true, 30.0, 40.0, std::nullopt), 30.0);
    EXPECT_EQ(LoopTimeField::shownValue(false, 30.0, std::nullopt, std::nullopt), std::nullopt);
}

TEST(LoopTimeField, DisplayTextAndWheelStep) {
    EXPECT_EQ(LoopTimeField::displayText(83.456), "01:23.456");
    EXPECT_EQ(LoopTimeField::displayText(3723.5), "1:02:03.500");
    EXPECT_EQ(LoopTimeField::displayText(90.0), "01:30.000");
    EXPECT_EQ(LoopTimeField::displayText(std::nullopt), "");
    EXPECT_DOUBLE_EQ(LoopTimeField::wheelStep(false), 0.1);
    EXPECT_DOUBLE_EQ(LoopTimeField::wheelStep(true), 0.01);
}

TEST(LoopTimeCard, SeamHelpFollowsTheAlignmentState) {
    EXPECT_EQ(LoopTimeCard::seamHelp(false, LoopSeamResult{}),
              "已关：按你设的位置直接跳回（可能有轻微咔声）");
    EXPECT_EQ(LoopTimeCard::seamHelp(true, std::nullopt),
              "开：自动把起点、终点挪到波形能连续接上的位置（各 ±12ms 内），接缝没有咔声");
    LoopSeamResult r;
    r.shiftA = 0;
    r.shiftB = -3.26;
    r.jumpBefore = 0.41234;
    r.jumpAfter = 0.0125;
    EXPECT_EQ(LoopTimeCard::seamHelp(true, r), "已对齐：起点 +0.0ms、终点 -3.3ms；接缝跳变 0.412 → 0.013");
    // The double nearest 11.95 lies slightly below it, so printing its exact value to one decimal
    // would give 11.9. The expected 12.0 pins rounding of the decimal value as typed.
    r.shiftA = 11.95;
    EXPECT_TRUE(LoopTimeCard::seamHelp(true, r).starts_with("已对齐：起点 +12.0ms、"))
        << LoopTimeCard::seamHelp(true, r);
}

TEST(LoopTimeCard, ChorusChipStates) {
    EXPECT_TRUE(LoopTimeCard::chorusSelected(30.0, 30.04));
    // The tolerance for matching the chorus start ends between 0.04 and about 0.05 seconds.
    EXPECT_FALSE(LoopTimeCard::chorusSelected(30.0, 30.05));
    EXPECT_FALSE(LoopTimeCard::chorusSelected(30.0, 31.0));
    EXPECT_FALSE(LoopTimeCard::chorusSelected(std::nullopt, 30.0));
    EXPECT_FALSE(LoopTimeCard::chorusSelected(30.0, std::nullopt));
    EXPECT_TRUE(LoopTimeCard::chorusEnabled(false, true, true));
    EXPECT_FALSE(LoopTimeCard::chorusEnabled(true, true, true));
    EXPECT_FALSE(LoopTimeCard::chorusEnabled(false, false, false));
    EXPECT_FALSE(LoopTimeCard::chorusEnabled(false, true, false)); // a stream
}
