// The catalogue's menus against the controller harness: the empty-area, card, cover, mini,
// parameter-card and play-bar menus in the states that change their entries, and what their
// commands do.
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/CardTable.h"
#include "MenuTestSupport.h"
#include "Media/MediaDetails.h"
#include "Online/Services/AutoEqService.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/EQPreset.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThreadPool>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Has to match the text titles() yields for a divider node, since whole title lists are compared
// with it.
const std::string divider = "—";

// Gives the harness its fake window before make() runs. A test that wants a controller without a
// window port uses plain Harness.
struct MenuHarness : Harness {
    MenuHarness() { window = std::make_shared<FakeWindow>(); }
};

// Three queue items, the first one current and playing.
struct PlayingQueue {
    // c points at the controller h.make() returned, and files keeps the urls in queue order, so
    // files[0] is the item that was started.
    MenuHarness h;
    PlayerController* c = nullptr;
    std::vector<Url> files;

    // The default queue mixes two songs and a film, so card tests find the current song at 0,
    // another song at 1 and a video at 2. The list must not be empty, because files[0] is read
    // below.
    explicit PlayingQueue(std::vector<std::string> names = {"a.mp3", "b.mp3", "c.mkv"}) {
        c = &h.make();
        for (const std::string& name : names) {
            files.push_back(h.file(name));
        }
        openAndWait(*c, files, true);
        // Starting an item is not enough; the fake engine's fileLoaded report is sent by hand so
        // that the controller treats the first file as loaded.
        h.send(fileLoaded(files[0].path()));
    }
};

} // namespace

TEST(MenuCatalogBlank, PlainWindowHasTheFixedEntries) {
    MenuHarness h;
    auto& c = h.make();
    const auto menu = MenuCatalog::blank(c);
    // These eleven nodes are the fixed part of the menu. LeadingGroupsFollowTheLayerShown counts
    // on that number when it checks the groups that can come before them.
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"添加歌曲…", "添加文件夹…", divider, "打开网址…", "最近打开", divider,
                                        "迷你窗", "窗口置顶", "全屏", divider, "键盘快捷键"}));
    EXPECT_EQ(node(menu, "迷你窗").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "迷你窗").symbol, std::optional<std::string>("pip"));
    EXPECT_EQ(node(menu, "窗口置顶").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "全屏").symbol, std::optional<std::string>("arrow.up.left.and.arrow.down.right"));
    // Tests that the optional is empty, not that it holds false: this entry has no check mark at
    // all, unlike 迷你窗 and 窗口置顶 above, which carry an unchecked one.
    EXPECT_FALSE(node(menu, "键盘快捷键").checked);
    for (const MenuNode& n : menu) {
        EXPECT_FALSE(n.key) << n.title << ": no entry of this menu has a key";
    }

    // With an empty recent list: the greyed header, a divider and the greyed clear item.
    const MenuNode& recent = node(menu, "最近打开");
    // These two assertions stop the test before children 0 and 2 are read by index, which would be
    // out of range if the list had another shape.
    ASSERT_EQ(recent.kind, MenuNode::Kind::submenu);
    ASSERT_EQ(titles(recent.children), (std::vector<std::string>{"暂无记录", divider, "清除最近打开"}));
    EXPECT_EQ(recent.children[0].kind, MenuNode::Kind::header);
    EXPECT_FALSE(recent.children[0].enabled);
    EXPECT_FALSE(recent.children[2].enabled);
}

TEST(MenuCatalogBlank, LeadingGroupsFollowTheLayerShown) {
    // set brings the player into the state named by the case, and lead holds the nodes that state
    // puts before the fixed entries. An empty lead means the state adds nothing.
    struct Case {
        const char* name;
        std::function<void(MenuHarness&, PlayerController&)> set;
        std::vector<std::string> lead; // the nodes before "添加歌曲…"
    };
    // The three video cases separate the conditions for 返回卡片模式: it appears with the stage showing,
    // and is gone both after leaving the stage and when another tab is selected, although the same
    // film is still open. The last case fixes the order of two groups at once, the lifted card
    // before the mini window.
    const std::vector<Case> cases = {
        {"audio", [](MenuHarness& h, PlayerController& c) { openAndWait(c, {h.file("a.mp3")}, true); }, {}},
        {"lifted card",
         [](MenuHarness& h, PlayerController& c) {
             openAndWait(c, {h.file("a.mp3")}, true);
             c.window()->setLifted(true);
         },
         {"翻回封面", divider}},
        {"video on the stage",
         [](MenuHarness& h, PlayerController& c) { openAndWait(c, {h.file("v.mkv")}, true); },
         {"返回卡片模式", divider}},
        {"video after leaving the stage",
         [](MenuHarness& h, PlayerController& c) {
             openAndWait(c, {h.file("v.mkv")}, true);
             c.window()->exitVideoStage();
         },
         {}},
        {"video on another tab",
         [](MenuHarness& h, PlayerController& c) {
             openAndWait(c, {h.file("v.mkv")}, true);
             c.window()->selectTab(MainTab::playlist);
         },
         {}},
        {"mini window",
         [](MenuHarness& h, PlayerController& c) {
             openAndWait(c, {h.file("a.mp3")}, true);
             c.window()->togglePinnedMini();
         },
         {"退出迷你窗", divider}},
        {"lifted in the mini window",
         [](MenuHarness& h, PlayerController& c) {
             openAndWait(c, {h.file("a.mp3")}, true);
             c.window()->setLifted(true);
             c.window()->togglePinnedMini();
         },
         {"翻回封面", divider, "退出迷你窗", divider}},
    };
    for (const Case& k : cases) {
        MenuHarness h;
        auto& c = h.make();
        k.set(h, c);
        const auto all = titles(MenuCatalog::blank(c));
        // Eleven is the length of the fixed part, so the last case, with four leading nodes, must
        // give 15. The assertion also guards the iterator range below, which would run past the
        // end of a shorter menu.
        ASSERT_EQ(all.size(), k.lead.size() + 11) << k.name;
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(k.lead.size())),
                  k.lead)
            << k.name;
        // The first fixed entry has to follow directly after the leading groups, so no stray
        // divider can slip in between.
        EXPECT_EQ(all[k.lead.size()], "添加歌曲…") << k.name;
    }
}

TEST(MenuCatalogBlank, ChecksAndTitlesFollowMiniFloatingAndFullScreen) {
    MenuHarness h;
    auto& c = h.make();
    c.window()->toggleFloating();
    // Changes the fake window directly, without telling the controller. That the title still flips
    // shows that the menu asks the window port when there is one.
    h.window->fullScreen = true;
    auto menu = MenuCatalog::blank(c);
    EXPECT_EQ(node(menu, "窗口置顶").checked, std::optional<bool>(true));
    // Full screen is told by the title and not by a check mark, so the test looks for the new
    // title and also for the absence of the old one.
    EXPECT_TRUE(has(menu, "退出全屏"));
    EXPECT_FALSE(has(menu, "全屏"));
    EXPECT_EQ(node(menu, "退出全屏").symbol,
              std::optional<std::string>("arrow.down.right.and.arrow.up.left"));

    // Goes back to a normal window before the mini window is pinned, so the second half checks the
    // mini state alone.
    h.window->fullScreen = false;
    c.window()->togglePinnedMini();
    menu = MenuCatalog::blank(c);
    EXPECT_EQ(node(menu, "迷你窗").checked, std::optional<bool>(true));
    EXPECT_TRUE(has(menu, "全屏"));
}

TEST(MenuCatalogBlank, FullScreenWithoutAWindowReadsTheMirror) {
    Harness h; // no window port
    auto& c = h.make();
    // With no window to ask, the flag passed in here is what the menu can go by.
    c.window()->setWindowFullScreen(true);
    EXPECT_TRUE(has(MenuCatalog::blank(c), "退出全屏"));
}

// The application menu's 检查更新… reaches the application as its own request (the application
// hands it to the updater, which shows its window).
TEST(MenuCatalogApp, CheckForUpdatesAsksTheApplication) {
    MenuHarness h;
    auto& c = h.make();
    // The spy must exist before the command runs, as it counts only signals emitted after it was
    // connected.
    QSignalSpy requested(&c, &PlayerController::updateCheckRequested);
    fire(MenuCatalog::app(c), "检查更新…");
    EXPECT_EQ(requested.count(), 1);
}

