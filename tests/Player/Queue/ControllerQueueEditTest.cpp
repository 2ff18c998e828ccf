// Queue edits: play next, insert at a row, the drop marker, remove current, clear, sort, locate,
// move, actions found by item identity, and the parallel loading of dropped items.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/QueueNames.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using namespace quarl;
using namespace quarl::testing;

namespace {

// With no current item this gives an empty string, so a failed comparison prints a readable
// mismatch instead of dereferencing an empty optional.
std::string currentName(const PlayerController& c) {
    return c.current() ? c.current()->url.lastPathComponent() : std::string();
}

// A queue of the named files, playing the given row.
PlayerController& queueOf(Harness& h, const std::vector<std::string>& files, int playing) {
    // The harness holds the controller, so the reference returned at the end is good only while
    // `h` lives.
    auto& c = h.make();
    std::vector<Url> urls;
    for (const auto& f : files) {
        urls.push_back(h.file(f));
    }
    openAndWait(c, urls, false);
    c.transport()->play(playing, 0.0);
    // Cleared last, so that the loads a test reads come from its own edit and not from this
    // opening and playing.
    h.engine->clearRecords();
    return c;
}

} // namespace

TEST(ControllerQueueEdit, PlayNextPutsTheItemRightAfterTheCurrentOne) {
    Harness h;
    auto& c = queueOf(h, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}, 2);
    // Taking a.mp3 out of row 0 shifts the current c.mp3 from row 2 to row 1, so the row after it
    // is 2, not 3.
    c.queueing()->playNext(0); // from before the current item
    EXPECT_EQ(names(c), (std::vector<std::string>{"b.mp3", "c.mp3", "a.mp3", "d.mp3"}));
    EXPECT_EQ(currentName(c), "c.mp3");
    EXPECT_TRUE(h.engine->loads.empty()) << "the current item keeps playing";
    EXPECT_EQ(c.hud()->message()->text, "下一首播放：a");
    // d.mp3 leaves from behind the current item, so c.mp3 stays at row 1 and d.mp3 lands at row 2,
    // pushing a.mp3 to row 3.
    c.queueing()->playNext(3); // from behind it
    EXPECT_EQ(names(c), (std::vector<std::string>{"b.mp3", "c.mp3", "d.mp3", "a.mp3"}));
    EXPECT_TRUE(h.engine->appended(h.path("d.mp3").string())) << "the look-ahead follows";

    // The current item itself, or a row outside the queue: nothing, not even a message.
    const auto hudBefore = c.hud()->message()->id;
    // Row 1 is c.mp3, the current item; row 9 lies past the four rows.
    c.queueing()->playNext(1);
    c.queueing()->playNext(9);
    EXPECT_EQ(c.hud()->message()->id, hudBefore);
}

TEST(ControllerQueueEdit, ActionsFindTheirRowByTheItemWhenTheyRun) {
    Harness h;
    auto& c = queueOf(h, {"a.mp3", "b.mp3", "c.mp3"}, 0);
    // A row menu opened on "c.mp3" at row 2; the queue changes before the action runs.
    const QString c3 = QString::fromStdString(c.queue().items()[2].id());
    // This pushes c.mp3 from row 2 to row 3 and puts b.mp3 at row 2, so an action that remembered
    // the row would act on b.mp3. The id was taken beforehand and still finds c.mp3.
    c.queueing()->insert({h.file("new.mp3")}, 0);
    c.queueing()->playNextItem(c3);
    EXPECT_EQ(names(c), (std::vector<std::string>{"new.mp3", "a.mp3", "c.mp3", "b.mp3"}));
    c.queueing()->removeItem(c3);
    EXPECT_EQ(names(c), (std::vector<std::string>{"new.mp3", "a.mp3", "b.mp3"}));
    // An item that has left the queue meanwhile: the action does nothing.
    c.queueing()->removeItem(c3);
    c.queueing()->playNextItem(c3);
    EXPECT_EQ(names(c), (std::vector<std::string>{"new.mp3", "a.mp3", "b.mp3"}));
    EXPECT_EQ(currentName(c), "a.mp3");
}

TEST(ControllerQueueEdit, InsertingAFolderIntoAnEmptyQueuePlaysItsFirstFile) {
    Harness h;
    auto& c = h.make();
    // Created with 10 before 2, and plain text order would also put "10" first, so the expected
    // order shows that numbers in names are compared by value.
    h.file("album/10.mp3");
    h.file("album/2.mp3");
    Url folder = Url::fromFilePath(h.path("album").string());
    c.queueing()->insert({folder}, 0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"2.mp3", "10.mp3"}));
    // Nothing was current before the insert, so it starts row 0 with a single load from 0 seconds.
    // The count is asserted because the next lines index into the list.
    ASSERT_EQ(h.engine->loads.size(), 1u);
    EXPECT_EQ(h.engine->loads[0].target, h.path("album/2.mp3").string());
    EXPECT_EQ(h.engine->loads[0].start, std::optional<double>(0.0));
    // The message counts the files found in the folder, not the one URL given, and shows row 0 as
    // position 1.
    EXPECT_EQ(c.hud()->message()->text, "已插入 2 项到第 1 位");
    EXPECT_EQ(c.history()->recent().front(), folder) << "the URLs as given";
}

