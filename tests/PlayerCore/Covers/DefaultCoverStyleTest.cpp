// Tests of DefaultCoverStyle.
#include "PlayerCore/Covers/DefaultCoverStyle.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace quarl;

// The raw number is also the JSON form, so renumbering a style would change the meaning of numbers
// already saved.
TEST(DefaultCoverStyle, RawValuesNamesAndJson) {
    const auto& all = coverstyle::allCases();
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(coverstyle::rawValue(all[static_cast<std::size_t>(i)]), i);
        EXPECT_EQ(coverstyle::fromRawValue(i), all[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(coverstyle::rawValue(DefaultCoverStyle::checkerWarp), 17);
    EXPECT_FALSE(coverstyle::fromRawValue(18));
    EXPECT_FALSE(coverstyle::fromRawValue(-1));
    EXPECT_EQ(coverstyle::name(DefaultCoverStyle::softQuarl), "柔光晶瓷");
    EXPECT_EQ(coverstyle::name(DefaultCoverStyle::grain), "颗粒");
    EXPECT_EQ(coverstyle::name(DefaultCoverStyle::checkerWarp), "迷幻棋盘");
    std::set<std::string_view> names;
    for (auto style : all) {
        names.insert(coverstyle::name(style));
    }
    // A set drops duplicates, so a size of 18 proves that no two styles share a name.
    EXPECT_EQ(names.size(), 18u);

    EXPECT_EQ(nlohmann::json(DefaultCoverStyle::retroSun).dump(), "13");
    EXPECT_EQ(nlohmann::json::parse("13").get<DefaultCoverStyle>(), DefaultCoverStyle::retroSun);
    EXPECT_THROW(nlohmann::json::parse("18").get<DefaultCoverStyle>(), nlohmann::json::exception);
    // Only numbers decode; text is rejected with the library's own exception type, just like the
    // out-of-range 18.
    EXPECT_THROW(nlohmann::json::parse("\"mesh\"").get<DefaultCoverStyle>(), nlohmann::json::exception);
}

TEST(DefaultCoverStyle, LightnessFollowsBit60ForTheFiveLightAwareStyles) {
    auto spec = DefaultCoverSpec::make("light");
    const std::set<DefaultCoverStyle> aware{DefaultCoverStyle::orbit, DefaultCoverStyle::swiss,
                                            DefaultCoverStyle::monogram, DefaultCoverStyle::memphis,
                                            DefaultCoverStyle::checkerWarp};
    for (bool bit : {false, true}) {
        // Sets or clears bit 60 alone, so both outcomes are tested on an otherwise unchanged hash.
        spec.hash = bit ? (spec.hash | (1ULL << 60)) : (spec.hash & ~(1ULL << 60));
        for (auto style : coverstyle::allCases()) {
            bool expected = false;
            if (style == DefaultCoverStyle::bauhaus) {
                // This style is light whatever the bit says. The five aware styles are light only
                // when the bit is clear, and the remaining ones never are.
                expected = true;
            } else if (aware.count(style) != 0) {
                expected = !bit;
            }
            EXPECT_EQ(coverstyle::isLight(style, spec), expected) << coverstyle::name(style);
        }
        // Other bits of the hash make no difference.
        auto other = spec;
        // The XOR flips bits 0 to 59 and leaves the top four, including bit 60, as they were.
        other.hash ^= 0x0FFFFFFFFFFFFFFFULL;
        EXPECT_EQ(coverstyle::isLight(DefaultCoverStyle::swiss, other),
                  coverstyle::isLight(DefaultCoverStyle::swiss, spec));
    }
}

TEST(DefaultCoverStyle, PreferenceIsADeterministicPermutation) {
    for (const char* seed : {"", "a", "album|X|Y", "track|歌|人"}) {
        const auto order = coverstyle::preference(seed);
        std::set<DefaultCoverStyle> distinct(order.begin(), order.end());
        // Eighteen distinct entries mean that each style appears exactly once, so a search through
        // the order can always find an alternative to a given style.
        EXPECT_EQ(distinct.size(), 18u);
        EXPECT_EQ(order, coverstyle::preference(seed));
    }
    EXPECT_NE(coverstyle::preference("a"), coverstyle::preference("b"));
}

TEST(DefaultCoverStyle, PreferenceIsTheUnrejectedFisherYatesOfTheStyleSeed) {
    // Written out independently: seventeen draws, one per position from 17 down to 1.
    const std::string seed = "album|Kind of Blue|Miles Davis";
    // The prefix makes this hash differ from that of the bare seed, so the style order runs on its
    // own random stream.
    SplitMix64 rng(fnv1a64("style|" + seed));
    std::vector<int> order(18);
    for (int i = 0; i < 18; ++i) {
        order[static_cast<std::size_t>(i)] = i;
    }
    for (int e = 17; e >= 1; --e) {
        // The plain modulo takes exactly one draw per position. For e = 17, j ranges from 0 to 17,
        // so an entry may swap with itself. Redrawing to remove the slight modulo bias could
        // consume extra draws and change the resulting orders.
        const auto j = static_cast<int>(rng.next() % static_cast<uint64_t>(e + 1));
        std::swap(order[static_cast<std::size_t>(e)], order[static_cast<std::size_t>(j)]);
    }
    const auto got = coverstyle::preference(seed);
    for (std::size_t i = 0; i < 18; ++i) {
        EXPECT_EQ(coverstyle::rawValue(got[i]), order[i]);
    }
}

TEST(DefaultCoverStyle, AssignCases) {
    EXPECT_TRUE(coverstyle::assign({}).empty());
    EXPECT_EQ(coverstyle::assign({"solo"}),
              std::vector<DefaultCoverStyle>{coverstyle::preference("solo")[0]});

    // Equal neighbours share a style, while a different neighbour must get another one, even if
    // that means passing over its own first choice.
    const auto aab = coverstyle::assign({"a", "a", "b"});
    EXPECT_EQ(aab[0], coverstyle::preference("a")[0]);
    EXPECT_EQ(aab[1], aab[0]);
    EXPECT_NE(aab[2], aab[1]);

    const auto aba = coverstyle::assign({"a", "b", "a"});
    const auto prefA = coverstyle::preference("a");
    // An entry takes the first style in its preference that its left neighbour does not have. Here
    // "b" already had to avoid prefA[0], the style of the first "a", so the search stops at
    // prefA[0] and both "a" entries match.
    const auto firstDifferent =
        *std::find_if(prefA.begin(), prefA.end(), [&](auto s) { return s != aba[1]; });
    EXPECT_EQ(aba[2], firstDifferent);
}

TEST(DefaultCoverStyle, AssignNeverRepeatsAStyleBetweenDifferentNeighbours) {
    // The fixed seed, with an engine whose output the C++ standard defines, produces the same
    // lists on every run, so a failure can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::string> seeds;
        const int length = 1 + static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) {
            // A small pool of seeds makes repeats and equal neighbours common.
            seeds.push_back("track|" + std::to_string(random() % 40) + "|artist");
        }
        const auto styles = coverstyle::assign(seeds);
        // The sizes must match before the loop below uses the indices of one list in the other.
        // For a list of length 1 this is the only check, as there is no pair to compare.
        ASSERT_EQ(styles.size(), seeds.size());
        for (std::size_t i = 1; i < seeds.size(); ++i) {
            if (seeds[i] == seeds[i - 1]) {
                ASSERT_EQ(styles[i], styles[i - 1]);
            } else {
                ASSERT_NE(styles[i], styles[i - 1]) << "at " << i;
            }
        }
    }
}
