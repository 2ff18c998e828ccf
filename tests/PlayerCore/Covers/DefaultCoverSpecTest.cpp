// Tests of Fnv1a64, SplitMix64 and DefaultCoverSpec.
#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/SplitMix64.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace quarl;
using nlohmann::json;

// Hashing zero bytes returns the FNV-1a 64-bit offset basis, because the loop that mixes in bytes
// never runs. The "foobar" case goes through the DefaultCoverSpec member, so both entry points
// must agree on the same algorithm.
TEST(Fnv1a64, KnownHashes) {
    EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(DefaultCoverSpec::fnv1a64("foobar"), 0x85944171f73967e8ULL);
    // UTF-8 bytes, not code points or UTF-16 units.
    EXPECT_EQ(fnv1a64("丹"), fnv1a64("\xE4\xB8\xB9"));
    // The hex form is lowercase, with no 0x prefix.
    EXPECT_EQ(fnv1a64Hex(""), "cbf29ce484222325");
}

TEST(SplitMix64, StandardSequence) {
    SplitMix64 rng(0);
    EXPECT_EQ(rng.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(rng.next(), 0x6e789e6aa1b965f4ULL);
    // Each draw adds the constant to the state. From 0, two draws leave twice that constant,
    // wrapped modulo 2^64: 0x3C6EF372FE94F82A.
    EXPECT_EQ(rng.state, 2 * 0x9E3779B97F4A7C15ULL);

    SplitMix64 a(42);
    SplitMix64 b(42);
    const double u = a.unit();
    // unit() keeps the top 53 bits of one draw and divides by 2^53. Both steps are exact in a
    // double, so exact equality is valid, and the largest result, (2^53 - 1) / 2^53, stays below
    // 1.
    EXPECT_EQ(u, static_cast<double>(b.next() >> 11) / 9007199254740992.0);
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
}

TEST(DefaultCoverSpec, EmptySeedGivesWorkedValues) {
    const auto spec = DefaultCoverSpec::make("");
    EXPECT_EQ(spec.seed, "");
    EXPECT_EQ(spec.hash, 0xcbf29ce484222325ULL);
    EXPECT_EQ(spec.paletteIndex, 0);
    EXPECT_EQ(spec.motif, DefaultCoverSpec::Motif::panes);
    EXPECT_EQ(spec.angle, 119);
    ASSERT_EQ(spec.blobs.size(), 3u);
    // Exact comparison of doubles works because the fields are rounded to three decimals: 757 /
    // 1000 yields the same double as the literal 0.757.
    EXPECT_EQ(spec.blobs[0], (DefaultCoverSpec::Blob{0.757, 0.453, 0.544}));
    EXPECT_EQ(spec.blobs[1], (DefaultCoverSpec::Blob{0.427, 0.723, 0.642}));
    EXPECT_EQ(spec.blobs[2], (DefaultCoverSpec::Blob{0.114, 0.322, 0.506}));
    EXPECT_EQ(spec.motifX, 0.54);
    EXPECT_EQ(spec.motifY, 0.331);
    EXPECT_EQ(spec.motifSize, 0.33);
    EXPECT_EQ(spec.grainSeed, 2267461022u);
    // The rich palette is picked by the hash rather than by paletteIndex. Bits 16 to 20 of
    // 0xcbf29ce484222325 are the low five bits of 0x8422, which is 2.
    EXPECT_EQ(spec.richPalette(), DefaultCoverSpec::richPalettes()[2]);
    EXPECT_EQ(spec.palette().name, "雾紫");
}

TEST(DefaultCoverSpec, MakeConsumesSeventeenDraws) {
    // The generator's state advances by one fixed step per draw, so the 18th value of the stream is
    // what a generator at the DefaultCoverSpec hash gives after seventeen draws.
    const auto spec = DefaultCoverSpec::make("album|Blue|Miles");
    SplitMix64 rng(spec.hash);
    // Sixteen draws are thrown away, so the next one is the seventeenth, and its low 32 bits must
    // be the grain seed. One draw more or less ahead of it in make() would break this; merely
    // reordering the earlier draws would not.
    for (int i = 0; i < 16; ++i) {
        rng.next();
    }
    EXPECT_EQ(spec.grainSeed, static_cast<uint32_t>(rng.next()));
}

TEST(DefaultCoverSpec, DeterministicAndSeedSensitive) {
    const auto a = DefaultCoverSpec::make("album|Kind of Blue|Miles Davis");
    EXPECT_EQ(a, DefaultCoverSpec::make("album|Kind of Blue|Miles Davis"));
    const auto b = DefaultCoverSpec::make("album|Kind of Blue|Miles Davis|reroll:1f");
    EXPECT_NE(a.hash, b.hash);
    EXPECT_NE(a, b);
}

TEST(DefaultCoverSpec, FieldsStayInTheirRangesAndAtThreeDecimals) {
    // The range checks alone would still pass if 360 were folded to 0, so at least one of the 4000
    // seeds has to land on 360 itself.
    bool sawFullCircle = false;
    for (int i = 0; i < 4000; ++i) {
        const auto spec = DefaultCoverSpec::make("track|" + std::to_string(i) + "|x");
        ASSERT_GE(spec.paletteIndex, 0);
        ASSERT_LT(spec.paletteIndex, 12);
        ASSERT_GE(spec.angle, 0);
        ASSERT_LE(spec.angle, 360);
        sawFullCircle = sawFullCircle || spec.angle == 360;
        ASSERT_EQ(spec.blobs.size(), 3u);
        for (const auto& blob : spec.blobs) {
            ASSERT_GE(blob.x, 0.11);
            ASSERT_LE(blob.x, 0.89);
            ASSERT_GE(blob.y, 0.14);
            ASSERT_LE(blob.y, 0.93);
            ASSERT_GE(blob.r, 0.42);
            ASSERT_LE(blob.r, 0.70);
            // Rounding to three decimals again must change nothing, which holds only if x was
            // already rounded.
            ASSERT_EQ(blob.x, std::round(blob.x * 1000) / 1000);
        }
        ASSERT_GE(spec.motifX, 0.35);
        ASSERT_LE(spec.motifX, 0.65);
        ASSERT_GE(spec.motifY, 0.30);
        ASSERT_LE(spec.motifY, 0.55);
        ASSERT_GE(spec.motifSize, 0.28);
        ASSERT_LE(spec.motifSize, 0.44);
    }
    EXPECT_TRUE(sawFullCircle) << "an angle of 360 is kept, not folded to 0";
}

TEST(DefaultCoverSpec, RichPaletteFollowsHashBits16To20) {
    auto spec = DefaultCoverSpec::make("x");
    // Clears the five selector bits, then writes 17 into them. richPalette() reads the hash when
    // called, so the edit takes effect without rebuilding the spec.
    spec.hash = (spec.hash & ~(31ULL << 16)) | (17ULL << 16);
    EXPECT_EQ(spec.richPalette().name, "焦糖黑胶");
    EXPECT_EQ(DefaultCoverSpec::palettes()[11].c, 0x6F7A80u);
    // Five bits reach 0 to 31, so 31 is the highest index richPalette() can ask for.
    EXPECT_EQ(DefaultCoverSpec::richPalettes()[31].c, 0x3B82F6u);
}

TEST(DefaultCoverSpec, MotifsAreListedInOrderAndOnlyZeroToFiveExist) {
    const auto& all = DefaultCoverSpec::allMotifs();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(static_cast<int>(all[static_cast<std::size_t>(i)]), i);
        EXPECT_EQ(DefaultCoverSpec::motifFromInt(i), all[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(DefaultCoverSpec::motifFromInt(6));
    EXPECT_FALSE(DefaultCoverSpec::motifFromInt(-1));
}

TEST(DefaultCoverSpec, JsonRoundTripKeepsFullHash) {
    const auto spec = DefaultCoverSpec::make("album|专辑|艺人");
    const json encoded = spec;
    EXPECT_EQ(encoded.at("motif").get<int>(), static_cast<int>(spec.motif));
    // The hash uses all 64 bits. Passing it through a double would lose low bits above 2^53, so it
    // has to stay an unsigned integer in the JSON.
    EXPECT_EQ(encoded.at("hash").get<uint64_t>(), spec.hash);
    const auto decoded = json::parse(encoded.dump()).get<DefaultCoverSpec>();
    EXPECT_EQ(decoded, spec);

    const json palette = DefaultCoverSpec::palettes()[3];
    // Keys come out sorted because nlohmann::json keeps objects in an ordered map by default.
    // Colours are plain decimal integers: 988966 is 0x0F1726.
    EXPECT_EQ(palette.dump(), R"({"a":4157352,"b":9418974,"base":988966,"c":2899571,"name":"深海"})");
    EXPECT_EQ(palette.get<DefaultCoverSpec::Palette>(), DefaultCoverSpec::palettes()[3]);
}

TEST(DefaultCoverSpec, DecodingRejectsSpecsThatWouldIndexPastTheTables) {
    const json good = DefaultCoverSpec::make("seed");
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
    };
    // Several cases sit just past a limit: palette index 12 follows the last valid 11, and
    // 4294967296 is 2^32, which would become 0 if it were cut to 32 bits.
    const std::vector<Case> cases{
        {"palette index 12", [](json& j) { j["paletteIndex"] = 12; }},
        {"negative palette index", [](json& j) { j["paletteIndex"] = -1; }},
        {"fractional palette index", [](json& j) { j["paletteIndex"] = 1.5; }},
        {"motif 6", [](json& j) { j["motif"] = 6; }},
        {"two blobs", [](json& j) { j["blobs"].erase(j["blobs"].size() - 1); }},
        {"no blobs", [](json& j) { j["blobs"] = json::array(); }},
        {"blob without r", [](json& j) { j["blobs"][0].erase("r"); }},
        {"missing grain seed", [](json& j) { j.erase("grainSeed"); }},
        {"grain seed above 32 bits", [](json& j) { j["grainSeed"] = 4294967296ULL; }},
        {"negative hash", [](json& j) { j["hash"] = -5; }},
        {"text angle", [](json& j) { j["angle"] = "90"; }},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy of the valid spec, so a throw can come only from that one
        // change.
        json damaged = good;
        c.damage(damaged);
        EXPECT_THROW(damaged.get<DefaultCoverSpec>(), json::exception) << c.what;
    }
    json extraBlob = good;
    extraBlob["blobs"].push_back({{"x", 0.5}, {"y", 0.5}, {"r", 0.5}});
    // Three blobs are a minimum, not an exact count: a fourth is accepted and kept.
    EXPECT_EQ(extraBlob.get<DefaultCoverSpec>().blobs.size(), 4u);
}

TEST(DefaultCoverSpec, HandBuiltOutOfRangeIndexFallsBackInsteadOfReadingPastTheTable) {
    auto spec = DefaultCoverSpec::make("seed");
    // The field can be set directly, bypassing the checks made on decoding, so palette() has to
    // guard the index itself and falls back to entry 0.
    spec.paletteIndex = 99;
    EXPECT_EQ(spec.palette(), DefaultCoverSpec::palettes()[0]);
}