TEST(ControllerQueueEdit, InsertingQueuedFilesMovesThemAndKeepsTheCurrentItem) {
    Harness h;
    auto& c = queueOf(h, {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}, 1);
    // d.mp3 is already queued at row 3, so it moves instead of appearing twice, while e.mp3 is
    // new. Together they take rows 1 and 2, and the current b.mp3 goes from row 1 to row 3. The
    // message counts both the moved and the new file.
    c.queueing()->insert({h.file("d.mp3"), h.file("e.mp3")}, 1);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a.mp3", "d.mp3", "e.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(currentName(c), "b.mp3");
    EXPECT_TRUE(h.engine->loads.empty());
    EXPECT_EQ(c.hud()->message()->text, "已插入 2 项到第 2 位");
    c.queueing()->insert({h.file("notes.txt")}, 0);
    EXPECT_EQ(c.hud()->message()->text, "没有可播放的文件");
    EXPECT_EQ(c.queue().count(), 5);
}

TEST(ControllerQueueEdit, TheDropMarkerMovesAtOnceAndHidesOnlyAfterAMoment) {
    Harness h;
    auto& c = h.make();
    QSignalSpy changes(c.queueing(), &QueueControl::dropInsertIndexChanged);
    c.queueing()->setDropInsert(3);
    // Clearing only schedules the hiding; the next call, with a new row, cancels it.
    c.queueing()->setDropInsert(std::nullopt);
    c.queueing()->setDropInsert(4);
    EXPECT_EQ(c.queueing()->dropInsertIndex(), std::optional<int>(4));
    EXPECT_EQ(changes.count(), 2) << "3, then 4, with no hidden state between";
    h.clock.advance(1.0);
    EXPECT_EQ(c.queueing()->dropInsertIndex(), std::optional<int>(4)) << "the cancelled clear never runs";
    // Setting the row already shown emits no change.
    c.queueing()->setDropInsert(4);
    EXPECT_EQ(changes.count(), 2);
    c.queueing()->setDropInsert(std::nullopt);
    // The hiding falls between 0.13 and 0.15 seconds after the clear: the marker still stands here
    // and is gone after the further 0.02.
    h.clock.advance(0.13);
    EXPECT_EQ(c.queueing()->dropInsertIndex(), std::optional<int>(4));
    h.clock.advance(0.02);
    EXPECT_EQ(c.queueing()->dropInsertIndex(), std::nullopt);
    EXPECT_EQ(c.queueing()->dropInsertRow(), -1);
}

TEST(ControllerQueueEdit, RemoveCurrentAndClearSayWhatTheyDid) {
    Harness h;
    auto& c = queueOf(h, {"a.mp3", "b.mp3"}, 0);
    c.queueing()->removeCurrent();
    EXPECT_EQ(names(c), (std::vector<std::string>{"b.mp3"}));
    EXPECT_EQ(c.hud()->message()->text, "已移除");
    EXPECT_EQ(c.hud()->message()->symbol, "minus.circle");
    c.queueing()->clearQueue(true);
    EXPECT_TRUE(c.queue().isEmpty());
    EXPECT_EQ(c.hud()->message()->text, "已清空播放列表");
    const auto id = c.hud()->message()->id;
    c.queueing()->removeCurrent();
    EXPECT_EQ(c.hud()->message()->id, id) << "no current item: nothing";
}

TEST(ControllerQueueEdit, SortingKeepsTheCurrentItemAndReportsTheKey) {
    Harness h;
    auto& c = queueOf(h, {"Track 10.mp3", "track 2.mp3", "Track 1.mp3"}, 1);
    // Letter case is ignored and numbers count by value: a plain byte comparison would put "track
    // 2.mp3" last, after "Track 10.mp3".
    c.queueing()->sortQueue(QueueControl::SortKey::title);
    EXPECT_EQ(names(c), (std::vector<std::string>{"Track 1.mp3", "track 2.mp3", "Track 10.mp3"}));
    EXPECT_EQ(currentName(c), "track 2.mp3");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    EXPECT_EQ(c.hud()->message()->text, "按标题");
    c.queueing()->sortQueue(QueueControl::SortKey::reverse);
    EXPECT_EQ(names(c), (std::vector<std::string>{"Track 10.mp3", "track 2.mp3", "Track 1.mp3"}));
    EXPECT_EQ(c.hud()->message()->text, "倒序");
    // A scramble promises no particular order, so only the count and the current item are checked.
    c.queueing()->sortQueue(QueueControl::SortKey::scramble);
    EXPECT_EQ(c.queue().count(), 3);
    EXPECT_EQ(currentName(c), "track 2.mp3");
    EXPECT_TRUE(h.engine->loads.empty()) << "sorting never restarts playback";

    Harness empty;
    auto& e = empty.make();
    e.queueing()->sortQueue(QueueControl::SortKey::album);
    EXPECT_EQ(e.hud()->message()->text, "按专辑与曲序") << "an empty queue still gets the message";
}

