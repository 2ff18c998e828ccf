// Tests of TimeFormat.
#include "PlayerCore/Foundation/TimeFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quarl;

namespace {
// Checks the conversion between seconds and clock text in both directions. The clock, remaining
// and precise tests format optional seconds and expect a dashed placeholder for a value that
// cannot be shown, while the parse test reads typed text back into seconds. Most of the tests walk
// a table of cases and print the failing input. The two constants here supply the non-finite
// inputs.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Seconds are cut, not rounded, so 59.9 stays 0:59, and hours appear from 3600 on. The huge input
// is held at the largest signed 64-bit count of seconds: 2562047788015215 * 3600 + 30 * 60 + 7 =
// 9223372036854775807.
TEST(TimeFormat, Clock) {
    const struct {
        std::optional<double> value;
        const char* text;
    } cases[] = {{0, "0:00"},
                 {59.9, "0:59"},
                 {65, "1:05"},
                 {3599.99, "59:59"},
                 {3600, "1:00:00"},
                 {3725, "1:02:05"},
                 {36000, "10:00:00"},
                 {-0.5, "--:--"},
                 {std::nullopt, "--:--"},
                 {inf, "--:--"},
                 {nan, "--:--"},
                 {-0.0, "0:00"},
                 {1e300, "2562047788015215:30:07"}};
    for (const auto& c : cases) {
        // A missing value is printed as -1 in the failure message.
        EXPECT_EQ(TimeFormat::clock(c.value), c.text) << c.value.value_or(-1);
    }
}

TEST(TimeFormat, Remaining) {
    // 200 - 30 = 170 seconds, which is 2:50.
    EXPECT_EQ(TimeFormat::remaining(30, 200), "-2:50");
    // A position past the end counts as nothing left, not as a negative time.
    EXPECT_EQ(TimeFormat::remaining(250, 200), "-0:00");
    EXPECT_EQ(TimeFormat::remaining(30, 0), "--:--");
    EXPECT_EQ(TimeFormat::remaining(30, std::nullopt), "--:--");
    EXPECT_EQ(TimeFormat::remaining(std::nullopt, 200), "--:--");
    EXPECT_EQ(TimeFormat::remaining(30, inf), "--:--");
    EXPECT_EQ(TimeFormat::remaining(nan, 200), "-0:00");
    // An impossible time left gets the placeholder, not a "-" before it.
    EXPECT_EQ(TimeFormat::remaining(-inf, 200), "--:--");
}

// Unlike clock, this form rounds to the nearest millisecond, and the carry reaches the larger
// units: 59.9996 becomes 60000 ms, so 01:00.000. The limit applies to milliseconds here, which is
// why 1e300 shows fewer hours than in the clock test.
TEST(TimeFormat, Precise) {
    const struct {
        std::optional<double> value;
        const char* text;
    } cases[] = {{65.4321, "01:05.432"},  {0.0005, "00:00.001"},      {59.9996, "01:00.000"},
                 {3725.0, "1:02:05.000"}, {-1, "--:--.---"},          {std::nullopt, "--:--.---"},
                 {nan, "--:--.---"},      {3599.9996, "1:00:00.000"}, {1e300, "2562047788015:12:55.807"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimeFormat::precise(c.value), c.text) << c.value.value_or(-1);
    }
}

// Each colon multiplies what came before by 60: 1:02:03 is (1 * 60 + 2) * 60 + 3 = 3723. Parts may
// exceed 59, so 1:75 is 60 + 75 = 135. 1e308:0:0 is refused because it overflows to infinity.
TEST(TimeFormat, Parse) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {{"90", 90},
                 {"1:30", 90},
                 {"1:02:03", 3723},
                 {"1:30,5", 90.5},
                 {"1：30，5", 90.5},
                 {" \t2:00\u3000", 120},
                 {"1:75", 135},
                 {"1 : 30", 90},
                 {"1.5e1", 15},
                 {".5", 0.5},
                 {"1:2:3:4", std::nullopt},
                 {"1:", std::nullopt},
                 {":30", std::nullopt},
                 {"-5", std::nullopt},
                 {"1:-5", std::nullopt},
                 {"abc", std::nullopt},
                 {"", std::nullopt},
                 {"   ", std::nullopt},
                 {"1:30\n", std::nullopt},
                 {"0x10", std::nullopt},
                 {"inf", std::nullopt},
                 {"nan", std::nullopt},
                 {"1e308:0:0", std::nullopt},
                 {"1,5,0", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimeFormat::parse(c.text), c.value) << c.text;
    }
}