TEST(MenuCatalogBlank, CommandsChangeTheControllersState) {
    MenuHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);

    // The menu is built anew for each command in this test, because titles depend on the state:
    // after 迷你窗 has run there is a 退出迷你窗 entry, which the next line looks for.
    fire(MenuCatalog::blank(c), "迷你窗");
    EXPECT_TRUE(c.window()->isPinnedMini());
    fire(MenuCatalog::blank(c), "退出迷你窗");
    EXPECT_FALSE(c.window()->isPinnedMini());

    fire(MenuCatalog::blank(c), "键盘快捷键");
    EXPECT_TRUE(c.window()->showShortcuts());
    fire(MenuCatalog::blank(c), "窗口置顶");
    EXPECT_TRUE(c.window()->isFloating());
    fire(MenuCatalog::blank(c), "全屏");
    // The fake window counts the requests to toggle full screen, so this shows that one click
    // reaches the port exactly once.
    EXPECT_EQ(h.window->fullScreenToggles, 1);

    // Keeps a menu that was built while the card was lifted and then lowers the card, as happens
    // when the state changes while a menu is open. The entry's action has to check the state when
    // it runs; a blind toggle would lift the card again here.
    c.window()->setLifted(true);
    const auto lifted = MenuCatalog::blank(c);
    c.window()->exitLift();
    c.window()->setLifted(false);
    fire(lifted, "翻回封面"); // no longer lifted when it runs: nothing happens
    EXPECT_FALSE(c.window()->isLifted());
    c.window()->setLifted(true);
    fire(MenuCatalog::blank(c), "翻回封面");
    EXPECT_FALSE(c.window()->isLifted());

    fire(MenuCatalog::blank(c), "添加文件夹…");
    // Stops before opens[0] is read if no panel was asked for. The folders flag tells the folder
    // request from the one for songs.
    ASSERT_EQ(h.panels->opens.size(), 1u);
    EXPECT_TRUE(h.panels->opens[0].folders);
    fire(MenuCatalog::blank(c), "打开网址…");
    EXPECT_EQ(h.panels->prompts.size(), 1u);
}

TEST(MenuCatalogBlank, VideoStageEntryLeavesTheStage) {
    MenuHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("v.mkv")}, true);
    // The stage must be open first, otherwise the entry would be missing and the check after it
    // would prove nothing.
    ASSERT_TRUE(c.window()->videoStageOpen());
    fire(MenuCatalog::blank(c), "返回卡片模式");
    EXPECT_FALSE(c.window()->videoStageOpen());
}

TEST(MenuCatalogRecent, EntriesAreNamedAndMarkedByKind) {
    MenuHarness h;
    auto& c = h.make();
    const Url song = h.file("song.mp3");
    const Url film = h.file("film.mkv");
    const Url list = h.file("list.m3u8");
    const Url plain = h.file("README");
    // The slash at the end makes this a folder url, and the entry's title is still plain albums
    // without it.
    const Url folder = Url::fromFilePath(h.path("albums").string() + "/");
    const Url stream = *Url::parse("https://radio.example/live/a.mp3");
    // One call notes all six, and the rows below expect them in the same order. README has no
    // extension and gets the folder symbol like a real folder, while the stream is titled with
    // host and path but without its scheme.
    c.history()->noteRecent({song, film, list, plain, folder, stream});

    const MenuNode recent = MenuCatalog::recentMenu(c);
    struct Row {
        std::string title, symbol;
    };
    const std::vector<Row> rows = {{"song.mp3", "music.note"},  {"film.mkv", "film"},
                                   {"list.m3u8", "music.note"}, {"README", "folder"},
                                   {"albums", "folder"},        {"radio.example/live/a.mp3", "globe"}};
    // The two extra nodes are the divider and 清除最近打开, which follow the recorded entries. Checking
    // the size first keeps the loop's indexing in range.
    ASSERT_EQ(recent.children.size(), rows.size() + 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(recent.children[i].title, rows[i].title) << i;
        EXPECT_EQ(recent.children[i].symbol, std::optional<std::string>(rows[i].symbol)) << rows[i].title;
    }
    EXPECT_EQ(recent.children[rows.size()].kind, MenuNode::Kind::divider);
    EXPECT_TRUE(recent.children.back().enabled);

    fire(recent.children, "song.mp3");
    // Opening the entry leaves work on the harness's worker and in the event queue. Both are
    // emptied here so that nothing of it is still pending when the list is cleared below.
    h.worker.runAll();
    QCoreApplication::processEvents();
    // Runs from the menu built before the list was used, which works because the action acts on
    // the controller's history and not on the nodes.
    fire(recent.children, "清除最近打开");
    EXPECT_TRUE(c.history()->recent().empty());
    EXPECT_EQ(c.hud()->text(), QStringLiteral("已清除最近打开"));
}

TEST(MenuCatalogCard, AnIndexOutsideTheQueueGivesAnEmptyMenu) {
    PlayingQueue q;
    // The queue has three items, so 3 is the first index past the end, -1 lies before the start
    // and 100 is far outside. Both builders must answer with an empty menu and not read the queue
    // there.
    for (int index : {-1, 3, 100}) {
        EXPECT_TRUE(MenuCatalog::card(*q.c, index).empty()) << index;
        EXPECT_TRUE(MenuCatalog::coverItems(*q.c, index).empty()) << index;
    }
    MenuHarness empty;
    EXPECT_TRUE(MenuCatalog::card(empty.make(), 0).empty());
}

TEST(MenuCatalogCard, CurrentAndOtherCardsDiffer) {
    PlayingQueue q;
    // The expected 暂停 entry depends on this: for a current card that is not playing, the same
    // place would read 播放.
    ASSERT_TRUE(q.c->transport()->isPlaying());
    const auto current = MenuCatalog::card(*q.c, 0);
    EXPECT_EQ(
        titles(current),
        (std::vector<std::string>{"添加歌曲…", "添加文件夹…", divider, "暂停", "下一首播放", "显示属性与歌词",
                                  "观赏封面", "随机重新生成封面", "编辑标签与封面…", divider, "加入歌单",
                                  "封面", "在文件管理器中显示", divider, "从播放列表移除"}));
    EXPECT_EQ(node(current, "暂停").symbol, std::optional<std::string>("pause.fill"));
    // The current item cannot be queued right after itself, so its entry is greyed, while the card
    // at index 1 has it enabled below.
    EXPECT_FALSE(node(current, "下一首播放").enabled);
    EXPECT_TRUE(node(current, "编辑标签与封面…").enabled);
    EXPECT_TRUE(node(current, "从播放列表移除").destructive);

    const auto other = MenuCatalog::card(*q.c, 1);
    // Another card offers 播放 although the player is running, because the title speaks of that
    // card's item.
    EXPECT_EQ(node(other, "播放").symbol, std::optional<std::string>("play.fill"));
    EXPECT_TRUE(node(other, "下一首播放").enabled);

    // A video card: no cover viewing, no generated cover, no tag editing.
    const auto video = MenuCatalog::card(*q.c, 2);
    // Two ways of refusing are told apart here: the cover entries are left out for a video, while
    // the tag editor entry stays in place and is greyed.
    EXPECT_FALSE(has(video, "观赏封面"));
    EXPECT_FALSE(has(video, "随机重新生成封面"));
    EXPECT_FALSE(node(video, "编辑标签与封面…").enabled);
    EXPECT_TRUE(node(video, "在文件管理器中显示").enabled);
}

TEST(MenuCatalogCard, AStreamCannotBeEditedOrShown) {
    MenuHarness h;
    auto& c = h.make();
    // The stream becomes the one item of the queue, hence card 0. It has no file on disk to write
    // tags to or to show in a file manager, but cover viewing is still offered.
    c.queueing()->openRemote(*Url::parse("https://radio.example/live.mp3"), false);
    const auto menu = MenuCatalog::card(c, 0);
    EXPECT_FALSE(node(menu, "编辑标签与封面…").enabled);
    EXPECT_FALSE(node(menu, "在文件管理器中显示").enabled);
    EXPECT_TRUE(has(menu, "观赏封面"));
}

TEST(MenuCatalogCard, TheLiftedCurrentCardFlipsBack) {
    PlayingQueue q;
    // Lifting applies to the current card, index 0. Its menu then offers 翻回封面, and the card at
    // index 1 keeps 显示属性与歌词.
    q.c->window()->setLifted(true);
    const auto menu = MenuCatalog::card(*q.c, 0);
    EXPECT_EQ(node(menu, "翻回封面").symbol, std::optional<std::string>("chevron.backward"));
    EXPECT_TRUE(has(MenuCatalog::card(*q.c, 1), "显示属性与歌词")) << "another card is not the lifted one";
    fire(menu, "翻回封面");
    EXPECT_FALSE(q.c->window()->isLifted());
}

