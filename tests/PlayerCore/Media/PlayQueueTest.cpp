// Tests of RepeatMode and PlayQueue.
#include "PlayerCore/Media/PlayQueue.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <numeric>
#include <set>

using namespace quarl;

namespace {

// The title comes from the file name, so item("a") is titled "a" and names() can print it. The
// same name gives the same URL, which is what makes two items count as the same one in the queue.
MediaItem item(const std::string& name) {
    return MediaItem(Url::fromFilePath("/q/" + name + ".mp3"));
}

// One item per character, repeats included: "abb" would give two items with the same URL.
std::vector<MediaItem> items(const std::string& names) {
    std::vector<MediaItem> out;
    for (const char c : names) {
        out.push_back(item(std::string(1, c)));
    }
    return out;
}

// Joins the titles in queue order, so that a whole arrangement can be compared as one short
// string.
std::string names(const PlayQueue& queue) {
    std::string out;
    for (const MediaItem& i : queue.items()) {
        out += i.title;
    }
    return out;
}

// Builds a queue from one-letter names with the given current item. replace() takes a plain index
// and cannot express "no current item", so that state is made by passing the same items, repeat
// mode and seed through restored(), with shuffle off and an empty order.
PlayQueue queueOf(const std::string& letters, std::optional<int> current) {
    PlayQueue queue;
    queue.replace(items(letters), current.value_or(0));
    if (!current) {
        queue = PlayQueue::restored(queue.items(), std::nullopt, queue.repeatMode(), false, {}, queue.seed());
    }
    return queue;
}

} // namespace

TEST(RepeatMode, CycleLabelsAndText) {
    EXPECT_EQ(next(RepeatMode::off), RepeatMode::all);
    EXPECT_EQ(next(RepeatMode::all), RepeatMode::one);
    EXPECT_EQ(next(RepeatMode::one), RepeatMode::off);
    EXPECT_EQ(label(RepeatMode::off), "不循环");
    EXPECT_EQ(label(RepeatMode::all), "列表循环");
    EXPECT_EQ(label(RepeatMode::one), "单曲循环");
    EXPECT_EQ(fromString<RepeatMode>("one"), RepeatMode::one);
    // Names are matched with their case: "One" is no repeat mode.
    EXPECT_EQ(fromString<RepeatMode>("One"), std::nullopt);
}

TEST(PlayQueue, ShuffleOrderAndSeedFollowTheGenerator) {
    PlayQueue empty;
    empty.setShuffle(true);
    // With nothing to arrange, shuffling draws no numbers, so the seed stays where it began.
    EXPECT_TRUE(empty.order().empty());
    EXPECT_EQ(empty.seed(), PlayQueue::initialSeed);

    PlayQueue two = queueOf("ab", 0);
    two.setShuffle(true);
    // The current item is put first and only the rest is shuffled, so two items leave a single
    // possible order. The seed moves on all the same: 11400714819323198485 + 2 *
    // 0x2545F4914F6CDD1D is 16772358134795875919.
    EXPECT_EQ(two.order(), (std::vector<int>{0, 1}));
    EXPECT_EQ(two.seed(), 16772358134795875919ULL);
    // Asking for shuffle while it is already on draws again from the advanced seed. The expected
    // sum passes 2^64 and wraps, as unsigned 64-bit arithmetic does.
    two.setShuffle(true);
    EXPECT_EQ(two.seed(), 16772358134795875919ULL + 2 * 0x2545F4914F6CDD1DULL);

    // Reference values from an independent implementation of the generator.
    PlayQueue five = queueOf("abcde", 2);
    five.setShuffle(true);
    // Index 2 is current and therefore leads. The second shuffle below starts from the seed this
    // one leaves behind, which is why its order differs although the items and the current one are
    // the same.
    EXPECT_EQ(five.order(), (std::vector<int>{2, 0, 4, 3, 1}));
    EXPECT_EQ(five.seed(), 16808328144863110877ULL);
    five.setShuffle(true);
    EXPECT_EQ(five.order(), (std::vector<int>{2, 1, 0, 4, 3}));
    EXPECT_EQ(five.seed(), 7561703651249682848ULL);
    EXPECT_EQ(five.nextIndex(false), 1);

    PlayQueue none = queueOf("abcdef", std::nullopt);
    none.setShuffle(true);
    // Without a current item nothing is pinned to the front, and the draw covers the six indexes
    // alike.
    EXPECT_EQ(none.order(), (std::vector<int>{5, 3, 1, 2, 0, 4}));
    EXPECT_EQ(none.seed(), 14924882557167380487ULL);

    five.setShuffle(false);
    EXPECT_TRUE(five.order().empty());
}

