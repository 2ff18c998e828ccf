// Tests of LRCLibRecord.
#include "PlayerCore/Lyrics/LRCLibRecord.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using quarl::LRCLibRecord;

namespace {

// Checks how the JSON text of a lyrics service becomes LRCLibRecord values. A record needs an
// integer id, while its other members may be absent; a member of the wrong type fails the record,
// and one failed record fails the array around it.
TEST(LRCLibRecord, StartsAbsentExceptTheId) {
    const LRCLibRecord record;
    EXPECT_FALSE(record.trackName || record.artistName || record.albumName || record.duration ||
                 record.instrumental || record.syncedLyrics);
}

TEST(LRCLibRecord, DecodesTheServiceAnswer) {
    const auto record = LRCLibRecord::decode(
        R"({"id":3396226,"trackName":"晴天","artistName":"周杰伦","albumName":null,"duration":269,
            "instrumental":false,"plainLyrics":"x","syncedLyrics":"[00:01.00]故事"})");
    ASSERT_TRUE(record);
    // The null album reads as absent, the same as a missing member, and the whole number 269 is
    // accepted for the floating-point duration.
    EXPECT_EQ(*record,
              (LRCLibRecord{3396226, "晴天", "周杰伦", std::nullopt, 269.0, false, "[00:01.00]故事"}));
    const auto minimal = LRCLibRecord::decode(R"({"id":-1})");
    ASSERT_TRUE(minimal);
    LRCLibRecord expected;
    // A negative id is valid, as only its type and range are checked.
    expected.id = -1;
    EXPECT_EQ(*minimal, expected);
}

TEST(LRCLibRecord, RejectsRecordsWithoutIntegerIdOrWithWrongTypes) {
    // A present member of the wrong type is not treated as absent: 0 does not stand in for false,
    // nor "269" for 269. The last id exceeds the signed 64-bit range.
    for (const char* body : {R"({})", R"({"id":1.5})", R"({"id":"7"})", R"({"id":null})", R"([])",
                             R"({"id":1,"duration":"269"})", R"({"id":1,"instrumental":0})",
                             R"({"id":1,"syncedLyrics":[]})", R"({"id":18446744073709551615})", "not json"}) {
        EXPECT_FALSE(LRCLibRecord::decode(body)) << body;
    }
}

TEST(LRCLibRecord, ArrayFailsAsAWholeWhenOneRecordFails) {
    const auto both = LRCLibRecord::decodeArray(R"([{"id":1},{"id":2,"trackName":"b"}])");
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2u);
    EXPECT_EQ((*both)[1].trackName, "b");
    EXPECT_FALSE(LRCLibRecord::decodeArray(R"([{"id":1},{"trackName":"no id"}])"));
    EXPECT_FALSE(LRCLibRecord::decodeArray(R"({"id":1})"));
    // An empty array is a success with no records, distinct from the missing value that a failure
    // gives.
    EXPECT_TRUE(LRCLibRecord::decodeArray("[]"));
}

} // namespace
