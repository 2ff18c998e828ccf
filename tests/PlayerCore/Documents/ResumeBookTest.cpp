// Tests of ResumeBook and ResumeBookRecord.
#include "PlayerCore/Documents/ResumeBook.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;
using namespace std::chrono_literals;

namespace {

// Records positions into a fresh book at hand-picked times and checks which entries remain.
// `record` decides from kind, position and duration whether an entry is stored, dropped or left
// alone, then trims the book to `maxEntries`; `position` and the public `entries` map show the
// outcome. Times are passed in as offsets from one fixed instant, so age order never depends on
// the clock. The JSON test compares the exact text written and the refusal of incomplete
// documents.
const DocumentTime::TimePoint t0 = DocumentTime::fromSecondsSince1970(1'700'000'000);

TEST(ResumeBook, Keys) {
    // A missing size is written as -1 and a missing time as 0, so a size of zero stays distinct
    // from an unknown one.
    EXPECT_EQ(ResumeBook::key("/m/a.mp3", std::nullopt, std::nullopt), "/m/a.mp3|-1|0");
    EXPECT_EQ(ResumeBook::key("/m/a.mp3", 1234, DocumentTime::fromSecondsSince1970(1700000000.9)),
              "/m/a.mp3|1234|1700000000");
    // Truncated toward zero before 1970 too.
    EXPECT_EQ(ResumeBook::key("/m/a.mp3", 0, DocumentTime::fromSecondsSince1970(-1.5)), "/m/a.mp3|0|-1");
}

// Duration comes before position here, while `record` takes position first; swapping them in a new
// case would still compile.
struct RecordCase {
    MediaKind kind;
    double duration;
    double position;
    bool stored;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the same
// namespace as `RecordCase`.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << (c.kind == MediaKind::video ? "video " : "audio ") << c.duration << " s at " << c.position << " s → "
        << (c.stored ? "kept" : "not kept");
}

class ResumeBookRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(ResumeBookRecord, KeepsOnlyPositionsWorthResuming) {
    const RecordCase& c = GetParam();
    ResumeBook book;
    // This first entry is itself worth keeping, so an empty result further down proves that a
    // refused position also removes the old entry, instead of merely not being written.
    book.record("k", 50, 1000, MediaKind::video, t0); // an older entry of the same key
    book.record("k", c.position, c.duration, c.kind, t0 + 1s);
    if (c.stored) {
        EXPECT_EQ(book.position("k"), c.position);
        EXPECT_EQ(book.entries.at("k").updatedAt, t0 + 1s);
        EXPECT_EQ(book.entries.at("k").duration, c.duration);
    } else {
        EXPECT_FALSE(book.position("k"));
    }
}

// The pairs sit on both sides of each limit. Audio needs 180 s, while a video of 100 s is
// accepted. At the end, 1000 s allows 970 but not 970.5 (30 s left), and 300 s allows 285 but not
// 285.5 (15 s left), so the margin shrinks with short media. At the start, 10 is kept and 9.99 is
// not.
INSTANTIATE_TEST_SUITE_P(Limits, ResumeBookRecord,
                         testing::Values(RecordCase{MediaKind::audio, 179.9, 60, false},
                                         RecordCase{MediaKind::audio, 180, 60, true},
                                         RecordCase{MediaKind::video, 100, 20, true},
                                         RecordCase{MediaKind::video, 1000, 970, true},
                                         RecordCase{MediaKind::video, 1000, 970.5, false},
                                         RecordCase{MediaKind::video, 300, 285, true},
                                         RecordCase{MediaKind::video, 300, 285.5, false},
                                         RecordCase{MediaKind::video, 300, 9.99, false},
                                         RecordCase{MediaKind::video, 300, 10, true},
                                         RecordCase{MediaKind::video, 300, -5, false}));

TEST(ResumeBook, UnusableNumbersLeaveTheBookUnchanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double position;
        double duration;
    };
    // Unlike a position that is merely too early, these inputs must not erase anything: -5 in the
    // table above drops the entry, -inf here leaves it.
    for (const Case c : {Case{60, 0}, Case{60, -10}, Case{60, inf}, Case{60, nan}, Case{nan, 300},
                         Case{inf, 300}, Case{-inf, 300}}) {
        ResumeBook book;
        book.record("k", 60, 300, MediaKind::video, t0);
        // Comparing whole books also catches a changed `updatedAt`, which a check of the position
        // alone would miss.
        const ResumeBook before = book;
        book.record("k", c.position, c.duration, MediaKind::video, t0 + 1s);
        EXPECT_EQ(book, before) << c.position << " / " << c.duration;
    }
}

TEST(ResumeBook, PrunesTheOldestBeyondTheLimit) {
    ResumeBook book;
    book.maxEntries = 3;
    book.record("b", 60, 300, MediaKind::video, t0 + 2s);
    // "a" is recorded second but carries the earliest time, so its removal shows that age is taken
    // from `updatedAt` and not from the order of the calls.
    book.record("a", 60, 300, MediaKind::video, t0 + 1s);
    book.record("c", 60, 300, MediaKind::video, t0 + 3s);
    book.record("c", 61, 300, MediaKind::video, t0 + 4s); // same key: nothing pruned
    EXPECT_EQ(book.entries.size(), 3u);
    book.record("d", 60, 300, MediaKind::video, t0 + 5s);
    EXPECT_EQ(book.entries.size(), 3u);
    EXPECT_FALSE(book.position("a"));
    EXPECT_TRUE(book.position("b") && book.position("c") && book.position("d"));

    // With a limit of zero even the entry just recorded is pruned, along with the three already
    // there.
    book.maxEntries = 0;
    book.record("e", 60, 300, MediaKind::video, t0 + 6s);
    EXPECT_TRUE(book.entries.empty());
}

TEST(ResumeBook, FullBookOfTwoThousandDropsExactlyTheOldest) {
    ResumeBook book;
    for (int i = 0; i < 2000; ++i) {
        book.record("/m/" + std::to_string(i), 60, 300, MediaKind::video, t0 + std::chrono::seconds(i));
    }
    // This is entry 2001 under the default limit, so exactly one has to go: "/m/0", stamped `t0`,
    // while "/m/1", one second younger, stays.
    book.record("/m/new", 60, 300, MediaKind::video, t0 + 3000s);
    EXPECT_EQ(book.entries.size(), 2000u);
    EXPECT_FALSE(book.position("/m/0"));
    EXPECT_TRUE(book.position("/m/1"));
}

TEST(ResumeBook, CanonicallyEquivalentKeysFindOneEntry) {
    ResumeBook book;
    // The key is stored with one composed code point and looked up as "e" plus a combining accent.
    // Case is not folded, so the capital form finds nothing.
    book.record("/m/caf\u00e9.mkv|1|2", 60, 300, MediaKind::video, t0);
    EXPECT_EQ(book.position("/m/cafe\u0301.mkv|1|2"), 60);
    EXPECT_FALSE(book.position("/m/CAF\u00c9.mkv|1|2"));
}

TEST(ResumeBook, JsonRoundTripAndStrictReading) {
    ResumeBook book;
    book.maxEntries = 7;
    book.record("/m/a.mkv|1|2", 60.5, 300, MediaKind::video,
                DocumentTime::fromSecondsSince1970(1700000000.25));
    const nlohmann::json json = book.toJson();
    // The exact text pins the sorted member names, the compact layout and the ".0" on whole
    // doubles. The fractions .5 and .25 are exact in binary, so they print without rounding noise.
    EXPECT_EQ(
        json.dump(),
        R"({"entries":{"/m/a.mkv|1|2":{"duration":300.0,"position":60.5,"updatedAt":1700000000.25}},"maxEntries":7})");
    EXPECT_EQ(ResumeBook::fromJson(json), book);

    // Each text breaks one rule: a missing member, an array for the entries, an entry without its
    // time, a number given as a string, a fractional limit. One bad entry refuses the whole book.
    for (const char* bad : {R"({"entries":{}})", R"({"maxEntries":5})", R"({"entries":[],"maxEntries":5})",
                            R"({"entries":{"k":{"position":1,"duration":2}},"maxEntries":5})",
                            R"({"entries":{"k":{"position":"1","duration":2,"updatedAt":0}},"maxEntries":5})",
                            R"({"entries":{},"maxEntries":5.5})"}) {
        EXPECT_FALSE(ResumeBook::fromJson(nlohmann::json::parse(bad))) << bad;
    }
    // A loaded book over its limit keeps its entries until the next store.
    const auto over = ResumeBook::fromJson(nlohmann::json::parse(
        R"({"entries":{"a":{"position":20,"duration":300,"updatedAt":1},"b":{"position":20,"duration":300,"updatedAt":2}},"maxEntries":1})"));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->entries.size(), 2u);
}

} // namespace