TEST(PlayQueue, ScrambleIsSeededAndForcesTheLowBit) {
    PlayQueue queue = queueOf("abcdef", 3);
    // Unlike setShuffle(), scramble() rearranges the items themselves. The current item is
    // followed to its new place: "d" goes from index 3 to index 5 and is still current.
    queue.scramble(1700000000000ULL);
    EXPECT_EQ(names(queue), "ecbfad");
    EXPECT_EQ(queue.current()->title, "d");
    PlayQueue two = queueOf("abcdef", 0), three = queueOf("abcdef", 0);
    // With its lowest bit forced on, 2 becomes 3, so both seeds must give the same arrangement.
    two.scramble(2);
    three.scramble(3);
    EXPECT_EQ(names(two), names(three));
}

TEST(PlayQueue, NextAndPrevious) {
    struct Case {
        RepeatMode mode;
        int current;
        // nextAuto is the answer of nextIndex(false) and nextManual that of nextIndex(true). They
        // part only in repeat-one mode: at index 1 of three items the first stays at 1 while the
        // second goes on to 2, and from index 2 it wraps to 0.
        std::optional<int> nextAuto, nextManual, previous;
    };
    const Case cases[] = {
        {RepeatMode::off, 1, 2, 2, 0}, {RepeatMode::off, 2, std::nullopt, std::nullopt, 1},
        {RepeatMode::off, 0, 1, 1, 0}, {RepeatMode::all, 2, 0, 0, 1},
        {RepeatMode::all, 0, 1, 1, 2}, {RepeatMode::one, 1, 1, 2, 0},
        {RepeatMode::one, 2, 2, 0, 1},
    };
    for (const Case& c : cases) {
        PlayQueue queue = queueOf("abc", c.current);
        queue.setRepeatMode(c.mode);
        EXPECT_EQ(queue.nextIndex(false), c.nextAuto) << toString(c.mode) << c.current;
        EXPECT_EQ(queue.nextIndex(true), c.nextManual) << toString(c.mode) << c.current;
        // With repeat off, going back from the first item stays on it instead of giving nothing;
        // with repeat all it wraps to the last one.
        EXPECT_EQ(queue.previousIndex(), c.previous) << toString(c.mode) << c.current;
    }
    EXPECT_EQ(PlayQueue().nextIndex(true), std::nullopt);
    EXPECT_EQ(PlayQueue().previousIndex(), std::nullopt);

    // Shuffled: next walks the stored order from wherever the current item stands.
    PlayQueue shuffled = queueOf("abcde", 2);
    shuffled.setShuffle(true); // order 2, 0, 4, 3, 1
    // Selecting moves the current item but leaves the order alone. Index 4 stands third in 2, 0,
    // 4, 3, 1, so its neighbours are 0 and 3, not the indexes 3 and 5.
    shuffled.select(4);
    EXPECT_EQ(shuffled.order(), (std::vector<int>{2, 0, 4, 3, 1}));
    EXPECT_EQ(shuffled.nextIndex(false), 3);
    EXPECT_EQ(shuffled.previousIndex(), 0);
    // Index 1 closes the order. The queue still has its default mode, repeat all, so next wraps to
    // the order's first entry, 2; once repeat is off there is no next.
    shuffled.select(1);
    EXPECT_EQ(shuffled.nextIndex(false), 2);
    shuffled.setRepeatMode(RepeatMode::off);
    EXPECT_EQ(shuffled.nextIndex(false), std::nullopt);
    shuffled.select(2);
    EXPECT_EQ(shuffled.previousIndex(), 2);
}

