// The queue concern built alone over its named dependencies (the queue model, a transport over the
// fake engine, the covers and the library): what it tells the others after an open, an insert and
// each edit, and that it leaves the rest of the way to whoever follows it.
#include "Player/ConcernParts.h"

#include "Player/Queue/QueueControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

// One `itemsArrived` as it was told.
struct Arrival {
    // These are the items passed with the signal, which need not be all the new ones: for 30 added
    // files only the first 24 come.
    std::vector<std::string> detailsFirst; // file names
    // The row to start playing; empty when the items were added without playing.
    std::optional<int> start;
    // Seconds to start from. Empty means the item's resume position, which differs from an
    // explicit 0.
    std::optional<double> from;
    bool steers = false;
};

// The order of the members matters, since C++ initialises them as declared: the transport and the
// library are built over `*covers`, and the queue control over all three. Declaring `queueing`
// earlier would dereference pointers that are not set yet.
struct Alone {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    std::unique_ptr<LibraryControl> library = parts.makeLibrary(*covers);
    QueueControl queueing{parts.queue, *transport,    *covers,       *library, parts.clock,
                          parts.hud,   &parts.engine, &parts.panels, false,    parts.tags};
    std::vector<Arrival> arrivals;
    std::vector<std::vector<std::string>> recent;
    std::vector<bool> edits; // `steers` of each rowsEdited

    // Connected without a receiver object, the lambdas run directly when a signal is emitted. The
    // records are therefore complete when a call returns, and the tests need no event loop. The
    // lambdas hold `this`, so the object must stay where it was built.
    Alone() {
        QObject::connect(&queueing, &QueueControl::itemsArrived,
                         [this](const std::vector<MediaItem>& items, std::optional<int> start,
                                std::optional<double> from, bool steers) {
                             Arrival arrival{{}, start, from, steers};
                             for (const MediaItem& item : items) {
                                 arrival.detailsFirst.push_back(
                                     std::filesystem::path(item.url.path()).filename());
                             }
                             arrivals.push_back(arrival);
                         });
        QObject::connect(&queueing, &QueueControl::recentOpened, [this](const std::vector<Url>& urls) {
            std::vector<std::string> names;
            for (const Url& url : urls) {
                names.push_back(std::filesystem::path(url.path()).filename());
            }
            recent.push_back(names);
        });
        QObject::connect(&queueing, &QueueControl::rowsEdited,
                         [this](bool steers) { edits.push_back(steers); });
    }
    std::vector<Url> files(const std::vector<std::string>& names) {
        std::vector<Url> urls;
        for (const std::string& name : names) {
            urls.push_back(parts.file(name));
        }
        return urls;
    }
    // Reads the rows from the shared model rather than from the control under test.
    std::vector<std::string> queued() const {
        std::vector<std::string> names;
        for (const MediaItem& item : parts.queue.queue().items()) {
            names.push_back(std::filesystem::path(item.url.path()).filename());
        }
        return names;
    }
};

} // namespace

TEST(QueueAlone, AnOpenTellsTheRecentListAndWhatShouldFollow) {
    Alone a;
    a.queueing.openListed(a.files({"a.flac", "b.flac", "notes.srt"}), true);
    // The subtitle file gets no row, since no video is playing.
    EXPECT_EQ(a.queued(), std::vector<std::string>({"a.flac", "b.flac"}));
    ASSERT_EQ(a.recent.size(), 1u);
    EXPECT_EQ(a.recent[0], std::vector<std::string>({"a.flac", "b.flac"})) << "subtitle files are not recent";
    ASSERT_EQ(a.arrivals.size(), 1u);
    EXPECT_EQ(a.arrivals[0].detailsFirst, std::vector<std::string>({"a.flac", "b.flac"}));
    // The start is a row number: the first new item stands at row 0 of a queue that was empty.
    EXPECT_EQ(a.arrivals[0].start, std::optional<int>(0));
    EXPECT_EQ(a.arrivals[0].from, std::nullopt) << "the first new item starts from its resume position";
    EXPECT_FALSE(a.arrivals[0].steers);
    EXPECT_TRUE(a.parts.engine.loads.empty()) << "playing is left to whoever settles the new items";

    // Added without playing: no start; only the first items have their details read at once.
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) {
        // Counting from 100 gives each name three digits, so sorting by text and by number agree:
        // m100 to m129.
        many.push_back("m" + std::to_string(100 + i) + ".flac");
    }
    a.queueing.openListed(a.files(many), false);
    ASSERT_EQ(a.arrivals.size(), 2u);
    EXPECT_EQ(a.arrivals[1].start, std::nullopt);
    // 24 of the 30 are passed on, and counting from m100 the 24th is m123.
    ASSERT_EQ(a.arrivals[1].detailsFirst.size(), 24u);
    EXPECT_EQ(a.arrivals[1].detailsFirst.front(), "m100.flac");
    EXPECT_EQ(a.arrivals[1].detailsFirst.back(), "m123.flac");
}

