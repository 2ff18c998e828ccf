// The queue model: each edit changes the queue it owns and is announced by the rule it states.
#include "Player/Queue/QueueModel.h"
#include "Support/QueueNames.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Items built here from one name share an id, which the append tests rely on when they compare
// firstAddedId with song("b.mp3").id(). The path is only a name, so no file has to exist under
// /music.
MediaItem song(const std::string& name) {
    return MediaItem(Url::fromFilePath("/music/" + name));
}

std::vector<MediaItem> songs(const std::vector<std::string>& names) {
    std::vector<MediaItem> items;
    for (const auto& name : names) {
        items.push_back(song(name));
    }
    return items;
}

} // namespace

TEST(QueueModel, ReplaceRestoreAndInsertAreAlwaysAnnounced) {
    QueueModel model;
    QSignalSpy changes(&model, &QueueModel::changed);
    model.replace(songs({"a.mp3", "b.mp3"}), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(model.queue().currentIndex(), std::optional<int>(1));
    // The start index 0 names no row in an empty list. The call still empties the queue and is
    // announced like any other replace.
    model.replace({}, 0);
    EXPECT_EQ(changes.count(), 2) << "emptied";

    PlayQueue restored;
    restored.replace(songs({"x.mp3"}), 0);
    model.restore(restored);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.queue(), restored);

    // The first insert puts y.mp3 into gap 0, ahead of x.mp3. The second finds it already there:
    // it adds no second copy and returns the same row, yet it is announced, so the count goes from
    // 3 to 5.
    EXPECT_EQ(model.insert(songs({"y.mp3"}), 0), std::optional<int>(0));
    EXPECT_EQ(model.insert(songs({"y.mp3"}), 0), std::optional<int>(0));
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"y.mp3", "x.mp3"}));
    EXPECT_EQ(changes.count(), 5) << "an insert where the items were already is announced too";
}

TEST(QueueModel, AnAppendIsAnnouncedWhenAnItemWasNewAndSaysWhatItAdded) {
    QueueModel model;
    model.replace(songs({"a.mp3"}), 0);
    // The spy counts from its construction, so the replace that fills the queue stays out of the
    // numbers below.
    QSignalSpy changes(&model, &QueueModel::changed);
    const QueueModel::Appended none = model.append(songs({"a.mp3"}));
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(none.position, std::optional<int>(0)) << "the first given item's row";
    EXPECT_EQ(none.added, 0u);
    EXPECT_FALSE(none.firstAddedId);

    // position is the row of the first item added, and falls back to the first given item's row
    // only when nothing was new. Here a.mp3 is skipped, b.mp3 lands in row 1 and c.mp3 in row 2:
    // position 1, two added, one announcement for both.
    const QueueModel::Appended some = model.append(songs({"a.mp3", "b.mp3", "c.mp3"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(some.position, std::optional<int>(1));
    EXPECT_EQ(some.added, 2u);
    EXPECT_EQ(some.firstAddedId, std::optional<std::string>(song("b.mp3").id()));
}

TEST(QueueModel, WhatAnAppendSaysIsTakenBeforeItsFollowersEditTheQueue) {
    QueueModel model;
    model.replace(songs({"a.mp3"}), 0);
    // The slot runs inside append, before it returns, and edits the same queue. remove announces
    // as well and so calls the slot again; by then two items are left, and the count check ends
    // the recursion.
    QObject::connect(&model, &QueueModel::changed, [&] {
        if (model.queue().count() == 3) {
            model.remove(0);
        }
    });
    // One item plus two makes three, so the slot drops a.mp3 before append returns. The result
    // must still describe the append itself: two added, b.mp3 first.
    const QueueModel::Appended appended = model.append(songs({"b.mp3", "c.mp3"}));
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"b.mp3", "c.mp3"}));
    EXPECT_EQ(appended.added, 2u);
    EXPECT_EQ(appended.firstAddedId, std::optional<std::string>(song("b.mp3").id()));
}