TEST(PlayQueue, AppendAndInsert) {
    PlayQueue queue;
    EXPECT_EQ(queue.append({}), std::nullopt);
    // Repeats within one append are kept; only what was queued before the call is refused. The
    // first append to an empty queue also makes its first item current.
    EXPECT_EQ(queue.append({item("a"), item("b"), item("b")}), 0);
    EXPECT_EQ(names(queue), "abb");
    EXPECT_EQ(queue.currentIndex(), 0);
    // Nothing here is new, so the result is the place of the first item given: "b" at 1, not "a"
    // at 0.
    EXPECT_EQ(queue.append({item("b"), item("a")}), 1);
    EXPECT_EQ(names(queue), "abb");
    queue.select(2);
    // As soon as something is added, the result is the position of the first new item: "c" at 3,
    // although "a" was given first and is already queued.
    EXPECT_EQ(queue.append({item("a"), item("c")}), 3);
    EXPECT_EQ(names(queue), "abbc");
    EXPECT_EQ(queue.currentIndex(), 2);

    PlayQueue fresh;
    // insert() differs from append() in that it drops repeats within the given list.
    EXPECT_EQ(fresh.insert({item("x"), item("x")}, 0), 0);
    EXPECT_EQ(names(fresh), "x");
    EXPECT_EQ(fresh.currentIndex(), 0);
    EXPECT_EQ(fresh.insert({}, 0), std::nullopt);

    PlayQueue three = queueOf("abc", 0);
    EXPECT_EQ(three.insert({item("x")}, 10), 3);
    EXPECT_EQ(names(three), "abcx");
    PlayQueue again = queueOf("abc", 1);
    // An item already queued is moved rather than refused. Taking "a" out of index 0 shifts the
    // target from 2 to 1, which gives "bac", and the current "b" is followed to index 0.
    EXPECT_EQ(again.insert({item("a")}, 2), 1);
    EXPECT_EQ(names(again), "bac");
    EXPECT_EQ(again.currentIndex(), 0);

    PlayQueue four = queueOf("abcd", 2);
    EXPECT_EQ(four.insert({item("a")}, 3), 2);
    EXPECT_EQ(names(four), "bcad");
    EXPECT_EQ(four.currentIndex(), 1);

    // With repeated paths (appended together) the current item is re-found at the first of them.
    PlayQueue repeated;
    repeated.append({item("a"), item("b"), item("b")});
    repeated.select(2);
    EXPECT_EQ(repeated.insert({item("x")}, 0), 0);
    EXPECT_EQ(names(repeated), "xabb");
    EXPECT_EQ(repeated.currentIndex(), 2);
    // Both "b" items are taken out before the new ones go in. They stood before index 4, so the
    // target drops to 2, and the current item is found again as the single "b" at index 3.
    EXPECT_EQ(repeated.insert({item("y"), item("b")}, 4), 2);
    EXPECT_EQ(names(repeated), "xayb");
    EXPECT_EQ(repeated.currentIndex(), 3);

    PlayQueue noCurrent = queueOf("abc", std::nullopt);
    // A negative index counts as 0. Since nothing was current, the first inserted item becomes it.
    EXPECT_EQ(noCurrent.insert({item("y"), item("z")}, -4), 0);
    EXPECT_EQ(names(noCurrent), "yzabc");
    EXPECT_EQ(noCurrent.currentIndex(), 0);
}

