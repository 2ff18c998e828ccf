// Tests of strict GB 18030 decoding and the UTF-8-first choice, byte sequences taken from iconv.

#include "PlayerCore/Foundation/LegacyText.h"

#include <gtest/gtest.h>

namespace quarl {
namespace {

TEST(LegacyText, GB18030ToUtf8) {
    // "晨光" in GB 18030 (two 2-byte sequences) and U+1F600 (a 4-byte sequence).
    EXPECT_EQ(decodeGB18030("\xB3\xBF\xB9\xE2"), "晨光");
    EXPECT_EQ(decodeGB18030("[00:01.00]\xB3\xBF"), "[00:01.00]晨");
    EXPECT_EQ(decodeGB18030("\x94\x39\xFC\x36"), "😀");
    EXPECT_EQ(decodeGB18030(""), "");
}

TEST(LegacyText, InvalidSequencesFail) {
    EXPECT_EQ(decodeGB18030("\xB3"), std::nullopt);         // truncated pair
    EXPECT_EQ(decodeGB18030("\xFF\xFF\xFF"), std::nullopt); // no such lead bytes
}

TEST(LegacyText, Utf8FirstThenGB18030) {
    EXPECT_EQ(decodeUtf8OrGB18030("晨光"), "晨光");
    EXPECT_EQ(decodeUtf8OrGB18030("\xEF\xBB\xBF[00:01]a"), "[00:01]a");
    EXPECT_EQ(decodeUtf8OrGB18030("\xB3\xBF\xB9\xE2"), "晨光");
    EXPECT_EQ(decodeUtf8OrGB18030("\xFF\xFF\xFF"), std::nullopt);
}

} // namespace
} // namespace quarl
