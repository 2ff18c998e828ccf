// Tests of JsonWriter: number forms, layouts and string escaping.
#include "PlayerCore/Foundation/JsonWriter.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;

namespace {

// Pins the exact text that JsonWriter produces, since the tests compare whole strings. Numbers and
// strings are appended to a caller's buffer, while write turns a whole value into compact or
// indented text. The escaped string is finally read back through JsonReader to show that it is
// valid JSON.
TEST(JsonWriter, NumberForms) {
    struct Case {
        double value;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Negative zero loses its sign, and NaN and the infinities, which JSON cannot express, become
    // 0. 1700000000 stays plain, while 2^53 = 9007199254740992 already takes an exponent.
    for (const Case& c :
         {Case{80.0, "80"}, Case{0.0, "0"}, Case{-0.0, "0"}, Case{0.1, "0.1"}, Case{-2.5, "-2.5"},
          Case{1700000000.0, "1700000000"}, Case{1700000000.5, "1700000000.5"}, Case{0.0001, "0.0001"},
          Case{0.00001, "1e-05"}, Case{1e300, "1e+300"}, Case{9007199254740992.0, "9.007199254740992e+15"},
          Case{31.698, "31.698"}, Case{std::nan(""), "0"}, Case{inf, "0"}, Case{-inf, "0"}}) {
        std::string out;
        JsonWriter::appendNumber(out, c.value);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

TEST(JsonWriter, CompactAndIndentedLayouts) {
    nlohmann::json value;
    // The keys go in as b, a, seed, n but are expected sorted, because nlohmann::json keeps its
    // object members in key order.
    value["b"] = nlohmann::json::array({1, 2.5});
    value["a"] = {{"y", nlohmann::json::array()}, {"x", nlohmann::json::object()}};
    value["seed"] = std::numeric_limits<uint64_t>::max();
    value["n"] = -7;
    EXPECT_EQ(JsonWriter::write(value, JsonWriter::Layout::compact),
              R"({"a":{"x":{},"y":[]},"b":[1,2.5],"n":-7,"seed":18446744073709551615})");
    EXPECT_EQ(JsonWriter::write(value, JsonWriter::Layout::indented),
              "{\n  \"a\" : {\n    \"x\" : {},\n    \"y\" : []\n  },\n  \"b\" : [\n    1,\n    2.5\n  ],\n"
              "  \"n\" : -7,\n  \"seed\" : 18446744073709551615\n}");
    // ordered_json keeps insertion order, so z stays before a.
    nlohmann::ordered_json ordered;
    ordered["z"] = true;
    ordered["a"] = nullptr;
    EXPECT_EQ(JsonWriter::write(ordered, JsonWriter::Layout::compact), R"({"z":true,"a":null})");
}

TEST(JsonWriter, StringsAreEscapedAndInvalidUtf8Replaced) {
    std::string out;
    // \xff and the \xc3 without its continuation byte give one U+FFFD each; the encoded surrogate
    // \xed\xa0\x80 gives three, one per byte.
    JsonWriter::appendString(out, "a\"b\\c/\n\t\x01\u6674\xff\xc3(\xed\xa0\x80");
    EXPECT_EQ(out, "\"a\\\"b\\\\c/\\n\\t\\u0001\u6674\uFFFD\uFFFD(\uFFFD\uFFFD\uFFFD\"");
    EXPECT_TRUE(JsonReader::parse(out));
}

} // namespace
