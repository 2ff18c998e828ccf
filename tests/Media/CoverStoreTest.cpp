// Tests of the in-memory cover store and the rendering gate.
#include "Media/CoverStore.h"
#include "Media/ArtGate.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace quarl;

namespace {

// A cover whose four images are one picture of w × h: it costs 4 × w × h.
CoverArt plain(int w, int h = 1) {
    QImage image(w, h, QImage::Format_RGBA8888);
    image.fill(Qt::red);
    CoverArt art;
    art.image = art.thumbnail = art.frosted = art.backdrop = image;
    art.origin = "file";
    return art;
}

} // namespace

TEST(CoverStore, CostCountsDistinctImages) {
    EXPECT_EQ(CoverStore::cost(plain(10, 10)), 400);
    CoverArt art = plain(1000, 800);
    art.frosted = QImage(3840, 3072, QImage::Format_RGBA8888);
    art.backdrop = QImage(3840, 3072, QImage::Format_RGBA8888);
    EXPECT_EQ(CoverStore::cost(art), 97'571'840);
    // A backdrop that is the frosted image is counted once; a thumbnail equal to frosted twice.
    art.backdrop = art.frosted;
    EXPECT_EQ(CoverStore::cost(art), 4 * 1000 * 800 + 4 * 3840 * 3072);
    art.thumbnail = art.frosted;
    EXPECT_EQ(CoverStore::cost(art), 4 * 1000 * 800 + 2 * 4 * 3840 * 3072);
}