TEST(MenuCatalogCard, CommandsActOnTheirCard) {
    // Four songs, so that the index of a card and the current index can differ in the steps below.
    // The commands build on one another, and each expectation depends on the order the earlier
    // ones left.
    PlayingQueue q({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    PlayerController& c = *q.c;

    // Moves the item at index 3 to just after the current one: a b c d becomes a d b c. The title
    // is the file name without its extension.
    fire(MenuCatalog::card(c, 3), "下一首播放");
    EXPECT_EQ(c.queue().items()[1].title, "d");

    // Index 2 is now b, so the queue becomes a d c and the current item stays at 0. Had the
    // command removed the current item, a would be gone instead.
    fire(MenuCatalog::card(c, 2), "从播放列表移除");
    ASSERT_EQ(c.queue().count(), 3);
    EXPECT_EQ(c.queue().items()[2].title, "c");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0)) << "the card's index, not the current item";
    EXPECT_EQ(c.hud()->text(), QStringLiteral("已移除"));

    fire(MenuCatalog::card(c, 0), "暂停");
    EXPECT_EQ(q.h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(true))
        << "the current card's pause pauses the engine";

    // Playing the card at index 2 makes c current. The two commands after this are fired on cards
    // 1 and 0, which are not current, and must still work on their own card.
    fire(MenuCatalog::card(c, 2), "播放");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));

    fire(MenuCatalog::card(c, 1), "观赏封面");
    ASSERT_TRUE(c.carousel()->coverViewerRequest());

    fire(MenuCatalog::card(c, 0), "编辑标签与封面…");
    // Compares ids and not positions, since the editor must stay with its item even if the queue
    // changes.
    EXPECT_EQ(c.library()->tagEditorItemID(), std::optional<std::string>(c.queue().items()[0].id()));
}

TEST(MenuCatalogCard, AddToPlaylistListsThePlaylistsThenNew) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // Taken by value, so the submenu does not depend on the temporary menu it was found in and can
    // be fired after this statement.
    MenuNode add = node(MenuCatalog::card(c, 1), "加入歌单");
    EXPECT_EQ(titles(add.children), (std::vector<std::string>{"新建歌单"})) << "no divider without playlists";

    fire(add.children, "新建歌单");
    ASSERT_EQ(c.library()->library().lists.size(), 1u);
    // A copy, because the lists change below. Card 1 was used on purpose: the new playlist must
    // hold that card's item and not the current one.
    const UserPlaylist first = c.library()->library().lists[0];
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].id(), c.queue().items()[1].id());
    // The name contains an ampersand, which Qt menus take as a mnemonic mark. The catalogue has to
    // give the name back unchanged as the title, and the submenu is then looked up by that exact
    // text.
    c.library()->commitRenamePlaylist(QString::fromStdString(first.id), "夜 & 雨");

    add = node(MenuCatalog::card(c, 0), "加入歌单");
    EXPECT_EQ(titles(add.children), (std::vector<std::string>{"夜 & 雨", divider, "新建歌单"}));
    fire(add.children, "夜 & 雨");
    // Two items now: b from creating the playlist and a from this command, which was built for
    // card 0.
    EXPECT_EQ(c.library()->library().lists[0].items.size(), 2u);
}

TEST(MenuCatalogCover, EntriesFollowTheCoversSource) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // Not loaded yet: a generated cover.
    auto cover = MenuCatalog::coverItems(c, 1);
    // Header, online search, default cover, another generated cover and the automatic switch. The
    // assertion guards cover[0] below.
    ASSERT_EQ(cover.size(), 5u);
    EXPECT_EQ(cover[0].kind, MenuNode::Kind::header);
    // rfind with start 0 tests for a prefix, so the test does not depend on the wording after the
    // dot, which names the cover's source.
    EXPECT_EQ(cover[0].title.rfind("专辑封面 · ", 0), 0u);
    EXPECT_EQ(cover[0].title.find("当前："), std::string::npos);
    EXPECT_TRUE(node(cover, "联网查找封面").enabled);
    EXPECT_FALSE(node(cover, "改用默认封面").enabled) << "nothing was found online";
    EXPECT_TRUE(node(cover, "换一张生成封面").enabled);
    EXPECT_EQ(node(cover, "自动补封面（联网查官方封面）").checked,
              std::optional<bool>(c.covers()->onlineCoversEnabled()));
    EXPECT_TRUE(has(MenuCatalog::card(c, 1), "随机重新生成封面"));

    // A cover from the file.
    c.covers()->markFileCover(c.queue().items()[1].id());
    cover = MenuCatalog::coverItems(c, 1);
    EXPECT_EQ(cover[0].title, "专辑封面 · 文件自带封面");
    EXPECT_FALSE(node(cover, "联网查找封面").enabled);
    EXPECT_FALSE(node(cover, "改用默认封面").enabled);
    EXPECT_FALSE(node(cover, "换一张生成封面").enabled);
    EXPECT_FALSE(has(MenuCatalog::card(c, 1), "随机重新生成封面"));

    // Read first, so the check holds whether the setting starts on or off.
    const bool before = c.covers()->onlineCoversEnabled();
    fire(cover, "自动补封面（联网查官方封面）");
    EXPECT_EQ(c.covers()->onlineCoversEnabled(), !before);
}

TEST(MenuCatalogMini, SevenNodesWithTwoChecks) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // Pins the window beforehand, so the two check marks have different values and a mix-up of the
    // two would show.
    c.window()->toggleFloating();
    auto menu = MenuCatalog::mini(c);
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"暂停", "上一首", "下一首", "静音", divider, "窗口置顶",
                                                      "退出迷你窗"}));
    EXPECT_EQ(node(menu, "静音").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "窗口置顶").checked, std::optional<bool>(true));
    fire(menu, "静音");
    EXPECT_TRUE(c.transport()->muted());
    EXPECT_EQ(node(MenuCatalog::mini(c), "静音").checked, std::optional<bool>(true));
}

// A card's menu leaves out the command that opens and closes the card in either of its titles:
// while the card is open the command reads "收起…", and it is still the one left out.
TEST(MenuCatalogParamCard, AnOpenCardsMenuLeavesOutItsOwnToggleToo) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // Searches by command name, as the title changes when the card opens. flatten also yields the
    // nodes of submenus, so a toggle hidden deeper down would be found too.
    const auto lacks = [](const std::vector<MenuNode>& menu, const std::string& command) {
        for (const auto& [path, item] : flatten(menu, "")) {
            if (item->command == command) {
                return false;
            }
        }
        return true;
    };
    c.audio()->toggleSpeedPitchPanel();
    ASSERT_EQ(c.cards()->activeCard(), std::optional(ParamCard::speedPitch));
    // Shows first that the full submenu does hold the command under its open title. Without this,
    // lacks() would also pass if the command had been renamed or dropped everywhere.
    EXPECT_EQ(node(MenuCatalog::speedMenu(c).children, "收起变速变调面板").command, "speedPanel");
    EXPECT_TRUE(lacks(MenuCatalog::paramCard(c, ParamCard::speedPitch), "speedPanel"));

    // Opens the second card while the first is still open. One card is active at a time, so the
    // speed card gives way without being closed by hand.
    c.audio()->toggleAutoEqPanel();
    ASSERT_EQ(c.cards()->activeCard(), std::optional(ParamCard::autoEq));
    EXPECT_EQ(node(MenuCatalog::autoEqMenu(c).children, "收起耳机校正").command, "autoEqPanel");
    EXPECT_TRUE(lacks(MenuCatalog::paramCard(c, ParamCard::autoEq), "autoEqPanel"));
    fire(MenuCatalog::autoEqMenu(c).children, "收起耳机校正");
    EXPECT_EQ(c.cards()->activeCard(), std::nullopt);
}

TEST(MenuCatalogParamCard, SpeedCardLeavesOutItsOwnToggle) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // These values appear in the menu's first line: 1.25 is written as 125% and a pitch of 2 as +2
    // 半音. Both differ from normal, so the reset entry is enabled.
    c.transport()->setSpeed(1.25, false);
    c.audio()->setPitch(2, 0, false);
    const auto menu = MenuCatalog::paramCard(c, ParamCard::speedPitch);
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"速度 125% · 音调 +2 半音", "常用速度", "升高 1 半音", "降低 1 半音",
                                        divider, "恢复正常速度与原调", divider, "收起这张卡片（Esc）"}));
    EXPECT_EQ(shortcutText(node(menu, "升高 1 半音").key, node(menu, "升高 1 半音").mods), "Alt+=");
    EXPECT_EQ(shortcutText(node(menu, "恢复正常速度与原调").key, node(menu, "恢复正常速度与原调").mods),
              "Alt+\\");
    EXPECT_TRUE(node(menu, "恢复正常速度与原调").enabled);

    const MenuNode& rates = node(menu, "常用速度");
    EXPECT_EQ(titles(rates.children),
              (std::vector<std::string>{"0.5×", "0.75×", "正常（1×）", "1.25×", "1.5×", "1.75×", "2×"}));
    // Each rate is expected to carry a check mark, true for 1.25× and false for the other six. An
    // entry without one would fail as well.
    for (const MenuNode& rate : rates.children) {
        EXPECT_EQ(rate.checked, std::optional<bool>(rate.title == "1.25×")) << rate.title;
    }
    // The normal-rate entry has the plain backslash, while the entry that resets speed and pitch
    // together has Alt with it.
    EXPECT_EQ(shortcutText(rates.children[2].key, rates.children[2].mods), "\\");

    // Raises the pitch from 2 to 3. The next command sets the speed back to 1 and leaves the pitch
    // alone, so the reset after it still has something to do.
    fire(menu, "升高 1 半音");
    EXPECT_EQ(c.audio()->pitchSemitones(), 3);
    fire(rates.children, "正常（1×）");
    EXPECT_DOUBLE_EQ(c.transport()->speed(), 1.0);
    fire(MenuCatalog::paramCard(c, ParamCard::speedPitch), "恢复正常速度与原调");
    EXPECT_EQ(c.audio()->pitchSemitones(), 0);
    // With speed 1 and pitch 0 there is nothing left to reset, so the freshly built entry is
    // greyed.
    EXPECT_FALSE(node(MenuCatalog::paramCard(c, ParamCard::speedPitch), "恢复正常速度与原调").enabled);
}

