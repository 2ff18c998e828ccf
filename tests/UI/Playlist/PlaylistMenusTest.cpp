// The playlist panel's menus against the controller harness: their entries in the states that change
// them, and the row commands finding their item by path when they run (after the list changed
// under the open menu).
#include "Menus/MenuCatalog.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Dividers become "—", so one comparison checks the entries, their order and their grouping.
std::vector<std::string> titles(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> all;
    for (const MenuNode& node : nodes) {
        all.push_back(node.kind == MenuNode::Kind::divider ? "—" : node.title);
    }
    return all;
}

// Searches one level only; entries of a submenu need a second call on the parent's children. The
// result refers into the given vector, which must outlive it; a temporary menu lasts just to the
// end of its full expression. A missing title records a failure and yields a shared empty node, so
// the caller can carry on.
const MenuNode& find(const std::vector<MenuNode>& nodes, const std::string& title) {
    for (const MenuNode& node : nodes) {
        if (node.title == title) {
            return node;
        }
    }
    ADD_FAILURE() << "no node \"" << title << "\"";
    static const MenuNode none;
    return none;
}

// Runs the action without looking at the enabled flag, so a test can run a command whose entry is
// greyed out. A missing action ends only this helper, not the test that called it.
void fire(const std::vector<MenuNode>& nodes, const std::string& title) {
    const MenuNode& node = find(nodes, title);
    ASSERT_TRUE(node.action) << title;
    node.action();
}

// Each test starts with five queue items, rows 0 to 4: four audio files and one video at the end.
// That order matters, as the tests below count on these rows.
class PlaylistMenus : public ::testing::Test {
protected:
    Harness h;
    std::vector<Url> files;

    void SetUp() override {
        h.make();
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mkv"}) {
            files.push_back(h.file(name));
        }
        openAndWait(*h.controller, files, false);
    }
    PlayerController& c() { return *h.controller; }
    // The row is not checked, so it must lie between 0 and the queue's count minus one.
    std::string at(int row) { return c().queue().items()[static_cast<size_t>(row)].url.lastPathComponent(); }
};

} // namespace

// Rows at both ends show which moves are refused: the first can't go up, the last can't go further
// down.
TEST_F(PlaylistMenus, AQueueRowOffersItsEntriesWithTheMovesItsPlaceAllows) {
    const std::vector<MenuNode> first = MenuCatalog::playlistRow(c(), 0);
    EXPECT_EQ(titles(first), (std::vector<std::string>{"添加歌曲…", "添加文件夹…", "—", "播放", "下一首播放", "属性",
                                                        "编辑标签与封面…", "观赏封面", "—", "加入歌单", "移动",
                                                        "在文件管理器中显示", "—", "从列表移除"}));
    const MenuNode& moves = find(first, "移动");
    EXPECT_TRUE(moves.enabled);
    EXPECT_FALSE(find(moves.children, "上移").enabled);
    EXPECT_FALSE(find(moves.children, "移到最前").enabled);
    EXPECT_TRUE(find(moves.children, "下移").enabled);
    EXPECT_FALSE(find(first, "下一首播放").enabled) << "nothing is current";
    // A video row: no cover viewing, no tag editing.
    const std::vector<MenuNode> video = MenuCatalog::playlistRow(c(), 4);
    const std::vector<std::string> videoTitles = titles(video);
    EXPECT_EQ(std::count(videoTitles.begin(), videoTitles.end(), "观赏封面"), 0);
    // Tag editing stays in a video's menu but is disabled, unlike cover viewing, which is left
    // out. find() would fail the test if the entry were gone.
    EXPECT_FALSE(find(video, "编辑标签与封面…").enabled);
    EXPECT_FALSE(find(find(video, "移动").children, "移到最后").enabled);
    // Five items end at row 4, so row 5 is the first one past the end and gets no menu at all.
    EXPECT_TRUE(MenuCatalog::playlistRow(c(), 5).empty());
}

// Menus are kept as values while the queue changes, to show that a command follows its item and
// not the row number it was built with.
TEST_F(PlaylistMenus, RowCommandsActOnTheItemTheMenuWasOpenedFor) {
    // "下移" on row 2 of five puts it at index 3.
    fire(find(MenuCatalog::playlistRow(c(), 2), "移动").children, "下移");
    // From a b c d e, moving c down gives a b d c e.
    EXPECT_EQ(at(3), "c.mp3");
    // A menu opened on "a.mp3" (row 0); the queue changes before a command is chosen.
    const std::vector<MenuNode> menu = MenuCatalog::playlistRow(c(), 0);
    // The target 5 is the gap after the last item, counted before a.mp3 is taken out: a b d c e
    // becomes b d c e a.
    c().queueing()->move({0}, 5);
    // This menu was built when a.mp3 was on top. The move still works because the action finds the
    // item's present place, 4, and takes it to 3: b d c a e.
    fire(find(menu, "移动").children, "上移");
    EXPECT_EQ(at(3), "a.mp3") << "a.mp3 stood at 4 and moved up one";
    fire(menu, "播放");
    ASSERT_NE(c().current(), nullptr);
    EXPECT_EQ(c().current()->url.lastPathComponent(), "a.mp3");
    fire(menu, "从列表移除");
    EXPECT_EQ(c().queue().count(), 4);
    EXPECT_EQ(c().hud()->text().toStdString(), "已移除");
    // Once gone, its commands do nothing.
    fire(menu, "从列表移除");
    EXPECT_EQ(c().queue().count(), 4);
}