TEST(QueueAlone, AnInsertStartsOnlyInAnEmptyQueueAndOtherwiseSteersBack) {
    Alone a;
    // The queue is empty, so the insert starts its first item, from an explicit 0 and not from the
    // resume position as openListed does.
    a.queueing.insert(a.files({"a.flac"}), 0);
    ASSERT_EQ(a.arrivals.size(), 1u);
    EXPECT_EQ(a.arrivals[0].start, std::optional<int>(0));
    EXPECT_EQ(a.arrivals[0].from, std::optional<double>(0.0));
    EXPECT_FALSE(a.arrivals[0].steers);
    // The queue now has a row, so nothing starts. The two files go in before a.flac in the order
    // given, and the signal asks to steer back.
    a.queueing.insert(a.files({"b.flac", "c.flac"}), 0);
    ASSERT_EQ(a.arrivals.size(), 2u);
    EXPECT_EQ(a.arrivals[1].start, std::nullopt);
    EXPECT_TRUE(a.arrivals[1].steers);
    EXPECT_EQ(a.queued(), std::vector<std::string>({"b.flac", "c.flac", "a.flac"}));
    // Each insert reports its own files once, as a separate group.
    EXPECT_EQ(a.recent, std::vector<std::vector<std::string>>({{"a.flac"}, {"b.flac", "c.flac"}}));

    // Of a long insert only the first items have their details read at once.
    std::vector<std::string> many;
    for (int i = 0; i < 30; ++i) {
        many.push_back("m" + std::to_string(100 + i) + ".flac");
    }
    // Inserted at row 1 of three rows, yet the batch still begins with the first new file, not
    // with the first row of the queue.
    a.queueing.insert(a.files(many), 1);
    ASSERT_EQ(a.arrivals.size(), 3u);
    ASSERT_EQ(a.arrivals[2].detailsFirst.size(), 24u);
    EXPECT_EQ(a.arrivals[2].detailsFirst.front(), "m100.flac");
}

// Every edit of the rows tells the views that show a card per row, and whether to steer back.
TEST(QueueAlone, EachEditTellsTheRowsAndAsksForTheSave) {
    struct Case {
        const char* name;
        std::function<void(QueueControl&)> edit;
        std::vector<std::string> queued;
        bool steers;
    };
    // Each edit starts from a, b, c, d with row 0 current. remove(2) drops c; moveItem(3, 0)
    // brings d to the front; playNext(3) puts d directly after the current row, at row 1. The
    // edits that reorder rows ask to steer back, while the removal and the clearing do not.
    const std::vector<Case> cases = {
        {"remove", [](QueueControl& q) { q.remove(2); }, {"a.flac", "b.flac", "d.flac"}, false},
        {"move", [](QueueControl& q) { q.moveItem(3, 0); }, {"d.flac", "a.flac", "b.flac", "c.flac"}, true},
        {"play next", [](QueueControl& q) { q.playNext(3); }, {"a.flac", "d.flac", "b.flac", "c.flac"}, true},
        {"reverse",
         [](QueueControl& q) { q.sortQueue(QueueSortKey::reverse); },
         {"d.flac", "c.flac", "b.flac", "a.flac"},
         true},
        {"clear", [](QueueControl& q) { q.clearQueue(false); }, {}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Built anew for each case, so `edits` holds the signals of one edit only.
        Alone a;
        std::vector<MediaItem> items;
        for (const Url& url : a.files({"a.flac", "b.flac", "c.flac", "d.flac"})) {
            items.emplace_back(url);
        }
        // The rows are put straight into the model, past the queue control, so that only the edit
        // under test is recorded.
        a.parts.queue.replace(items, 0);
        QSignalSpy saves(&a.queueing, &QueueControl::saveRequested);
        test.edit(a.queueing);
        EXPECT_EQ(a.queued(), test.queued);
        // Comparing the whole list also checks that the signal came exactly once.
        EXPECT_EQ(a.edits, std::vector<bool>({test.steers}));
        EXPECT_EQ(saves.count(), 1);
    }
}

TEST(QueueAlone, LocatingAsksForTheCurrentItemInViewOnlyWithOne) {
    Alone a;
    QSignalSpy locating(&a.queueing, &QueueControl::locatingCurrent);
    // Without a current item the call does nothing: no signal, and the token stays at 0.
    a.queueing.locateCurrent();
    EXPECT_EQ(locating.count(), 0);
    EXPECT_EQ(a.queueing.locateToken(), 0);
    // Again set in the model, this time with row 0 current, which is the condition for locating.
    a.parts.queue.replace({MediaItem(a.parts.file("a.flac"))}, 0);
    a.queueing.locateCurrent();
    EXPECT_EQ(locating.count(), 1);
    // The token goes up by one together with the signal.
    EXPECT_EQ(a.queueing.locateToken(), 1);
}