TEST(MenuCatalogParamCard, LoopCardKeepsItsToggleWithoutKeys) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // The loop entries need media with a known length, so the engine's duration report comes
    // before the editor is opened.
    q.h.send(property("duration", 200));
    c.loop()->toggleLoopEditor();
    ASSERT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::loop));
    const auto menu = MenuCatalog::paramCard(c, ParamCard::loop);
    // Unlike the speed card's menu, this one keeps the entry that closes its own card, 收起循环区,
    // besides the closing entry at the end.
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"把当前位置设为起点", "把当前位置设为终点并开始循环", "取消区间循环",
                                        divider, "找副歌并循环", divider, "收起循环区", "无缝接缝", divider,
                                        "收起这张卡片（Esc）"}));
    for (const MenuNode& n : menu) {
        EXPECT_FALSE(n.key) << n.title;
    }
    EXPECT_TRUE(node(menu, "把当前位置设为起点").enabled);
    // No loop has been set yet, so there is nothing to cancel, although the entry for setting a
    // start point is enabled.
    EXPECT_FALSE(node(menu, "取消区间循环").enabled);

    // The playback menu's form carries the keys.
    const MenuNode keyed = MenuCatalog::loopMenu(c, true);
    // The argument true asks for the form with keys. The same nodes were checked above without
    // them, so the keys belong to the menu in which the submenu stands and not to the command
    // itself.
    EXPECT_EQ(shortcutText(keyed.children[0].key, keyed.children[0].mods), "Ctrl+Alt+[");
    EXPECT_EQ(shortcutText(node(keyed.children, "收起循环区").key, node(keyed.children, "收起循环区").mods),
              "Ctrl+Alt+L");

    fire(menu, "收起这张卡片（Esc）");
    EXPECT_FALSE(c.cards()->activeCard());
}

TEST(MenuCatalogParamCard, LoopEntriesNeedMediaWithADuration) {
    MenuHarness h;
    auto& c = h.make();
    // Nothing has been opened in this harness. The menu can still be built for a card that is not
    // open, and 无缝接缝 stays enabled since it does not depend on media.
    const auto menu = MenuCatalog::paramCard(c, ParamCard::loop);
    EXPECT_FALSE(node(menu, "把当前位置设为起点").enabled);
    EXPECT_FALSE(node(menu, "找副歌并循环").enabled);
    EXPECT_FALSE(node(menu, "展开循环区…").enabled);
    EXPECT_TRUE(node(menu, "无缝接缝").enabled);
}

// Every card of the card table has its command and its menu, and the two follow the card: the
// command's title flips as the card opens and closes, a menu of the menu bar or of a context area
// offers it, and the card's own menu ends with the pair that closes it.
TEST(MenuCatalogParamCard, EveryCardHasACommandThatFollowsItAndAMenuThatClosesIt) {
    // What each card should show: its command's name, the title while closed and while open, the
    // symbol, which stays the same in both states, and the key text. Empty keys mean that the
    // command has no key.
    struct Case {
        ParamCard card;
        std::string command;
        std::string openTitle;
        std::string closeTitle;
        std::string symbol;
        std::string keys;
    };
    const std::vector<Case> cases{
        {ParamCard::loop, "loopEditor", "展开循环区…", "收起循环区", "character.cursor.ibeam", "Ctrl+Alt+L"},
        {ParamCard::speedPitch, "speedPanel", "打开变速变调面板…", "收起变速变调面板", "slider.horizontal.3",
         "Ctrl+Alt+K"},
        {ParamCard::subtitle, "subtitlePanel", "在线搜索字幕…", "收起在线字幕", "magnifyingglass", ""},
        {ParamCard::autoEq, "autoEqPanel", "选择耳机…", "收起耳机校正", "magnifyingglass", ""},
    };
    // One player serves all the cards in turn, so each pass must leave every card closed; the
    // assertion inside the loop checks this before the next card is opened.
    PlayingQueue q;
    PlayerController& c = *q.c;
    q.h.send(property("duration", 200));
    // Looks for the command by name through all the menus and their submenus. The search ends at
    // the first hit, as one menu offering it is enough.
    const auto offered = [&c](const std::string& command) {
        for (const auto& [title, nodes] : everyMenu(c)) {
            for (const auto& [path, item] : flatten(nodes, title)) {
                if (item->command == command) {
                    return true;
                }
            }
        }
        return false;
    };
    // Runs over the program's own card list and not over cases. A card added there without a row
    // in cases stops the test at the find below and is not skipped unnoticed.
    for (const ParamCardRow& card : paramCards) {
        SCOPED_TRACE(std::string(card.text));
        const CardRow& row = CardTable::row(card.card);
        // The row must belong to the card that was asked for, since the row's name is used from
        // here on to find the command.
        ASSERT_EQ(row.card, card.card);
        const auto want = std::find_if(cases.begin(), cases.end(), [&](const Case& k) { return k.card == card.card; });
        ASSERT_NE(want, cases.end()) << "a card this test does not know";
        ASSERT_EQ(row.name, want->command);
        const ActionRow* action = ActionTable::find(row.name);
        ASSERT_NE(action, nullptr) << "the card's command is not an action-table row";
        EXPECT_EQ(ActionTable::keyText(want->command), want->keys);
        EXPECT_TRUE(offered(want->command)) << "no menu offers the card's command";

        ASSERT_FALSE(c.cards()->activeCard());
        // The title and symbol are taken before the command runs and again after it, both through
        // appearance(), so the flip seen is the one that menus would show.
        ActionTable::Appearance closed = ActionTable::appearance(*action, c);
        EXPECT_EQ(closed.title, want->openTitle);
        EXPECT_EQ(closed.symbol, std::optional(want->symbol));
        ASSERT_TRUE(ActionTable::fire(c, want->command));
        ASSERT_EQ(c.cards()->activeCard(), std::optional(card.card));
        ActionTable::Appearance open = ActionTable::appearance(*action, c);
        EXPECT_EQ(open.title, want->closeTitle);
        EXPECT_EQ(open.symbol, std::optional(want->symbol));

        const std::vector<MenuNode> menu = MenuCatalog::paramCard(c, card.card);
        // At least one item, then the divider and the closing entry. The assertion also keeps
        // size() - 2 from wrapping around for a menu that is too short.
        ASSERT_GE(menu.size(), 3u) << "the card's menu holds items above its closing pair";
        EXPECT_EQ(menu[menu.size() - 2].kind, MenuNode::Kind::divider);
        fire(menu, "收起这张卡片（Esc）");
        EXPECT_FALSE(c.cards()->activeCard());
        EXPECT_EQ(ActionTable::appearance(*action, c).title, want->openTitle);

        // Again, the command closes the card it opened.
        ASSERT_TRUE(ActionTable::fire(c, want->command));
        // The first call opens the card and the second closes it. The loop thus ends with no
        // active card, as the next pass requires.
        ASSERT_TRUE(ActionTable::fire(c, want->command));
        EXPECT_FALSE(c.cards()->activeCard());
    }
}

// ---- The play bar's menus ----