TEST(PlayQueue, RemoveMoveSelectUpdate) {
    PlayQueue queue = queueOf("abc", 2);
    // Removing the current item at the end falls back to the new last one. In the middle its
    // follower takes over, as "c" does below, and removing the only item leaves no current one.
    queue.remove(2);
    EXPECT_EQ(names(queue), "ab");
    EXPECT_EQ(queue.currentIndex(), 1);
    PlayQueue second = queueOf("abc", 2);
    second.remove(0);
    EXPECT_EQ(second.currentIndex(), 1);
    // An index outside the queue is ignored.
    second.remove(7);
    EXPECT_EQ(names(second), "bc");
    PlayQueue middle = queueOf("abc", 1);
    middle.remove(1);
    EXPECT_EQ(middle.current()->title, "c");
    PlayQueue one = queueOf("a", 0);
    one.remove(0);
    EXPECT_EQ(one.currentIndex(), std::nullopt);
    EXPECT_TRUE(one.isEmpty());

    const struct {
        // `to` is a gap between items, counted before the move and running from 0 to the item
        // count. From 0 to 2 therefore gives "bac", with the item landing at index 1, and from 1
        // to 2 changes nothing. Gap 4 and item -1 do not exist, so those moves are ignored.
        int from, to;
        const char* result;
        int current;
    } moves[] = {{0, 3, "bca", 2}, {0, 4, "abc", 0},  {2, 0, "cab", 1}, {1, 1, "abc", 0},
                 {1, 2, "abc", 0}, {-1, 0, "abc", 0}, {0, 2, "bac", 1}};
    for (const auto& m : moves) {
        PlayQueue q = queueOf("abc", 0);
        q.move(m.from, m.to);
        EXPECT_EQ(names(q), m.result) << m.from << "→" << m.to;
        EXPECT_EQ(q.currentIndex(), m.current) << m.from << "→" << m.to;
    }

    PlayQueue selecting = queueOf("abc", 1);
    // 3 is one past the last index; neither this call nor the next may move the current item.
    selecting.select(3);
    selecting.select(-1);
    EXPECT_EQ(selecting.currentIndex(), 1);
    MediaItem tagged = item("b");
    tagged.artist = "Tag";
    // The record replaces the queued item with the same URL, here at index 1. One that is not
    // queued is dropped, so the count stays at 3.
    selecting.update(tagged);
    selecting.update(item("zz"));
    EXPECT_EQ(selecting.items()[1].artist, "Tag");
    EXPECT_EQ(selecting.count(), 3);
}

TEST(PlayQueue, SortAndReverseKeepTheCurrentItem) {
    PlayQueue queue;
    queue.replace(items("cab"), 1);
    // A comparison that calls nothing smaller makes all items equal, and equal items have to keep
    // their order: the sort must be stable.
    queue.sort([](const MediaItem&, const MediaItem&) { return false; });
    EXPECT_EQ(names(queue), "cab");
    queue.sort([](const MediaItem& a, const MediaItem& b) { return a.title < b.title; });
    EXPECT_EQ(names(queue), "abc");
    EXPECT_EQ(queue.current()->title, "a");
    queue.reverse();
    EXPECT_EQ(names(queue), "cba");
    EXPECT_EQ(queue.currentIndex(), 2);
}

TEST(PlayQueue, JsonKeepsEverySeedDigitAndRoundTrips) {
    PlayQueue queue = queueOf("abc", 1);
    queue.setRepeatMode(RepeatMode::one);
    queue.setShuffle(true);
    // ordered_json keeps the members in the order they are written, so the layout of the text can
    // be checked. Plain nlohmann::json, used further down, sorts them by name.
    const nlohmann::ordered_json ordered = queue;
    const std::string text = ordered.dump();
    EXPECT_TRUE(text.starts_with(R"({"items":[)"));
    EXPECT_NE(text.find(R"("currentIndex":1,"repeatMode":"one","shuffle":true,"order":[)"),
              std::string::npos);
    EXPECT_EQ(PlayQueue::fromJson(nlohmann::json::parse(text)), queue);

    const nlohmann::json fresh = PlayQueue();
    // A queue without a current item writes no currentIndex member at all.
    EXPECT_EQ(fresh.dump(),
              R"({"items":[],"order":[],"repeatMode":"all","seed":11400714819323198485,"shuffle":false})");

    // The largest unsigned 64-bit number. Read through a signed integer or a double it would not
    // survive, since a double rounds it to 2^64.
    auto stored = nlohmann::json::parse(
        R"({"items":[],"repeatMode":"off","shuffle":false,"order":[],"seed":18446744073709551615})");
    const auto max = PlayQueue::fromJson(stored);
    ASSERT_TRUE(max);
    EXPECT_EQ(max->seed(), 18446744073709551615ULL);
    EXPECT_EQ(nlohmann::json(*max)["seed"].dump(), "18446744073709551615");
}