TEST(QueueModel, RemoveAndMoveAreAnnouncedOnlyWhenTheQueueChanged) {
    QueueModel model;
    model.replace(songs({"a.mp3", "b.mp3", "c.mp3"}), 0);
    QSignalSpy changes(&model, &QueueModel::changed);
    // With three rows, 3 is the first row past the end.
    EXPECT_FALSE(model.remove(3));
    EXPECT_FALSE(model.remove(-1));
    model.move(1, 1);
    model.move(1, 2); // the gap right behind the item: where it is
    // A gap beyond the end is refused, not clamped: clamping 9 to 3 would send a.mp3 to the end
    // and announce a change.
    model.move(0, 9);
    EXPECT_EQ(changes.count(), 0);

    // The target is a gap counted before the item is taken out. Gap 3 lies behind the last of
    // three rows, so a.mp3 ends in row 2.
    model.move(0, 3);
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"b.mp3", "c.mp3", "a.mp3"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(model.remove(0));
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"c.mp3", "a.mp3"}));
    EXPECT_EQ(changes.count(), 2);
}

TEST(QueueModel, MoveAfterCurrentRunsForAnyOtherRowAndIsAnnouncedEachTime) {
    QueueModel model;
    model.replace(songs({"a.mp3", "b.mp3", "c.mp3", "d.mp3"}), 1);
    QSignalSpy changes(&model, &QueueModel::changed);
    EXPECT_FALSE(model.moveAfterCurrent(1)) << "the current row";
    EXPECT_FALSE(model.moveAfterCurrent(4));
    EXPECT_FALSE(model.moveAfterCurrent(-1));
    EXPECT_EQ(changes.count(), 0);

    // The current item is b.mp3 in row 1, so d.mp3 moves from row 3 to row 2 and c.mp3 slides to
    // row 3.
    EXPECT_TRUE(model.moveAfterCurrent(3));
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"a.mp3", "b.mp3", "d.mp3", "c.mp3"}));
    // Unlike move, this call returns true and is announced even when the order stays as it was.
    EXPECT_TRUE(model.moveAfterCurrent(2)) << "already next";
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"a.mp3", "b.mp3", "d.mp3", "c.mp3"}));
    EXPECT_EQ(changes.count(), 2);

    QueueModel empty;
    EXPECT_FALSE(empty.moveAfterCurrent(0)) << "no current item";
}

TEST(QueueModel, OrderingsKeepTheCurrentItemAndAreAnnounced) {
    QueueModel model;
    model.replace(songs({"b.mp3", "c.mp3", "a.mp3"}), 0);
    QSignalSpy changes(&model, &QueueModel::changed);
    model.sort(QueueSortKey::filename);
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"a.mp3", "b.mp3", "c.mp3"}));
    model.reverse();
    EXPECT_EQ(names(model.queue()), (std::vector<std::string>{"c.mp3", "b.mp3", "a.mp3"}));
    // The order that scramble gives is not checked, only that it is announced and that b.mp3,
    // current since the replace, is still current after all three orderings.
    model.scramble(7);
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.queue().current()->url.lastPathComponent(), "b.mp3");
}

TEST(QueueModel, SelectIsAnnouncedEvenForTheCurrentRowButNotOutsideTheQueue) {
    QueueModel model;
    model.replace(songs({"a.mp3", "b.mp3"}), 0);
    QSignalSpy changes(&model, &QueueModel::changed);
    model.select(1);
    model.select(1);
    EXPECT_EQ(changes.count(), 2);
    // Two rows are queued, so 2 and -1 both lie outside. Neither moves the selection from row 1.
    model.select(2);
    model.select(-1);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model.queue().currentIndex(), std::optional<int>(1));
}

TEST(QueueModel, UpdateRepeatAndShuffleAreAnnouncedWhenTheyChangeSomething) {
    QueueModel model;
    model.replace(songs({"a.mp3"}), 0);
    QSignalSpy changes(&model, &QueueModel::changed);
    // This is a copy, so the title set further down reaches the queue only through update.
    MediaItem item = model.queue().items()[0];
    model.update(item);
    // An item that is not queued is neither added nor announced.
    model.update(song("elsewhere.mp3"));
    model.setRepeatMode(model.queue().repeatMode());
    model.setShuffle(model.queue().shuffle());
    EXPECT_EQ(changes.count(), 0);

    item.title = "A";
    // The row is found although the title differs, so the title plays no part in matching an item
    // to its row.
    model.update(item);
    EXPECT_EQ(model.queue().items()[0].title, "A");
    model.setRepeatMode(RepeatMode::one);
    // Flipping the present value makes this a change whatever the default is.
    model.setShuffle(!model.queue().shuffle());
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.queue().repeatMode(), RepeatMode::one);
}