namespace {

// Every node of a menu and of its submenus, depth first.
void visit(const std::vector<MenuNode>& nodes, const std::function<void(const MenuNode&)>& each) {
    for (const MenuNode& n : nodes) {
        each(n);
        visit(n.children, each);
    }
}

// Runs the worker pool's reads and delivers their results until `done` holds.
template <typename Done> void settle(Done done) {
    while (!done()) {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(MenuCatalogPlayBar, TransportEntriesNeedAQueueWhileSubmenusAndMiniStayEnabled) {
    struct Case {
        const char* name;
        int songs;     // queue length
        bool start;    // the first song is started
        bool paused;   // then paused
        std::string play;
        std::string symbol;
        bool transport; // play, previous and next enabled
    };
    // The second case is the telling one: a queue that was not started already enables play,
    // previous and next. Starting or pausing changes the title and symbol of the play entry and
    // not whether it is enabled.
    const std::vector<Case> cases{
        {"empty queue", 0, false, false, "播放", "play.fill", false},
        {"queued, not started", 2, false, false, "播放", "play.fill", true},
        {"playing", 2, true, false, "暂停", "pause.fill", true},
        {"paused", 2, true, true, "播放", "play.fill", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MenuHarness h;
        auto& c = h.make();
        std::vector<Url> files;
        for (int i = 0; i < k.songs; ++i) {
            files.push_back(h.file("s" + std::to_string(i) + ".mp3"));
        }
        // The empty case opens nothing at all, which also keeps files[0] below from being read, as
        // start is false there.
        if (!files.empty()) {
            openAndWait(c, files, k.start);
        }
        if (k.start) {
            h.send(fileLoaded(files[0].path()));
            if (k.paused) {
                // Sends the command and then the engine's report of the new flag. The report has
                // to be sent by hand with the fake engine, and the menu title follows it.
                c.transport()->pause();
                h.send(flagProperty("pause", true));
            }
        }
        const auto menu = MenuCatalog::playBar(c);
        EXPECT_EQ(titles(menu), (std::vector<std::string>{"添加歌曲…", "添加文件夹…", divider, k.play, "上一首",
                                                          "下一首", divider, "循环与随机", "变速与变调",
                                                          "区间循环（A-B）", divider, "均衡器", "输出设备",
                                                          "迷你窗"}));
        // The play entry is read by its index, since its title changes from case to case. The
        // title list just above has made sure that it stands at position 3.
        EXPECT_EQ(menu[3].symbol, std::optional<std::string>(k.symbol));
        for (const char* title : {"上一首", "下一首"}) {
            EXPECT_EQ(node(menu, title).enabled, k.transport) << title;
        }
        EXPECT_EQ(menu[3].enabled, k.transport);
        for (const char* title : {"循环与随机", "变速与变调", "区间循环（A-B）", "均衡器"}) {
            EXPECT_EQ(node(menu, title).kind, MenuNode::Kind::submenu) << title;
            EXPECT_TRUE(node(menu, title).enabled) << title;
        }
        EXPECT_TRUE(node(menu, "迷你窗").enabled);
        EXPECT_EQ(node(menu, "迷你窗").checked, std::optional<bool>(false));
        EXPECT_EQ(node(menu, "迷你窗").symbol, std::optional<std::string>("pip"));
        for (const MenuNode& n : menu) {
            EXPECT_FALSE(n.key) << n.title << ": the bar's own entries carry no keys";
        }
        // The loop submenu comes without its keys; the speed submenu keeps its own.
        visit(node(menu, "区间循环（A-B）").children,
              [](const MenuNode& n) { EXPECT_FALSE(n.key) << n.title; });
        // Reads one node of the speed submenu that has a key, to show that keys are missing from
        // the bar's entries and the loop submenu but not from this one.
        EXPECT_TRUE(node(node(menu, "变速与变调").children, "升高 1 半音").key);
    }
}

TEST(MenuCatalogPlayBar, CommandsReachTheController) {
    PlayingQueue q;
    auto& c = *q.c;
    fire(MenuCatalog::playBar(c), "暂停");
    EXPECT_EQ(q.h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(true));
    // From index 0 to 1. The player was just paused, which does not keep the command from moving
    // on.
    fire(MenuCatalog::playBar(c), "下一首");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    // The repeat modes exclude one another: choosing 单曲循环 checks it and leaves 不循环 unchecked in
    // the menu built afterwards.
    fire(node(MenuCatalog::playBar(c), "循环与随机").children, "单曲循环");
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::one);
    const auto repeat = node(MenuCatalog::playBar(c), "循环与随机").children;
    EXPECT_EQ(titles(repeat), (std::vector<std::string>{"不循环", "列表循环", "单曲循环", divider, "随机播放"}));
    EXPECT_EQ(node(repeat, "单曲循环").checked, std::optional<bool>(true));
    EXPECT_EQ(node(repeat, "不循环").checked, std::optional<bool>(false));
    fire(MenuCatalog::playBar(c), "迷你窗");
    EXPECT_TRUE(c.window()->isPinnedMini());
    EXPECT_EQ(node(MenuCatalog::playBar(c), "迷你窗").checked, std::optional<bool>(true));
}

TEST(MenuCatalogPlayBar, OutputDevicesNeedAListAndCheckTheCurrentOne) {
    MenuHarness h;
    auto& c = h.make();
    // The fake engine has not been given a device list yet, so the submenu is greyed. This read
    // also comes before the list is set, which is why the clock must move on below.
    EXPECT_FALSE(node(MenuCatalog::playBar(c), "输出设备").enabled) << "no device reported";
    h.engine->strings["audio-device-list"] =
        R"js([{"name":"auto","description":"Autoselect"},{"name":"pulse/usb","description":"USB DAC"}])js";
    h.engine->strings["audio-device"] = "pulse/usb";
    h.clock.advance(5); // past the device cache
    // Read through the volume area and not through the play bar: both offer the same submenu. It
    // is kept by value, as the menu around it is temporary.
    const MenuNode output = node(MenuCatalog::volumeArea(c), "输出设备");
    EXPECT_TRUE(output.enabled);
    ASSERT_EQ(output.children.size(), 2u);
    EXPECT_EQ(output.children[0].checked, std::optional<bool>(false));
    // The title is the device's description, while the current device is recognised by its name,
    // pulse/usb.
    EXPECT_EQ(output.children[1].title, "USB DAC");
    EXPECT_EQ(output.children[1].checked, std::optional<bool>(true));
    output.children[0].action();
    // The name auto is what goes to the engine, not the description shown as the title.
    EXPECT_EQ(h.engine->lastWrite("audio-device"), std::optional<FakeEngine::Written>(std::string("auto")));
}

TEST(MenuCatalogProgressBar, SeekEntriesFollowMediaWhateverTheLoopEntriesSay) {
    struct Case {
        const char* name;
        bool start;
        bool seekable;
    };
    for (const Case& k : {Case{"queued, never started", false, false}, Case{"started", true, true}}) {
        SCOPED_TRACE(k.name);
        MenuHarness h;
        auto& c = h.make();
        const Url song = h.file("a.mp3");
        openAndWait(c, {song}, k.start);
        if (k.start) {
            h.send(fileLoaded(song.path()));
            h.send(property("duration", 200));
            // Gives the seeks below a known starting position of 30 seconds.
            c.transport()->seekTo(30);
        }
        const auto menu = MenuCatalog::progressBar(c);
        const auto loop = MenuCatalog::loopMenu(c, false).children;
        // The bar's menu is two seek entries, a divider and a header, followed by the loop
        // entries. Their titles are taken from loopMenu in the same state, so the test follows
        // changes to that submenu and checks only that it is placed here in full and in order.
        std::vector<std::string> expected{"快退 15 秒", "快进 15 秒", divider, "区间循环（A-B）"};
        for (const std::string& t : titles(loop)) {
            expected.push_back(t);
        }
        EXPECT_EQ(titles(menu), expected);
        EXPECT_EQ(node(menu, "快退 15 秒").enabled, k.seekable);
        EXPECT_EQ(node(menu, "快进 15 秒").enabled, k.seekable);
        EXPECT_EQ(node(menu, "快退 15 秒").symbol, std::optional<std::string>("gobackward.15"));
        EXPECT_EQ(node(menu, "快进 15 秒").symbol, std::optional<std::string>("goforward.15"));
        // The header is read by index. It stands for the loop section's title, so it is greyed and
        // cannot be chosen.
        EXPECT_EQ(menu[3].kind, MenuNode::Kind::header);
        EXPECT_FALSE(menu[3].enabled);
        EXPECT_TRUE(node(menu, "无缝接缝").enabled) << "a loop entry enabled even without media";
        for (const MenuNode& n : menu) {
            EXPECT_FALSE(n.key) << n.title;
        }
        if (k.seekable) {
            fire(MenuCatalog::progressBar(c), "快进 15 秒");
            ASSERT_FALSE(h.engine->asyncCommands.empty());
            // 30 + 15 = 45, sent as an absolute position. The step back after it starts from 45
            // and returns to 30, so the new target counts as the position although the fake engine
            // has sent no report of it.
            EXPECT_EQ(h.engine->asyncCommands.back(), (std::vector<std::string>{"seek", "45", "absolute+exact"}));
            fire(MenuCatalog::progressBar(c), "快退 15 秒");
            EXPECT_EQ(h.engine->asyncCommands.back(), (std::vector<std::string>{"seek", "30", "absolute+exact"}));
            // The arrow keys' step setting: the items say it, wear the plain symbols and step by it.
            c.settings()->setSeekStepSeconds(5);
            // Built again after the setting changed, because the number of seconds is part of the
            // title and the symbol depends on it: the numbered symbol belongs to 15 and the plain
            // one to a step of 5. From 30 the seeks go to 35 and back to 30.
            const auto stepped = MenuCatalog::progressBar(c);
            EXPECT_EQ(node(stepped, "快退 5 秒").symbol, std::optional<std::string>("gobackward"));
            EXPECT_EQ(node(stepped, "快进 5 秒").symbol, std::optional<std::string>("goforward"));
            fire(stepped, "快进 5 秒");
            EXPECT_EQ(h.engine->asyncCommands.back(), (std::vector<std::string>{"seek", "35", "absolute+exact"}));
            fire(MenuCatalog::progressBar(c), "快退 5 秒");
            EXPECT_EQ(h.engine->asyncCommands.back(), (std::vector<std::string>{"seek", "30", "absolute+exact"}));
        }
    }
}

TEST(MenuCatalogLyricsArea, HeaderSwitchAndToolsFollowTheItem) {
    // withLyrics decides what the fake reader returns for the file. The header follows the lyrics
    // found, and the title of the tools submenu follows the kind of file, 歌词 for audio and 字幕 for
    // video.
    struct Case {
        const char* name;
        const char* file;
        bool withLyrics;
        std::string header;
        std::string tools;
    };
    const std::vector<Case> cases{
        {"audio without lyrics", "a.mp3", false, "当前没有歌词", "自动歌词与在线字幕"},
        {"audio with its own lyrics", "a.mp3", true, "当前歌词来自本地文件", "自动歌词与在线字幕"},
        {"video", "v.mkv", false, "当前没有歌词", "自动字幕与在线字幕"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MenuHarness h;
        const bool withLyrics = k.withLyrics;
        // Installed before the controller is made, so no read can bypass it. The flag is captured
        // by value, so the function does not refer back to the loop's variables when it runs
        // later.
        h.analysis.readDetails = [withLyrics](const MediaItem& item, const CustomTags&) {
            MediaDetails read;
            read.item = item;
            if (withLyrics) {
                read.lyrics = Lyrics::parse("[00:01.00]one\n[00:02.00]two");
            }
            return read;
        };
        auto& c = h.make();
        const Url file = h.file(k.file);
        openAndWait(c, {file}, true);
        h.send(fileLoaded(file.path()));
        if (k.withLyrics) {
            // The details are read off this thread, so the lyrics arrive some time after
            // fileLoaded. The wait is limited to the case that has lyrics; for the others the
            // condition would not come true and settle() would not return.
            settle([&] { return c.lyricsControl()->hasLyrics(); });
        }
        const auto menu = MenuCatalog::lyricsArea(c);
        ASSERT_EQ(menu.size(), 3u);
        EXPECT_EQ(menu[0].kind, MenuNode::Kind::header);
        EXPECT_EQ(menu[0].title, k.header);
        EXPECT_EQ(menu[1].title, "自动搜索歌词（LRCLIB）");
        EXPECT_EQ(menu[1].checked, std::optional<bool>(false));
        EXPECT_EQ(menu[2].title, k.tools);
        EXPECT_EQ(menu[2].kind, MenuNode::Kind::submenu);
        EXPECT_TRUE(menu[2].enabled) << "media is loaded";
        // The switch was checked as off just before, so one run must turn it on, and a menu built
        // afterwards must show the mark.
        menu[1].action();
        EXPECT_TRUE(c.lyricsControl()->lyricsEnabled());
        EXPECT_EQ(MenuCatalog::lyricsArea(c)[1].checked, std::optional<bool>(true));
    }
}

TEST(MenuCatalogLyricsArea, ToolsNeedMediaAndTheOnlineSearchTogglesTheCard) {
    MenuHarness h;
    auto& c = h.make();
    EXPECT_FALSE(MenuCatalog::lyricsArea(c)[2].enabled) << "nothing started";
    const Url song = h.file("a.mp3");
    openAndWait(c, {song}, true);
    h.send(fileLoaded(song.path()));
    // Copied out of the temporary menu, so that its children can still be run further down.
    const MenuNode tools = MenuCatalog::lyricsArea(c)[2];
    EXPECT_EQ(titles(tools.children),
              (std::vector<std::string>{"本地识别生成歌词", "取消识别", divider, "在线搜索字幕…"}));
    // No recognizer here and no job running: its two rows are greyed; the online search is offered
    // for a song too.
    for (const MenuNode& n : tools.children) {
        // Dividers are passed over, as they have no symbol. Of the three action rows, the online
        // search alone is expected to be enabled.
        if (n.kind == MenuNode::Kind::action) {
            EXPECT_EQ(n.enabled, n.title == "在线搜索字幕…") << n.title;
            EXPECT_TRUE(n.symbol) << n.title;
        }
    }
    // The online search is the last child. It opens the subtitle card although the loaded item is
    // a song.
    tools.children.back().action();
    EXPECT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::subtitle));
    // Open, the row closes the card.
    MenuNode open = MenuCatalog::lyricsArea(c)[2].children.back();
    EXPECT_EQ(open.title, "收起在线字幕");
    open.action();
    EXPECT_FALSE(c.cards()->activeCard());
}

TEST(MenuCatalogParamCard, TheSubtitleCardsMenuHoldsTheSubtitleAndToolsSubmenus) {
    MenuHarness h;
    auto& c = h.make();
    const Url film = h.file("film.mkv");
    openAndWait(c, {film}, true);
    h.send(fileLoaded(film.path()));
    const auto menu = MenuCatalog::paramCard(c, ParamCard::subtitle);
    // The card's menu nests its two groups as submenus, so the top level stays at four nodes. The
    // second title is the one used for a video, since a film is loaded.
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"字幕", "自动字幕与在线字幕", divider, "收起这张卡片（Esc）"}));
    EXPECT_EQ(menu[0].kind, MenuNode::Kind::submenu);
    EXPECT_EQ(menu[1].kind, MenuNode::Kind::submenu);
    EXPECT_TRUE(menu[1].children.back().enabled);
}