TEST(PlayQueue, DecodingRefusesIllTypedMembers) {
    // Each text breaks one rule: a missing member, an unknown repeat mode, a wrong type, or a seed
    // that is negative, fractional or one past the 64-bit range. An item holding only a URL is
    // refused as well. Values of the right type but out of range are treated differently: the next
    // test expects them to be repaired.
    const char* bad[] = {
        R"({"repeatMode":"off","shuffle":false,"order":[],"seed":1})",
        R"({"items":[],"repeatMode":"sometimes","shuffle":false,"order":[],"seed":1})",
        R"({"items":[],"repeatMode":"off","shuffle":0,"order":[],"seed":1})",
        R"({"items":[],"repeatMode":"off","shuffle":false,"seed":1})",
        R"({"items":[],"repeatMode":"off","shuffle":false,"order":[],"seed":-1})",
        R"({"items":[],"repeatMode":"off","shuffle":false,"order":[],"seed":1.5})",
        R"({"items":[],"repeatMode":"off","shuffle":false,"order":[],"seed":18446744073709551616})",
        R"({"items":[],"repeatMode":"off","shuffle":false,"order":["0"],"seed":1})",
        R"({"items":[{"url":"file:///a"}],"repeatMode":"off","shuffle":false,"order":[],"seed":1})",
        R"({"items":[],"currentIndex":"0","repeatMode":"off","shuffle":false,"order":[],"seed":1})",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(PlayQueue::fromJson(nlohmann::json::parse(text))) << text;
    }
}

TEST(PlayQueue, DamagedStoredQueueIsRepaired) {
    const std::string itemsJson = nlohmann::json(items("abcd")).dump();
    // The current index is clamped, 7 to 3 and -2 to 0. An order that repeats, misses or exceeds
    // an index is replaced. 4294967296 is 2^32: cut to 32 bits it would become 0 and make a bad
    // order look complete.
    const struct {
        const char* current;
        bool shuffle;
        const char* order;
        std::optional<int> expectedCurrent;
    } cases[] = {
        {"7", false, "[]", 3},         {"-2", false, "[]", 0},
        {"4", true, "[0,1,2,3]", 3},   {"99999999999999", true, "[1,2,3,0]", 3},
        {"1", true, "[1,1,2,3]", 1},   {"1", true, "[1,2,3]", 1},
        {"1", true, "[1,2,3,4]", 1},   {"1", true, "[1,2,3,-1]", 1},
        {"1", true, "[1,2,3,0,0]", 1}, {"1", true, "[1,2,3,4294967296]", 1},
        {"2", false, "[3,2,1]", 2},    {"null", false, "[]", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string text = R"({"items":)" + itemsJson + R"(,"currentIndex":)" + c.current +
                                 R"(,"repeatMode":"all","shuffle":)" + (c.shuffle ? "true" : "false") +
                                 R"(,"order":)" + c.order + R"(,"seed":5})";
        const auto queue = PlayQueue::fromJson(nlohmann::json::parse(text));
        ASSERT_TRUE(queue) << text;
        EXPECT_EQ(queue->currentIndex(), c.expectedCurrent) << text;
        if (c.shuffle) {
            // A repaired order may be any arrangement, so it is sorted and checked only for
            // holding the four indexes once.
            std::vector<int> sorted = queue->order();
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3})) << text;
        } else {
            EXPECT_TRUE(queue->order().empty()) << text;
        }
        // Walking the whole order in both directions never leaves the items.
        PlayQueue walk = *queue;
        // Ten steps go round the four items more than twice, so the wrap is covered. The next
        // index is taken before the step back, and a queue without a current item skips the loop.
        for (int step = 0; step < 10 && walk.currentIndex(); ++step) {
            const auto next = walk.nextIndex(true);
            ASSERT_TRUE(next);
            ASSERT_GE(*next, 0);
            ASSERT_LT(*next, walk.count());
            ASSERT_TRUE(walk.current());
            walk.select(*walk.previousIndex());
            walk.select(*next);
        }
    }
    // A valid stored order is kept as it stands, even when the current item is not first.
    const auto kept = PlayQueue::fromJson(nlohmann::json::parse(
        R"({"items":)" + itemsJson +
        R"(,"currentIndex":2,"repeatMode":"all","shuffle":true,"order":[3,1,2,0],"seed":5})"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->order(), (std::vector<int>{3, 1, 2, 0}));
    EXPECT_EQ(kept->seed(), 5u);
    EXPECT_EQ(kept->nextIndex(false), 0);

    const auto emptyItems = PlayQueue::fromJson(nlohmann::json::parse(
        R"({"items":[],"currentIndex":0,"repeatMode":"all","shuffle":true,"order":[0],"seed":5})"));
    ASSERT_TRUE(emptyItems);
    // There is no item to clamp index 0 to, so the queue ends up with no current item, and the
    // stored order is dropped.
    EXPECT_EQ(emptyItems->currentIndex(), std::nullopt);
    EXPECT_TRUE(emptyItems->order().empty());
    EXPECT_FALSE(emptyItems->current());
}

