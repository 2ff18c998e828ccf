// Tests of JsonReader: typed member reads.
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// Reads the members of one parsed document as integers and expects no value where the number is
// fractional, quoted, absent or too large.
TEST(JsonReader, IntegersMustBeWholeAndInRange) {
    const auto doc = JsonReader::parse(R"({"a":3,"b":3.0,"c":3.5,"d":"3","e":18446744073709551615,"f":-9})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(JsonReader::integerMember(*doc, "a"), 3);
    // A fraction of zero still counts as whole, so 3.0 reads as 3.
    EXPECT_EQ(JsonReader::integerMember(*doc, "b"), 3);
    EXPECT_FALSE(JsonReader::integerMember(*doc, "c"));
    EXPECT_FALSE(JsonReader::integerMember(*doc, "d"));
    // 18446744073709551615 is 2^64 - 1, above the signed 64-bit maximum.
    EXPECT_FALSE(JsonReader::integerMember(*doc, "e"));
    EXPECT_EQ(JsonReader::integerMember(*doc, "f"), -9);
    EXPECT_FALSE(JsonReader::integerMember(*doc, "missing"));
}

} // namespace