// Covers the menus of a playlist made from the queue, then runs row commands on it after its order
// has changed.
TEST_F(PlaylistMenus, AShownUserPlaylistHasItsOwnBackgroundAndRowMenus) {
    EXPECT_EQ(titles(MenuCatalog::playlistBlank(c())).back(), "用当前列表新建歌单");
    const QString id = c().library()->createPlaylistFromQueue();
    c().library()->cancelRenamePlaylist();
    // No call to viewPlaylist is needed here: creating the playlist already shows it, which is why
    // the background menu now differs from the one checked above.
    const std::vector<MenuNode> blank = MenuCatalog::playlistBlank(c());
    EXPECT_EQ(titles(blank), (std::vector<std::string>{"添加歌曲…", "添加文件夹…", "—", "播放这个歌单", "重命名",
                                                        "删除歌单…", "—", "回到当前列表（Esc）"}));
    EXPECT_TRUE(find(blank, "播放这个歌单").enabled);
    // Row 3 is d.mp3, as the new playlist holds the queue's items in order: a b c d e.
    const std::vector<MenuNode> row = MenuCatalog::userPlaylistRow(c(), id.toStdString(), 3);
    EXPECT_EQ(row.size(), 10u);
    // The row's item moves up although the playlist changed before the command ran.
    c().library()->movePlaylistRow(0, 5, id);
    // The move before this made the playlist b c d e a, with d.mp3 at index 2; moving it up gives
    // b d c e a, so it is expected at index 1. Going by the old row 3 would have moved e.mkv
    // instead.
    fire(find(row, "移动").children, "上移");
    const auto list = c().library()->library().list(id.toStdString());
    // Stops the test before the lookup result is dereferenced, in case the playlist is not found.
    ASSERT_TRUE(list);
    EXPECT_EQ(list->items[1].url.lastPathComponent(), "d.mp3");
    fire(row, "从这首开始播放歌单");
    ASSERT_NE(c().current(), nullptr);
    EXPECT_EQ(c().current()->url.lastPathComponent(), "d.mp3");
    // "删除歌单…" only asks.
    fire(blank, "删除歌单…");
    // The command only records which playlist the question is about; the next check shows that the
    // playlist still exists.
    EXPECT_EQ(c().library()->asksDeletePlaylist(), std::optional<std::string>(id.toStdString()));
    EXPECT_TRUE(c().library()->library().list(id.toStdString()).has_value());
    // An unknown playlist id gives an empty menu, like a row past the end of the queue.
    EXPECT_TRUE(MenuCatalog::userPlaylistRow(c(), "nope", 0).empty());
}

// The header menu depends on what is shown and how many items the queue has, so it is built anew
// after each change.
TEST_F(PlaylistMenus, TheHeadersEllipsisMenuLeavesOutWhatTheHeaderHasItsOwnButtonsFor) {
    // The queue: the menu bar's playlist menu from "定位当前曲目" on, with its sort submenu.
    std::vector<MenuNode> menu = MenuCatalog::playlistHeader(c());
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"定位当前曲目", "排序", "—", "移除当前曲目", "清空播放列表"}));
    const MenuNode& sort = find(menu, "排序");
    EXPECT_TRUE(sort.enabled);
    EXPECT_EQ(titles(sort.children), (std::vector<std::string>{"按标题", "按艺人", "按专辑与曲序", "按文件名", "按时长",
                                                                "倒序", "随机打乱"}));
    // Makes b.mp3 current at index 1, so the sort below has a current item to keep track of.
    c().transport()->play(1, std::nullopt);
    fire(find(MenuCatalog::playlistHeader(c()), "排序").children, "倒序");
    EXPECT_EQ(at(0), "e.mkv");
    EXPECT_EQ(at(4), "a.mp3");
    ASSERT_NE(c().current(), nullptr);
    EXPECT_EQ(c().current()->url.lastPathComponent(), "b.mp3") << "the same item stays current";
    // Reversing five items takes index 1 to 4 - 1 = 3; the current index has to follow the item.
    EXPECT_EQ(c().queue().currentIndex(), std::optional<int>(3));
    EXPECT_EQ(c().hud()->text().toStdString(), "倒序");

    // A shown user playlist: its own commands, from "播放这个歌单" on.
    const QString id = c().library()->createPlaylistFromQueue();
    c().library()->cancelRenamePlaylist();
    c().library()->viewPlaylist(id);
    EXPECT_EQ(titles(MenuCatalog::playlistHeader(c())),
              (std::vector<std::string>{"播放这个歌单", "重命名", "删除歌单…", "—", "回到当前列表（Esc）"}));

    // One item left: nothing to sort.
    c().library()->viewPlaylist(QString());
    // Takes items off the end until one is left, reading the last id afresh on each pass. The loop
    // relies on removeItem having shortened the queue by the time it returns.
    while (c().queue().count() > 1) {
        c().queueing()->removeItem(QString::fromStdString(c().queue().items().back().id()));
    }
    // The entry stays in the menu but is disabled, where the same entry was enabled with five
    // items.
    EXPECT_FALSE(find(MenuCatalog::playlistHeader(c()), "排序").enabled);
}