TEST(ControllerQueueEdit, LocatingSwitchesFromTheEqualizerAndRaisesTheToken) {
    Harness h;
    auto& c = queueOf(h, {"a.mp3", "b.mp3"}, 1);
    c.window()->setTab(MainTab::equalizer);
    c.queueing()->locateCurrent();
    EXPECT_EQ(c.window()->tab(), MainTab::playlist);
    EXPECT_EQ(c.queueing()->locateToken(), 1);
    EXPECT_EQ(c.hud()->message()->text, "定位到当前曲目");
    // Away from the equalizer, locating raises the token again and also aims the carousel at row
    // 1.
    c.window()->setTab(MainTab::nowPlaying);
    c.queueing()->locateCurrent();
    EXPECT_EQ(c.queueing()->locateToken(), 2);
    EXPECT_EQ(c.carousel()->physics().target(), 1) << "the carousel is steered to the current card";

    Harness none;
    auto& n = none.make();
    n.queueing()->locateCurrent();
    EXPECT_EQ(n.queueing()->locateToken(), 0);
}

TEST(ControllerQueueEdit, MovingOneRowClampsItsDestinationAndKeepsTheCurrentItem) {
    Harness h;
    auto& c = queueOf(h, {"a.mp3", "b.mp3", "c.mp3"}, 0);
    // Row 99 is clamped to the last row, 2, and the -5 below to row 0.
    c.queueing()->moveItem(0, 99);
    EXPECT_EQ(names(c), (std::vector<std::string>{"b.mp3", "c.mp3", "a.mp3"}));
    EXPECT_EQ(currentName(c), "a.mp3");
    c.queueing()->moveItem(2, -5);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    // Only the destination is clamped. A source row outside the queue does nothing; clamped to row
    // 2, it would have brought c.mp3 to the front.
    c.queueing()->moveItem(7, 0);
    EXPECT_EQ(names(c), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
}

TEST(ControllerQueueEdit, DroppedItemsArriveInTheirOrderWhateverOrderTheyLoadIn) {
    QObject receiver;
    std::promise<void> firstMayGo;
    std::shared_future<void> gate = firstMayGo.get_future().share();
    std::vector<std::thread> loaders;
    std::vector<QueueControl::URLProvider> providers;
    // The first provider waits until the second has delivered; the third is no file.
    providers.push_back([&loaders, gate](auto deliver) {
        loaders.emplace_back([gate, deliver] {
            gate.wait();
            deliver(Url::fromFilePath("/drop/first.mp3"));
        });
    });
    providers.push_back([&loaders, &firstMayGo](auto deliver) {
        loaders.emplace_back([&firstMayGo, deliver] {
            deliver(Url::fromFilePath("/drop/second.mp3"));
            // Opened only after the second URL is delivered, so a result built in order of arrival
            // would start with second.mp3.
            firstMayGo.set_value();
        });
    });
    // A web URL and an empty answer both count as delivered but are left out of the result, so
    // four providers yield two URLs.
    providers.push_back([](auto deliver) { deliver(Url::parse("https://example.invalid/x.mp3")); });
    providers.push_back([](auto deliver) { deliver(std::nullopt); });
    std::optional<std::vector<Url>> result;
    int calls = 0;
    // Renaming the receiver in the callback serves as the signal that the result has come; the spy
    // has to exist before loading starts.
    QSignalSpy done(&receiver, &QObject::objectNameChanged);
    QueueControl::loadFileURLs(providers, &receiver, [&](std::vector<Url> urls) {
        result = std::move(urls);
        ++calls;
        receiver.setObjectName("done");
    });
    // Waiting runs the event loop, which lets the callback reach this thread. The minute is only
    // an upper limit.
    ASSERT_TRUE(done.wait(60000));
    // The threads use the promise declared above by reference, and destroying an unjoined
    // std::thread ends the program.
    for (auto& t : loaders) {
        t.join();
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (std::vector<Url>{Url::fromFilePath("/drop/first.mp3"), Url::fromFilePath("/drop/second.mp3")}));
    EXPECT_EQ(calls, 1);

    // No providers: an empty list on the next turn of the event loop.
    QObject other;
    QSignalSpy empty(&other, &QObject::objectNameChanged);
    std::optional<std::vector<Url>> none;
    QueueControl::loadFileURLs({}, &other, [&](std::vector<Url> urls) {
        none = std::move(urls);
        other.setObjectName("done");
    });
    EXPECT_FALSE(none) << "not at once";
    ASSERT_TRUE(empty.wait(60000));
    // An empty list differs from an unset optional, so this also proves that the callback ran.
    EXPECT_EQ(none, std::vector<Url>{});
}