// Appending piece by piece gives the queue one append of the whole list gives: the same order,
// the same ids, the already queued ones refused, the same current item and return position.
TEST(PlayQueue, AppendingInPiecesEqualsOneAppend) {
    std::vector<MediaItem> given;
    for (int i = 0; i < 40; ++i) {
        given.push_back(item("n" + std::to_string(i)));
    }
    given.insert(given.begin() + 7, item("q1")); // queued before: refused wherever it comes
    given.push_back(item("q0"));
    PlayQueue whole = queueOf("", std::nullopt);
    whole.append({item("q0"), item("q1")});
    PlayQueue pieces = whole;

    const auto start = whole.append(given);
    std::optional<int> firstPiece;
    // Pieces of six split the 42 given items into seven appends. "q1" falls into the second piece
    // and "q0" into the last, so refusals happen both in the middle of the run and at its end.
    for (size_t at = 0; at < given.size(); at += 6) {
        const std::vector<MediaItem> piece(given.begin() + static_cast<std::ptrdiff_t>(at),
                                           given.begin() +
                                               static_cast<std::ptrdiff_t>(std::min(at + 6, given.size())));
        const auto position = pieces.append(piece);
        if (!firstPiece) {
            firstPiece = position;
        }
    }
    // The two items queued beforehand hold 0 and 1, so the first new one lands at 2, whether it
    // arrives with the whole list or with the first piece.
    EXPECT_EQ(start, 2);
    EXPECT_EQ(firstPiece, start);
    EXPECT_EQ(pieces, whole);
    ASSERT_EQ(whole.count(), 42);
    std::vector<std::string> ids;
    for (const MediaItem& queued : whole.items()) {
        ids.push_back(queued.id());
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size()) << "no id twice";
    EXPECT_EQ(names(whole).substr(0, 6), "q0q1n0");
}

