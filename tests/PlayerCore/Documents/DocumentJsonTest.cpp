/*
 * Compares what DocumentJson writes byte for byte, and what it reads back or converts for exact
 * equality, so a small change in number format or rounding shows up as a failure. Text is either
 * appended to a string the caller owns or produced in one go by write with a layout. Reading goes
 * through parse, whose result has to be tested before integerMember looks into it. The tests share
 * no state and touch no disk.
 */
#include "PlayerCore/Documents/DocumentJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;

namespace {

// JSON has no NaN or infinity, so those become 0 and the output still parses. Negative zero loses
// its sign. Large whole numbers stay plain at 1700000000 but are in exponent form by 2^53,
// 9007199254740992.
TEST(DocumentJson, NumberForms) {
    struct Case {
        double value;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c :
         {Case{80.0, "80"}, Case{0.0, "0"}, Case{-0.0, "0"}, Case{0.1, "0.1"}, Case{-2.5, "-2.5"},
          Case{1700000000.0, "1700000000"}, Case{1700000000.5, "1700000000.5"}, Case{0.0001, "0.0001"},
          Case{0.00001, "1e-05"}, Case{1e300, "1e+300"}, Case{9007199254740992.0, "9.007199254740992e+15"},
          Case{31.698, "31.698"}, Case{std::nan(""), "0"}, Case{inf, "0"}, Case{-inf, "0"}}) {
        std::string out;
        DocumentJson::appendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(DocumentJson, CompactAndIndentedLayouts) {
    nlohmann::json value;
    value["b"] = nlohmann::json::array({1, 2.5});
    value["a"] = {{"y", nlohmann::json::array()}, {"x", nlohmann::json::object()}};
    // The largest unsigned 64-bit value has to be written as an integer: by way of a double it
    // would round up to 18446744073709551616.
    value["seed"] = std::numeric_limits<uint64_t>::max();
    value["n"] = -7;
    EXPECT_EQ(DocumentJson::write(value, DocumentJson::Layout::compact),
              R"({"a":{"x":{},"y":[]},"b":[1,2.5],"n":-7,"seed":18446744073709551615})");
    EXPECT_EQ(DocumentJson::write(value, DocumentJson::Layout::indented),
              "{\n  \"a\" : {\n    \"x\" : {},\n    \"y\" : []\n  },\n  \"b\" : [\n    1,\n    2.5\n  ],\n"
              "  \"n\" : -7,\n  \"seed\" : 18446744073709551615\n}");
    // nlohmann::json sorts its keys, so "a" came out before "b" above. ordered_json keeps
    // insertion order, and write must not re-sort it.
    nlohmann::ordered_json ordered;
    ordered["z"] = true;
    ordered["a"] = nullptr;
    EXPECT_EQ(DocumentJson::write(ordered, DocumentJson::Layout::compact), R"({"z":true,"a":null})");
}

TEST(DocumentJson, StringsAreEscapedAndInvalidUtf8Replaced) {
    std::string out;
    // The bad bytes are replaced one by one: \xff gives one U+FFFD, the lone lead byte \xc3 gives
    // one and leaves the "(" after it intact, and the encoded surrogate \xed\xa0\x80 gives three.
    // The slash stays unescaped.
    DocumentJson::appendString(out, "a\"b\\c/\n\t\x01\u6674\xff\xc3(\xed\xa0\x80");
    EXPECT_EQ(out, "\"a\\\"b\\\\c/\\n\\t\\u0001\u6674\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD\"");
    EXPECT_TRUE(DocumentJson::parse(out));
}

TEST(DocumentJson, TimesKeepTheirFractionAndClampFarValues) {
    for (const double s : {1700000000.25, -0.5, 0.0, 1e-3}) {
        EXPECT_EQ(DocumentJson::secondsSince1970(DocumentJson::fromSecondsSince1970(s)), s);
    }
    // The epochs of 1970 and 2001 lie 978307200 seconds apart, so only the fraction 0.75 is left.
    EXPECT_EQ(DocumentJson::secondsSince2001(DocumentJson::fromSecondsSince1970(978307200.75)), 0.75);
    EXPECT_EQ(DocumentJson::secondsSince2001(DocumentJson::fromSecondsSince2001(721692800.25)), 721692800.25);
    // Far or non-finite values land on the clock's range instead of overflowing.
    const double far = DocumentJson::secondsSince1970(DocumentJson::fromSecondsSince1970(1e300));
    EXPECT_GT(far, 8e9);
    EXPECT_LT(DocumentJson::secondsSince1970(DocumentJson::fromSecondsSince1970(-1e300)), -8e9);
    EXPECT_EQ(DocumentJson::secondsSince1970(DocumentJson::fromSecondsSince1970(std::nan(""))), 0.0);
}

TEST(DocumentJson, IntegersMustBeWholeAndInRange) {
    // "b" is accepted because 3.0 is whole, while the text "3" is not converted. "e" exceeds what
    // a signed 64-bit integer can hold, so it yields no value instead of wrapping to a negative
    // one.
    const auto doc =
        DocumentJson::parse(R"({"a":3,"b":3.0,"c":3.5,"d":"3","e":18446744073709551615,"f":-9})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(DocumentJson::integerMember(*doc, "a"), 3);
    EXPECT_EQ(DocumentJson::integerMember(*doc, "b"), 3);
    EXPECT_FALSE(DocumentJson::integerMember(*doc, "c"));
    EXPECT_FALSE(DocumentJson::integerMember(*doc, "d"));
    EXPECT_FALSE(DocumentJson::integerMember(*doc, "e"));
    EXPECT_EQ(DocumentJson::integerMember(*doc, "f"), -9);
    EXPECT_FALSE(DocumentJson::integerMember(*doc, "missing"));
}

} // namespace