TEST(MenuCatalogVolume, MuteOutputAndEqualizerInOrder) {
    PlayingQueue q;
    auto& c = *q.c;
    // Four nodes: the divider sets the mute switch apart from the submenus for output and
    // equalizer.
    auto menu = MenuCatalog::volumeArea(c);
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"静音", divider, "输出设备", "均衡器"}));
    EXPECT_EQ(node(menu, "静音").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "静音").symbol, std::optional<std::string>("speaker.slash"));
    fire(menu, "静音");
    EXPECT_TRUE(c.transport()->muted());
    EXPECT_EQ(node(MenuCatalog::volumeArea(c), "静音").checked, std::optional<bool>(true));
}

TEST(MenuCatalogEqualizer, LastEntryFollowsTheTabAndLooksAgainWhenChosen) {
    struct Case {
        MainTab tab;
        std::string title;
        MainTab after;
    };
    // title is what the last entry reads on the given tab, and after is the tab it leads to. From
    // any tab but the equalizer it opens the equalizer page; on that page it leads back to the
    // now-playing tab.
    const std::vector<Case> cases{
        {MainTab::nowPlaying, "打开均衡器页", MainTab::equalizer},
        {MainTab::playlist, "打开均衡器页", MainTab::equalizer},
        {MainTab::equalizer, "回到卡片模式", MainTab::nowPlaying},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title + " from tab " + std::string(toString(k.tab)));
        PlayingQueue q;
        auto& c = *q.c;
        c.window()->selectTab(k.tab);
        const MenuNode eq = MenuCatalog::eqMenu(c);
        EXPECT_EQ(eq.title, "均衡器");
        EXPECT_EQ(eq.symbol, std::optional<std::string>("slider.vertical.3"));
        EXPECT_EQ(titles(eq.children),
                  (std::vector<std::string>{"开启均衡器", "均衡器预设", "耳机校正（AutoEq）", divider, k.title}));
        EXPECT_EQ(eq.children.back().symbol, std::optional<std::string>("slider.horizontal.3"));
        eq.children.back().action();
        EXPECT_EQ(c.window()->tab(), k.after);
    }
    // Built on the equalizer tab, chosen after leaving it: the command reads the tab again.
    PlayingQueue q;
    q.c->window()->selectTab(MainTab::equalizer);
    const MenuNode eq = MenuCatalog::eqMenu(*q.c);
    q.c->window()->selectTab(MainTab::playlist);
    // The entry still reads 回到卡片模式, but the playlist tab is showing when it runs. It therefore
    // acts as it would there and opens the equalizer page, which is what the final check expects.
    eq.children.back().action();
    EXPECT_EQ(q.c->window()->tab(), MainTab::equalizer);
}