// Every other change of the items is seen by the next append: an id taken out can come back, and
// the position given for an already queued item is where it is now.
TEST(PlayQueue, AppendSeesEveryEarlierChange) {
    struct Case {
        const char* name;
        std::function<void(PlayQueue&)> change;
        std::string after; // the queue after the change and appending "d" then "a"
        std::optional<int> positionOfA;
    };
    const std::vector<Case> cases = {
        {"remove", [](PlayQueue& q) { q.remove(0); }, "bcda", 3},
        {"move", [](PlayQueue& q) { q.move(0, 3); }, "bcad", 2},
        {"insert", [](PlayQueue& q) { q.insert({item("a")}, 3); }, "bcad", 2},
        {"reverse", [](PlayQueue& q) { q.reverse(); }, "cbad", 2},
        {"sort",
         [](PlayQueue& q) {
             q.sort([](const MediaItem& l, const MediaItem& r) { return l.title > r.title; });
         },
         "cbad", 2},
        {"replace", [](PlayQueue& q) { q.replace(items("xa"), 0); }, "xad", 1},
        {"scramble", [](PlayQueue& q) { q.scramble(7); }, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayQueue queue = queueOf("", std::nullopt);
        queue.append(items("abc")); // builds the id index
        c.change(queue);
        queue.append({item("d")});
        // After "remove" this adds "a" again, at index 3. In the other cases it is still queued,
        // so nothing is added and its present position comes back: after the move, "bca" plus "d"
        // puts it at 2. A stale index would still answer 0.
        const auto positionOfA = queue.append({item("a")});
        if (c.after.empty()) { // scrambled: only the rules, not the order
            EXPECT_EQ(queue.count(), 4);
            ASSERT_TRUE(positionOfA);
            EXPECT_EQ(queue.items()[static_cast<size_t>(*positionOfA)].title, "a");
            continue;
        }
        EXPECT_EQ(names(queue), c.after);
        EXPECT_EQ(positionOfA, c.positionOfA);
    }
}

// What is derived from all items (the generated-cover styles) is kept until the revision moves:
// every change of the items must move it, and nothing else may.
// Records read in the background come back into the queue in one pass: an item edited since its
// record was taken keeps the edit, an item no longer queued is not brought back.
TEST(PlayQueue, ExchangeTakesTheReadRecordsOfTheItemsUnchangedSinceTheyWereTaken) {
    PlayQueue queue = queueOf("abc", 1);
    MediaItem editedB = item("b");
    editedB.title = "edited";
    queue.update(editedB);
    // A copy of the named item with its duration filled in, as a background reader would hand it
    // back.
    auto read = [](const std::string& name, double seconds) {
        MediaItem record = item(name);
        record.duration = seconds;
        return record;
    };
    // Each pair holds the record as it was taken and the record as read. "a" and "c" still match
    // what was taken and are replaced, hence 2. The queued "b" no longer equals its taken record,
    // and "z" is not in the queue.
    EXPECT_EQ(queue.exchange({{item("a"), read("a", 10)}, {item("b"), read("b", 20)}, {item("z"), read("z", 30)},
                              {item("c"), read("c", 40)}}),
              2u);
    EXPECT_EQ(queue.items()[0].duration, std::optional<double>(10));
    EXPECT_EQ(queue.items()[1], editedB);
    EXPECT_EQ(queue.items()[2].duration, std::optional<double>(40));
    EXPECT_EQ(queue.count(), 3);
    EXPECT_EQ(queue.currentIndex(), std::optional<int>(1));
}

TEST(PlayQueue, ItemsRevisionMovesWithEveryChangeOfTheItemsOnly) {
    struct Case {
        const char* name;
        std::function<void(PlayQueue&)> change;
        bool changesItems;
    };
    MediaItem retitled = item("b");
    retitled.title = "B again";
    const std::vector<Case> cases = {
        {"replace", [](PlayQueue& q) { q.replace(items("xy"), 0); }, true},
        {"append new", [](PlayQueue& q) { q.append(items("d")); }, true},
        {"append queued only", [](PlayQueue& q) { q.append(items("b")); }, false},
        {"insert", [](PlayQueue& q) { q.insert(items("e"), 1); }, true},
        {"remove", [](PlayQueue& q) { q.remove(2); }, true},
        {"move", [](PlayQueue& q) { q.move(0, 3); }, true},
        {"sort", [](PlayQueue& q) { q.sort([](const MediaItem& a, const MediaItem& b) { return a.title > b.title; }); }, true},
        {"reverse", [](PlayQueue& q) { q.reverse(); }, true},
        {"scramble", [](PlayQueue& q) { q.scramble(7); }, true},
        {"update", [&](PlayQueue& q) { q.update(retitled); }, true},
        {"update of an unqueued item", [](PlayQueue& q) { q.update(item("z")); }, false},
        {"exchange", [&](PlayQueue& q) { q.exchange({{item("b"), retitled}}); }, true},
        {"exchange of a record changed meanwhile", [&](PlayQueue& q) { q.exchange({{retitled, item("b")}}); }, false},
        {"assigned another queue", [](PlayQueue& q) { q = queueOf("abc", 0); }, true},
        {"select", [](PlayQueue& q) { q.select(2); }, false},
        {"repeat", [](PlayQueue& q) { q.setRepeatMode(RepeatMode::one); }, false},
        {"shuffle", [](PlayQueue& q) { q.setShuffle(true); }, false},
    };
    for (const Case& c : cases) {
        PlayQueue queue = queueOf("abc", 1);
        // Only a difference from this value is checked, never its size. The assigned queue holds
        // the same three items and still has to show another revision, so a counter that starts
        // afresh in each queue and is copied along would not pass.
        const uint64_t before = queue.itemsRevision();
        c.change(queue);
        EXPECT_EQ(queue.itemsRevision() != before, c.changesItems) << c.name;
    }
}