TEST(CoverStore, BudgetIsAShareOfPhysicalMemoryUpToTheCeiling) {
    struct Case {
        int64_t physical, budget;
    };
    for (const Case& c : {Case{16LL << 30, 128LL << 20}, Case{24LL << 30, 192LL << 20}, Case{4LL << 30, 64LL << 20},
                          Case{1024LL << 30, 3'000'000'000}, Case{0, 64LL << 20}, Case{-1, 64LL << 20}}) {
        EXPECT_EQ(CoverStore::budgetFor(c.physical), c.budget) << c.physical;
    }
    EXPECT_GT(CoverStore::defaultBudget(), 0);
    EXPECT_LE(CoverStore::defaultBudget(), CoverStore::maximumBudget);
}

TEST(CoverStore, ReplaceReadAndTicks) {
    CoverStore store;
    EXPECT_EQ(store.budget(), CoverStore::defaultBudget());
    store.store(plain(10), "a");
    EXPECT_EQ(store.bytes(), 40);
    EXPECT_EQ(store.tick(), 1u);
    store.store(plain(25), "a");
    EXPECT_EQ(store.bytes(), 100);
    EXPECT_EQ(store.tick(), 2u);
    EXPECT_TRUE(store.art("a"));
    EXPECT_EQ(store.tick(), 3u);
    EXPECT_FALSE(store.art("missing"));
    EXPECT_EQ(store.tick(), 3u);
    store.remove("a");
    EXPECT_EQ(store.bytes(), 0);
    EXPECT_EQ(store.count(), 0u);
}

TEST(CoverStore, EvictsLeastRecentlyUsedUnpinned) {
    CoverStore store(80); // two covers of 40 bytes
    store.store(plain(10), "A");
    store.store(plain(10), "B");
    ASSERT_TRUE(store.art("A"));
    store.store(plain(10), "C");
    EXPECT_FALSE(store.art("B"));
    EXPECT_EQ(store.evicted(), (std::set<std::string>{"B"}));
    EXPECT_EQ(store.bytes(), 80);
    store.store(plain(10), "B");
    EXPECT_EQ(store.evicted().count("B"), 0u);
    EXPECT_EQ(store.evicted(), (std::set<std::string>{"A"}));

    // Pinned keys are skipped even when used least recently.
    CoverStore pinned(80);
    pinned.store(plain(10), "A");
    pinned.store(plain(10), "B");
    pinned.setPinned({"A"});
    pinned.store(plain(10), "C");
    EXPECT_TRUE(pinned.art("A"));
    EXPECT_FALSE(pinned.art("B"));

    // The key just stored is never its own victim; with all else pinned the store stays over.
    CoverStore small(50);
    small.store(plain(10), "A");
    small.store(plain(10), "B");
    small.store(plain(100), "big");
    EXPECT_EQ(small.count(), 1u);
    EXPECT_EQ(small.bytes(), 400);
    EXPECT_EQ(small.evicted(), (std::set<std::string>{"A", "B"}));
    small.setPinned({"big"});
    small.store(plain(10), "D");
    EXPECT_EQ(small.count(), 2u);
    EXPECT_GT(small.bytes(), small.budget());

    // Removing a key that is only evicted clears the mark alone.
    const int64_t before = small.bytes();
    small.remove("A");
    EXPECT_EQ(small.evicted(), (std::set<std::string>{"B"}));
    EXPECT_EQ(small.bytes(), before);
}

TEST(CoverStore, MadeFromFindsAHolderOfThePictureWhileOneIsHeld) {
    CoverArt shared = plain(10);
    shared.pictureKey = "file/600/ab12";
    CoverArt other = plain(10);
    other.pictureKey = "file/600/cd34";
    CoverStore store(200); // five covers of 40 bytes

    EXPECT_EQ(store.madeFrom(""), nullptr);
    EXPECT_EQ(store.madeFrom(shared.pictureKey), nullptr);
    store.store(shared, "A");
    store.store(shared, "B");
    store.store(other, "C");
    store.store(plain(10), "D"); // made otherwise: no picture key
    ASSERT_NE(store.madeFrom(shared.pictureKey), nullptr);
    EXPECT_EQ(store.madeFrom(shared.pictureKey)->image.cacheKey(), shared.image.cacheKey());
    EXPECT_EQ(store.madeFrom(other.pictureKey)->image.cacheKey(), other.image.cacheKey());
    EXPECT_EQ(store.madeFrom(""), nullptr);

    // Each way a holder goes: removed, replaced by other art, evicted. The last one takes the key with it.
    store.remove("A");
    ASSERT_NE(store.madeFrom(shared.pictureKey), nullptr);
    store.store(other, "B");
    EXPECT_EQ(store.madeFrom(shared.pictureKey), nullptr);
    store.store(shared, "A");
    store.setPinned({"B", "C", "D"});
    store.store(plain(20), "E"); // 80 bytes more than fit: A, the only one unpinned, is evicted
    EXPECT_EQ(store.evicted(), (std::set<std::string>{"A"}));
    EXPECT_EQ(store.madeFrom(shared.pictureKey), nullptr);
    // C and B hold the other picture; with C gone, B still does.
    store.remove("C");
    ASSERT_NE(store.madeFrom(other.pictureKey), nullptr);
    EXPECT_EQ(store.madeFrom(other.pictureKey)->image.cacheKey(), other.image.cacheKey());
}

TEST(CoverArt, FadeID) {
    CoverArt art = plain(1);
    EXPECT_EQ(art.fadeID(), "file-0");
    art.origin = "online";
    EXPECT_EQ(art.fadeID(), "online-0");
    art.origin = "generated";
    art.style = DefaultCoverStyle::mesh;
    art.seedHash = 18446744073709551615ULL;
    EXPECT_EQ(art.fadeID(), "generated-mesh-18446744073709551615");
}

TEST(ArtGate, FourPermitsFirstInFirstOut) {
    ArtGate gate;
    std::vector<ArtGate::PermitHandle> held;
    std::vector<int> order;
    // Returns the oldest held permit (outside the vector, which the next waiter appends to).
    const auto giveBack = [&held] {
        ArtGate::PermitHandle permit = std::move(held.front());
        held.erase(held.begin());
        permit.reset();
    };
    for (int i = 0; i < 4; ++i) {
        gate.acquire([&, i](ArtGate::PermitHandle permit) {
            order.push_back(i);
            held.push_back(std::move(permit));
        });
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(gate.freePermits(), 0);
    for (int i = 4; i < 7; ++i) {
        gate.acquire([&, i](ArtGate::PermitHandle permit) {
            order.push_back(i);
            held.push_back(std::move(permit));
        });
    }
    EXPECT_EQ(gate.waiting(), 3u);
    EXPECT_EQ(order.size(), 4u);
    // A returned permit goes straight to the oldest waiter.
    giveBack();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(gate.freePermits(), 0);
    giveBack();
    giveBack();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    while (!held.empty()) {
        giveBack();
    }
    EXPECT_EQ(gate.freePermits(), 4);
    EXPECT_EQ(gate.waiting(), 0u);
}

TEST(ArtGate, AFailedRenderingReturnsItsPermit) {
    ArtGate gate(1);
    EXPECT_THROW(gate.acquire([](ArtGate::PermitHandle) { throw std::runtime_error("render failed"); }),
                 std::runtime_error);
    EXPECT_EQ(gate.freePermits(), 1);
    auto permit = gate.acquireBlocking();
    EXPECT_EQ(gate.freePermits(), 0);
    permit.reset();
    EXPECT_EQ(gate.freePermits(), 1);
}

// The cover the window waits for never queues behind the renderings in flight: it takes the kept
// permit when every ordinary one is out; a second one waits for that permit, ahead of nobody's
// turn; a hold stops the others but not it.
TEST(ArtGate, TheWaitedForCoverTakesTheKeptPermit) {
    ArtGate gate(2);
    std::vector<ArtGate::PermitHandle> ordinary;
    for (int i = 0; i < 2; ++i) {
        gate.acquire([&](ArtGate::PermitHandle permit) { ordinary.push_back(std::move(permit)); });
    }
    std::vector<std::string> started;
    std::map<std::string, ArtGate::PermitHandle> held;
    const auto ask = [&](const std::string& tag, bool waitedFor) {
        gate.acquire(
            [&, tag](ArtGate::PermitHandle permit) {
                started.push_back(tag);
                held[tag] = std::move(permit);
            },
            tag, waitedFor);
    };
    ask("background", false);
    ask("playing", true);
    EXPECT_EQ(started, (std::vector<std::string>{"playing"}));
    EXPECT_EQ(gate.freePermits(), 0);
    ask("next playing", true);
    EXPECT_EQ(gate.waiting(), 2u);
    // The kept permit goes to the next waited-for cover, not to the older background one.
    ArtGate::PermitHandle done = std::move(held["playing"]);
    held.erase("playing");
    done.reset();
    EXPECT_EQ(started, (std::vector<std::string>{"playing", "next playing"}));
    // An ordinary permit goes to the oldest waiter.
    ordinary.pop_back();
    EXPECT_EQ(started, (std::vector<std::string>{"playing", "next playing", "background"}));
    held.clear();
    ordinary.clear();
    EXPECT_EQ(gate.freePermits(), 2);
    EXPECT_EQ(gate.waiting(), 0u);

    // While the carousel holds the gate, the others wait; the waited-for cover does not.
    started.clear();
    {
        ArtGate::HoldHandle hold = gate.hold();
        ask("background", false);
        ask("playing", true);
        EXPECT_EQ(started, (std::vector<std::string>{"playing"}));
        EXPECT_EQ(gate.freePermits(), 2);
    }
    EXPECT_EQ(started, (std::vector<std::string>{"playing", "background"}));
    held.clear();
    EXPECT_EQ(gate.freePermits(), 2);
}