TEST(MenuCatalogEqualizer, SwitchPresetsAndHeadphoneCorrection) {
    PlayingQueue q;
    auto& c = *q.c;
    const MenuNode eq = MenuCatalog::eqMenu(c);
    // The state is read first and then compared with its opposite, so the test does not rely on
    // the equalizer being on or off by default.
    const bool was = c.audio()->eq().enabled;
    EXPECT_EQ(eq.children[0].checked, std::optional<bool>(was));
    eq.children[0].action();
    EXPECT_EQ(c.audio()->eq().enabled, !was);

    const MenuNode presets = node(MenuCatalog::eqMenu(c).children, "均衡器预设");
    EXPECT_EQ(presets.symbol, std::optional<std::string>("dial.medium"));
    // Equal to the number of built-in presets, which means the harness starts without any presets
    // of the user's own. The index 2 used below then means the same preset in both lists.
    ASSERT_EQ(presets.children.size(), EQPreset::builtIns().size());
    fire(presets.children, EQPreset::builtIns()[2].name);
    const MenuNode after = node(MenuCatalog::eqMenu(c).children, "均衡器预设");
    // Goes over every preset, so a mark left on the one selected before would be caught, not just
    // a missing mark on the new one.
    for (size_t i = 0; i < after.children.size(); ++i) {
        EXPECT_EQ(after.children[i].checked, std::optional<bool>(i == 2)) << after.children[i].title;
    }

    // Headphone correction without a headphone: only the card can be opened.
    const MenuNode autoEq = node(MenuCatalog::eqMenu(c).children, "耳机校正（AutoEq）");
    EXPECT_EQ(titles(autoEq.children), (std::vector<std::string>{"选择耳机…", "校正（未选耳机）", "强度", "最近用过"}));
    // The card is where a headphone is chosen, so this entry must work with none selected; the
    // other three depend on a selection, a loaded curve or earlier choices.
    EXPECT_TRUE(autoEq.children[0].enabled);
    EXPECT_FALSE(autoEq.children[1].enabled);
    EXPECT_FALSE(autoEq.children[2].enabled) << "no curve loaded";
    EXPECT_FALSE(autoEq.children[3].enabled) << "no recent headphones";
    EXPECT_EQ(titles(autoEq.children[2].children), (std::vector<std::string>{"25%", "50%", "75%", "100%"}));
    // The strengths show their check mark even while the submenu is greyed, here on the last of
    // the four, 100%.
    EXPECT_EQ(autoEq.children[2].children[3].checked, std::optional<bool>(true)) << "full strength by default";
}

namespace {

// Ten points, flat but +4 dB at 640 Hz: a headphone's correction as the results hold it.
const char* const cachedGraphicEQ =
    "GraphicEQ: 20 0; 40 0; 80 0; 160 0; 320 0; 640 4; 1280 0; 2560 0; 5120 0; 10240 0";

// Puts the curve of `entry` into the runtime cache the harness's AutoEq service reads, so choosing
// it needs no network.
void cacheCurve(Harness& h, const AutoEq::Entry& entry) {
    AutoEqService::Settings settings;
    // Creates the folder before naming it, since the stream below cannot open a file in a folder
    // that does not exist. The path has to be the same one the harness's own service reads, or the
    // curve would not be found.
    settings.folder = [&h] {
        std::filesystem::create_directories(h.path("runtime/autoeq"));
        return h.path("runtime/autoeq");
    };
    AutoEqService service(settings, h.onlineGate);
    // A second service is used just to work out the file name for this entry, so the test does not
    // repeat the naming rule. The unnamed stream closes at the end of the statement, so the curve
    // is on disk before anything can ask for it.
    std::ofstream(service.curveFile(entry)) << cachedGraphicEQ;
}

void chooseAndWait(PlayerController& c, const std::function<void()>& choose) {
    choose();
    // The message begins with 正在下载 while the curve is being fetched; rfind with start 0 tests for
    // that prefix. Each round waits up to 50 ms for events, but there is no limit on the whole, so
    // it ends only once the message changes.
    while (c.audio()->autoEqMessage().rfind("正在下载", 0) == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

} // namespace

TEST(MenuCatalogAutoEq, TheSubmenuOpensTheCardSwitchesSetsTheStrengthAndPicksRecentHeadphones) {
    MenuHarness h;
    auto& c = h.make();
    // The two entries differ in shape: the second also names a measuring rig. In the recent list
    // that rig is added after the source, which the expected titles further down show.
    const AutoEq::Entry sony("Sony WH-1000XM4", "oratory1990", "oratory1990/over-ear/Sony WH-1000XM4");
    const AutoEq::Entry akg("AKG K371", "crinacle", std::string("GRAS 43AG-7"), "crinacle/over-ear/AKG K371");
    // Both curves are stored before either is chosen, so each choice below finds its file.
    cacheCurve(h, sony);
    cacheCurve(h, akg);
    // Builds the submenu anew at each call, as nearly every step changes a title or a check mark
    // in it.
    auto menu = [&] { return MenuCatalog::autoEqMenu(c).children; };
    // The filter chain last written to the engine, or an empty string if none was written.
    // std::get throws if the value is not a string, which would fail the test.
    auto af = [&] {
        const auto written = h.engine->lastWrite("af");
        return written ? std::get<std::string>(*written) : std::string();
    };

    // "选择耳机…" opens the card (and reads the index); the entry then closes it.
    fire(menu(), "选择耳机…");
    EXPECT_EQ(c.cards()->activeCard(), std::optional(ParamCard::autoEq));
    EXPECT_EQ(titles(menu()).front(), "收起耳机校正");
    fire(menu(), "收起耳机校正");
    EXPECT_EQ(c.cards()->activeCard(), std::nullopt);

    // The order of these two choices matters: the recent list runs newest first, so the one chosen
    // last is expected on top and also counts as the selected headphone.
    chooseAndWait(c, [&] { c.audio()->selectAutoEq(akg); });
    chooseAndWait(c, [&] { c.audio()->selectAutoEq(sony); });
    ASSERT_EQ(c.audio()->autoEqEntry(), sony);
    EXPECT_EQ(titles(menu()), (std::vector<std::string>{"选择耳机…", "校正：Sony WH-1000XM4", "强度", "最近用过"}));
    EXPECT_EQ(node(menu(), "校正：Sony WH-1000XM4").checked, std::optional(true));

    // The toggle switches the correction off and on, in the engine's chain too.
    fire(menu(), "校正：Sony WH-1000XM4");
    EXPECT_FALSE(c.audio()->autoEqEnabled());
    // The correction's filter is recognised by its label in the chain. An empty chain has no label
    // either, so the matching check after switching back on is needed to show that the filter
    // really comes and goes.
    EXPECT_EQ(af().find(AutoEq::label), std::string::npos);
    EXPECT_EQ(node(menu(), "校正：Sony WH-1000XM4").checked, std::optional(false));
    fire(menu(), "校正：Sony WH-1000XM4");
    EXPECT_TRUE(c.audio()->autoEqEnabled());
    EXPECT_NE(af().find(AutoEq::label), std::string::npos);

    // A strength is set and checked; the chain follows after the pause.
    fire(node(menu(), "强度").children, "50%");
    // 50% is stored as the factor 0.5, and the loop below expects that level alone to be checked.
    EXPECT_DOUBLE_EQ(c.audio()->autoEqStrength(), 0.5);
    const MenuNode strengths = node(menu(), "强度");
    for (const MenuNode& level : strengths.children) {
        EXPECT_EQ(level.checked, std::optional(level.title == "50%")) << level.title;
    }
    // Moves the test clock past the delay between setting a strength and writing the chain.
    // Reading the chain before this step could still give the one for the old strength.
    h.clock.advance(0.3);
    EXPECT_EQ(af(), AutoEq::filter(*c.audio()->autoEqCurve(), 0.5));

    // The recent list, newest first, checks the selected headphone; an older one is chosen again.
    const MenuNode recent = node(menu(), "最近用过");
    EXPECT_EQ(titles(recent.children),
              (std::vector<std::string>{"Sony WH-1000XM4（oratory1990）", "AKG K371（crinacle · GRAS 43AG-7）"}));
    EXPECT_EQ(recent.children[0].checked, std::optional(true));
    EXPECT_EQ(recent.children[1].checked, std::optional(false));
    chooseAndWait(c, [&] { fire(recent.children, "AKG K371（crinacle · GRAS 43AG-7）"); });
    EXPECT_EQ(c.audio()->autoEqEntry(), akg);
    // The headphone chosen again moves to the front and is not listed twice. The strength set
    // earlier stays in force, so the next line expects the new curve at 0.5.
    EXPECT_EQ(c.audio()->autoEqRecent(), (std::vector<AutoEq::Entry>{akg, sony}));
    EXPECT_EQ(af(), AutoEq::filter(*c.audio()->autoEqCurve(), 0.5));

    // The card's own menu leaves out the card toggle and adds the equalizer switch.
    const auto card = MenuCatalog::paramCard(c, ParamCard::autoEq);
    // 选择耳机… and its open title are both missing from this list, which otherwise keeps the
    // submenu's order and adds the equalizer switch before the closing pair.
    EXPECT_EQ(titles(card), (std::vector<std::string>{"校正：AKG K371", "强度", "最近用过", divider, "开启均衡器",
                                                      divider, "收起这张卡片（Esc）"}));
    const bool eqWas = c.audio()->eqEnabled();
    fire(card, "开启均衡器");
    EXPECT_EQ(c.audio()->eqEnabled(), !eqWas);
}

TEST(MenuCatalogSubtitles, TheSubtitleSubmenuNeedsALoadedVideoAndEndsWithLoading) {
    struct Case {
        const char* name;
        const char* file;
        bool start;
        bool enabled;
    };
    // The submenu needs a video and needs it loaded: the first case has a loaded song and the
    // second a video that was not started, and both must come out greyed.
    const std::vector<Case> cases{
        {"audio playing", "a.mp3", true, false},
        {"video queued, never started", "v.mkv", false, false},
        {"video loaded", "v.mkv", true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MenuHarness h;
        auto& c = h.make();
        const Url file = h.file(k.file);
        openAndWait(c, {file}, k.start);
        if (k.start) {
            h.send(fileLoaded(file.path()));
        }
        const MenuNode subs = MenuCatalog::subtitleAllMenu(c);
        EXPECT_EQ(subs.title, "字幕");
        EXPECT_EQ(subs.symbol, std::optional<std::string>("captions.bubble"));
        EXPECT_EQ(subs.enabled, k.enabled);
        // The children are the same in all three cases; what changes is whether the submenu and
        // its last entry are enabled. With no tracks listed, the off entry stands directly before
        // the divider.
        EXPECT_EQ(titles(subs.children), (std::vector<std::string>{"关闭字幕", divider, "加载外挂字幕…"}));
        EXPECT_EQ(subs.children[0].checked, std::optional<bool>(true)) << "no track selected";
        EXPECT_EQ(subs.children.back().enabled, k.enabled);
        EXPECT_EQ(subs.children.back().symbol, std::optional<std::string>("doc.badge.plus"));
    }
}

TEST(MenuCatalogSubtitles, TracksAreListedAndChosenWithTheirHUD) {
    MenuHarness h;
    auto& c = h.make();
    const Url file = h.file("v.mkv");
    openAndWait(c, {file}, true);
    // Ids count separately for each kind, so a subtitle and the audio track both have 1 and must
    // not be confused. The English subtitle is the one listed as selected, which the check marks
    // below rely on.
    h.engine->trackList = {{1, MPVTrack::Kind::sub, std::string("English"), std::nullopt, std::nullopt, false, true},
                           {2, MPVTrack::Kind::sub, std::string("中文"), std::nullopt, std::nullopt, true, false},
                           {1, MPVTrack::Kind::audio, std::string("Main"), std::nullopt, std::nullopt, false, true}};
    h.send(fileLoaded(file.path()));
    // Asks the controller to read the list given to the fake engine, so the menu built next is
    // sure to show these tracks.
    c.transport()->refreshTracks();
    const MenuNode subs = MenuCatalog::subtitleAllMenu(c);
    // The off entry, two subtitle tracks, the divider and the loading entry. The audio track is
    // left out here and shows up in its own menu at the end.
    ASSERT_EQ(subs.children.size(), 5u);
    EXPECT_EQ(subs.children[0].checked, std::optional<bool>(false)) << "a track is selected";
    EXPECT_EQ(subs.children[1].checked, std::optional<bool>(true));
    EXPECT_EQ(subs.children[2].checked, std::optional<bool>(false));
    subs.children[2].action();
    // The track's id is sent as text. Turning subtitles off writes the word no to the same
    // property, as mpv expects it.
    EXPECT_EQ(h.engine->lastWrite("sid"), std::optional<FakeEngine::Written>(std::string("2")));
    ASSERT_TRUE(c.hud()->message());
    // Compares the message with the entry's own title, so the test does not repeat how a track
    // name is put together.
    EXPECT_EQ(c.hud()->message()->text, subs.children[2].title);
    subs.children[0].action();
    EXPECT_EQ(h.engine->lastWrite("sid"), std::optional<FakeEngine::Written>(std::string("no")));
    EXPECT_EQ(c.hud()->message()->text, "关闭字幕");

    const MenuNode audio = MenuCatalog::audioTrackMenu(c);
    EXPECT_TRUE(audio.enabled);
    ASSERT_EQ(audio.children.size(), 1u);
    EXPECT_EQ(audio.children[0].checked, std::optional<bool>(true));
}

TEST(MenuCatalogSubtitles, TheCaptionsButtonMenuInOrder) {
    MenuHarness h;
    auto& c = h.make();
    const Url file = h.file("v.mkv");
    openAndWait(c, {file}, true);
    h.send(fileLoaded(file.path()));
    const auto menu = MenuCatalog::trackButton(c);
    // The tools submenu has its title for videos, because a film is loaded. The audio submenu is
    // listed even though the fake engine reports no tracks, and is greyed for that reason.
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"字幕", "自动字幕与在线字幕", divider, "音轨", divider,
                                                      "变速与变调", "迷你窗"}));
    EXPECT_FALSE(node(menu, "音轨").enabled) << "no audio track listed";
    EXPECT_EQ(node(menu, "迷你窗").checked, std::optional<bool>(false));
    fire(menu, "迷你窗");
    EXPECT_TRUE(c.window()->isPinnedMini());
}

TEST(MenuCatalogEqualizerCard, ElevenNodesBandCountChecksAndPreampCommands) {
    PlayingQueue q;
    auto& c = *q.c;
    // Set before the menu is built, so that the second of the two counts is the one expected to be
    // checked.
    c.audio()->setBandCount(EQBandCount::thirtyTwo, false);
    auto menu = MenuCatalog::equalizer(c);
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"开启均衡器", "均衡器预设", "段数", "前级", "存为预设…",
                                                      "重置均衡器", divider, "耳机校正（AutoEq）", "输出设备", divider,
                                                      "回到卡片模式（Esc）"}));
    // Refers to a node inside menu, so it holds as long as menu is not assigned again; the later
    // steps build separate menus for that reason.
    const MenuNode& counts = node(menu, "段数");
    ASSERT_EQ(titles(counts.children), (std::vector<std::string>{"16 段", "32 段"}));
    EXPECT_EQ(counts.children[0].checked, std::optional<bool>(false));
    EXPECT_EQ(counts.children[1].checked, std::optional<bool>(true));
    for (const MenuNode& n : menu) {
        EXPECT_FALSE(n.key) << n.title << ": the card's menu shows no keys";
    }

    // The automatic preamp keeps the loudest band from boosting: +4 dB gives −4 dB.
    c.audio()->setEQGain(4, 5);
    // menu was built before the gain was changed, yet the result must be -4, so the command works
    // out the preamp from the gains present when it runs and not from those at the time of
    // building.
    fire(node(menu, "前级").children, "自动前级（防削波）");
    EXPECT_EQ(c.audio()->eq().preamp, -4);
    EXPECT_EQ(c.hud()->text(), QStringLiteral("前级 -4.0 dB"));
    // Zero is written without sign or decimals in the message, unlike the -4.0 above.
    fire(node(MenuCatalog::equalizer(c), "前级").children, "前级归零");
    EXPECT_EQ(c.audio()->eq().preamp, 0);
    EXPECT_EQ(c.hud()->text(), QStringLiteral("前级 0 dB"));

    fire(MenuCatalog::equalizer(c), "重置均衡器");
    // Resetting leaves the equalizer on the preset with the id flat and not merely without one.
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>("flat"));
    EXPECT_EQ(c.hud()->text(), QStringLiteral("均衡器已重置"));
    // Opens the equalizer tab first, so the last command has a page to leave and the change back
    // to the now-playing tab can be seen.
    c.window()->selectTab(MainTab::equalizer);
    fire(MenuCatalog::equalizer(c), "回到卡片模式（Esc）");
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
}
