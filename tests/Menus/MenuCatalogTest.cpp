// The catalogue's menus against the controller harness: the empty-area, card, cover, mini and
// parameter-card menus in the states that change their entries, and what their commands do.
#include "Menus/MenuCatalog.h"

#include "MenuTestSupport.h"
#include "Support/ControllerHarness.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

const std::string divider = "—";

struct MenuHarness : Harness {
    MenuHarness() { window = std::make_shared<FakeWindow>(); }
};

// Three queue items, the first one current and playing.
struct PlayingQueue {
    MenuHarness h;
    PlayerController* c = nullptr;
    std::vector<Url> files;

    explicit PlayingQueue(std::vector<std::string> names = {"a.mp3", "b.mp3", "c.mkv"}) {
        c = &h.make();
        for (const std::string& name : names) {
            files.push_back(h.file(name));
        }
        c->open(files, true);
        h.send(fileLoaded(files[0].path()));
    }
};

} // namespace

TEST(MenuCatalogBlank, PlainWindowHasTheFixedEntries) {
    MenuHarness h;
    auto& c = h.make();
    const auto menu = MenuCatalog::blank(c);
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"添加歌曲…", "添加文件夹…", divider, "打开网址…", "最近打开", divider,
                                        "迷你窗", "窗口置顶", "全屏", divider, "键盘快捷键"}));
    EXPECT_EQ(node(menu, "迷你窗").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "迷你窗").symbol, std::optional<std::string>("pip"));
    EXPECT_EQ(node(menu, "窗口置顶").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "全屏").symbol, std::optional<std::string>("arrow.up.left.and.arrow.down.right"));
    EXPECT_FALSE(node(menu, "键盘快捷键").checked);
    for (const MenuNode& n : menu) {
        EXPECT_FALSE(n.key) << n.title << ": no entry of this menu has a key";
    }

    // With an empty recent list: the greyed header, a divider and the greyed clear item.
    const MenuNode& recent = node(menu, "最近打开");
    ASSERT_EQ(recent.kind, MenuNode::Kind::submenu);
    ASSERT_EQ(titles(recent.children), (std::vector<std::string>{"暂无记录", divider, "清除最近打开"}));
    EXPECT_EQ(recent.children[0].kind, MenuNode::Kind::header);
    EXPECT_FALSE(recent.children[0].enabled);
    EXPECT_FALSE(recent.children[2].enabled);
}

TEST(MenuCatalogBlank, LeadingGroupsFollowTheLayerShown) {
    struct Case {
        const char* name;
        std::function<void(MenuHarness&, PlayerController&)> set;
        std::vector<std::string> lead; // the nodes before "添加歌曲…"
    };
    const std::vector<Case> cases = {
        {"audio", [](MenuHarness& h, PlayerController& c) { c.open({h.file("a.mp3")}, true); }, {}},
        {"lifted card",
         [](MenuHarness& h, PlayerController& c) {
             c.open({h.file("a.mp3")}, true);
             c.setLifted(true);
         },
         {"翻回封面", divider}},
        {"video on the stage",
         [](MenuHarness& h, PlayerController& c) { c.open({h.file("v.mkv")}, true); },
         {"返回卡片模式", divider}},
        {"video after leaving the stage",
         [](MenuHarness& h, PlayerController& c) {
             c.open({h.file("v.mkv")}, true);
             c.exitVideoStage();
         },
         {}},
        {"video on another tab",
         [](MenuHarness& h, PlayerController& c) {
             c.open({h.file("v.mkv")}, true);
             c.selectTab(MainTab::playlist);
         },
         {}},
        {"mini window",
         [](MenuHarness& h, PlayerController& c) {
             c.open({h.file("a.mp3")}, true);
             c.togglePinnedMini();
         },
         {"退出迷你窗", divider}},
        {"lifted in the mini window",
         [](MenuHarness& h, PlayerController& c) {
             c.open({h.file("a.mp3")}, true);
             c.setLifted(true);
             c.togglePinnedMini();
         },
         {"翻回封面", divider, "退出迷你窗", divider}},
    };
    for (const Case& k : cases) {
        MenuHarness h;
        auto& c = h.make();
        k.set(h, c);
        const auto all = titles(MenuCatalog::blank(c));
        ASSERT_EQ(all.size(), k.lead.size() + 11) << k.name;
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(k.lead.size())),
                  k.lead)
            << k.name;
        EXPECT_EQ(all[k.lead.size()], "添加歌曲…") << k.name;
    }
}

TEST(MenuCatalogBlank, ChecksAndTitlesFollowMiniFloatingAndFullScreen) {
    MenuHarness h;
    auto& c = h.make();
    c.toggleFloating();
    h.window->fullScreen = true;
    auto menu = MenuCatalog::blank(c);
    EXPECT_EQ(node(menu, "窗口置顶").checked, std::optional<bool>(true));
    EXPECT_TRUE(has(menu, "退出全屏"));
    EXPECT_FALSE(has(menu, "全屏"));
    EXPECT_EQ(node(menu, "退出全屏").symbol,
              std::optional<std::string>("arrow.down.right.and.arrow.up.left"));

    h.window->fullScreen = false;
    c.togglePinnedMini();
    menu = MenuCatalog::blank(c);
    EXPECT_EQ(node(menu, "迷你窗").checked, std::optional<bool>(true));
    EXPECT_TRUE(has(menu, "全屏"));
}

TEST(MenuCatalogBlank, FullScreenWithoutAWindowReadsTheMirror) {
    Harness h; // no window port
    auto& c = h.make();
    c.setWindowFullScreen(true);
    EXPECT_TRUE(has(MenuCatalog::blank(c), "退出全屏"));
}

TEST(MenuCatalogBlank, CommandsChangeTheControllersState) {
    MenuHarness h;
    auto& c = h.make();
    c.open({h.file("a.mp3")}, true);

    fire(MenuCatalog::blank(c), "迷你窗");
    EXPECT_TRUE(c.isPinnedMini());
    fire(MenuCatalog::blank(c), "退出迷你窗");
    EXPECT_FALSE(c.isPinnedMini());

    fire(MenuCatalog::blank(c), "键盘快捷键");
    EXPECT_TRUE(c.showShortcuts());
    fire(MenuCatalog::blank(c), "窗口置顶");
    EXPECT_TRUE(c.isFloating());
    fire(MenuCatalog::blank(c), "全屏");
    EXPECT_EQ(h.window->fullScreenToggles, 1);

    c.setLifted(true);
    const auto lifted = MenuCatalog::blank(c);
    c.exitLift();
    c.setLifted(false);
    fire(lifted, "翻回封面"); // no longer lifted when it runs: nothing happens
    EXPECT_FALSE(c.isLifted());
    c.setLifted(true);
    fire(MenuCatalog::blank(c), "翻回封面");
    EXPECT_FALSE(c.isLifted());

    fire(MenuCatalog::blank(c), "添加文件夹…");
    ASSERT_EQ(h.panels->opens.size(), 1u);
    EXPECT_TRUE(h.panels->opens[0].folders);
    fire(MenuCatalog::blank(c), "打开网址…");
    EXPECT_EQ(h.panels->prompts.size(), 1u);
}

TEST(MenuCatalogBlank, VideoStageEntryLeavesTheStage) {
    MenuHarness h;
    auto& c = h.make();
    c.open({h.file("v.mkv")}, true);
    ASSERT_TRUE(c.videoStageOpen());
    fire(MenuCatalog::blank(c), "返回卡片模式");
    EXPECT_FALSE(c.videoStageOpen());
}

TEST(MenuCatalogRecent, EntriesAreNamedAndMarkedByKind) {
    MenuHarness h;
    auto& c = h.make();
    const Url song = h.file("song.mp3");
    const Url film = h.file("film.mkv");
    const Url list = h.file("list.m3u8");
    const Url plain = h.file("README");
    const Url folder = Url::fromFilePath(h.path("albums").string() + "/");
    const Url stream = *Url::parse("https://radio.example/live/a.mp3");
    c.noteRecent({song, film, list, plain, folder, stream});

    const MenuNode recent = MenuCatalog::recentMenu(c);
    struct Row {
        std::string title, symbol;
    };
    const std::vector<Row> rows = {{"song.mp3", "music.note"},  {"film.mkv", "film"},
                                   {"list.m3u8", "music.note"}, {"README", "folder"},
                                   {"albums", "folder"},        {"radio.example/live/a.mp3", "globe"}};
    ASSERT_EQ(recent.children.size(), rows.size() + 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(recent.children[i].title, rows[i].title) << i;
        EXPECT_EQ(recent.children[i].symbol, std::optional<std::string>(rows[i].symbol)) << rows[i].title;
    }
    EXPECT_EQ(recent.children[rows.size()].kind, MenuNode::Kind::divider);
    EXPECT_TRUE(recent.children.back().enabled);

    fire(recent.children, "song.mp3");
    h.worker.runAll();
    QCoreApplication::processEvents();
    fire(recent.children, "清除最近打开");
    EXPECT_TRUE(c.recent().empty());
    EXPECT_EQ(c.hudText(), QStringLiteral("已清除最近打开"));
}

TEST(MenuCatalogCard, AnIndexOutsideTheQueueGivesAnEmptyMenu) {
    PlayingQueue q;
    for (int index : {-1, 3, 100}) {
        EXPECT_TRUE(MenuCatalog::card(*q.c, index).empty()) << index;
        EXPECT_TRUE(MenuCatalog::coverItems(*q.c, index).empty()) << index;
    }
    MenuHarness empty;
    EXPECT_TRUE(MenuCatalog::card(empty.make(), 0).empty());
}

TEST(MenuCatalogCard, CurrentAndOtherCardsDiffer) {
    PlayingQueue q;
    ASSERT_TRUE(q.c->isPlaying());
    const auto current = MenuCatalog::card(*q.c, 0);
    EXPECT_EQ(
        titles(current),
        (std::vector<std::string>{"添加歌曲…", "添加文件夹…", divider, "暂停", "下一首播放", "显示属性与歌词",
                                  "观赏封面", "随机重新生成封面", "编辑标签与封面…", divider, "加入歌单",
                                  "封面", "在文件管理器中显示", divider, "从播放列表移除"}));
    EXPECT_EQ(node(current, "暂停").symbol, std::optional<std::string>("pause.fill"));
    EXPECT_FALSE(node(current, "下一首播放").enabled);
    EXPECT_TRUE(node(current, "编辑标签与封面…").enabled);
    EXPECT_TRUE(node(current, "从播放列表移除").destructive);

    const auto other = MenuCatalog::card(*q.c, 1);
    EXPECT_EQ(node(other, "播放").symbol, std::optional<std::string>("play.fill"));
    EXPECT_TRUE(node(other, "下一首播放").enabled);

    // A video card: no cover viewing, no generated cover, no tag editing.
    const auto video = MenuCatalog::card(*q.c, 2);
    EXPECT_FALSE(has(video, "观赏封面"));
    EXPECT_FALSE(has(video, "随机重新生成封面"));
    EXPECT_FALSE(node(video, "编辑标签与封面…").enabled);
    EXPECT_TRUE(node(video, "在文件管理器中显示").enabled);
}

TEST(MenuCatalogCard, AStreamCannotBeEditedOrShown) {
    MenuHarness h;
    auto& c = h.make();
    c.openRemote(*Url::parse("https://radio.example/live.mp3"), false);
    const auto menu = MenuCatalog::card(c, 0);
    EXPECT_FALSE(node(menu, "编辑标签与封面…").enabled);
    EXPECT_FALSE(node(menu, "在文件管理器中显示").enabled);
    EXPECT_TRUE(has(menu, "观赏封面"));
}

TEST(MenuCatalogCard, TheLiftedCurrentCardFlipsBack) {
    PlayingQueue q;
    q.c->setLifted(true);
    const auto menu = MenuCatalog::card(*q.c, 0);
    EXPECT_EQ(node(menu, "翻回封面").symbol, std::optional<std::string>("chevron.backward"));
    EXPECT_TRUE(has(MenuCatalog::card(*q.c, 1), "显示属性与歌词")) << "another card is not the lifted one";
    fire(menu, "翻回封面");
    EXPECT_FALSE(q.c->isLifted());
}

TEST(MenuCatalogCard, CommandsActOnTheirCard) {
    PlayingQueue q({"a.mp3", "b.mp3", "c.mp3", "d.mp3"});
    PlayerController& c = *q.c;

    fire(MenuCatalog::card(c, 3), "下一首播放");
    EXPECT_EQ(c.queue().items()[1].title, "d");

    fire(MenuCatalog::card(c, 2), "从播放列表移除");
    ASSERT_EQ(c.queue().count(), 3);
    EXPECT_EQ(c.queue().items()[2].title, "c");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0)) << "the card's index, not the current item";
    EXPECT_EQ(c.hudText(), QStringLiteral("已移除"));

    fire(MenuCatalog::card(c, 0), "暂停");
    EXPECT_EQ(q.h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(true))
        << "the current card's pause pauses the engine";

    fire(MenuCatalog::card(c, 2), "播放");
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));

    fire(MenuCatalog::card(c, 1), "观赏封面");
    ASSERT_TRUE(c.coverViewerRequest());

    fire(MenuCatalog::card(c, 0), "编辑标签与封面…");
    EXPECT_EQ(c.tagEditorItemID(), std::optional<std::string>(c.queue().items()[0].id()));
}

TEST(MenuCatalogCard, AddToPlaylistListsThePlaylistsThenNew) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    MenuNode add = node(MenuCatalog::card(c, 1), "加入歌单");
    EXPECT_EQ(titles(add.children), (std::vector<std::string>{"新建歌单"})) << "no divider without playlists";

    fire(add.children, "新建歌单");
    ASSERT_EQ(c.library().lists.size(), 1u);
    const UserPlaylist first = c.library().lists[0];
    ASSERT_EQ(first.items.size(), 1u);
    EXPECT_EQ(first.items[0].id(), c.queue().items()[1].id());
    c.commitRenamePlaylist(first.id, "夜 & 雨");

    add = node(MenuCatalog::card(c, 0), "加入歌单");
    EXPECT_EQ(titles(add.children), (std::vector<std::string>{"夜 & 雨", divider, "新建歌单"}));
    fire(add.children, "夜 & 雨");
    EXPECT_EQ(c.library().lists[0].items.size(), 2u);
}

TEST(MenuCatalogCover, EntriesFollowTheCoversSource) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    // Not loaded yet: a generated cover.
    auto cover = MenuCatalog::coverItems(c, 1);
    ASSERT_EQ(cover.size(), 5u);
    EXPECT_EQ(cover[0].kind, MenuNode::Kind::header);
    EXPECT_EQ(cover[0].title.rfind("专辑封面 · ", 0), 0u);
    EXPECT_EQ(cover[0].title.find("当前："), std::string::npos);
    EXPECT_TRUE(node(cover, "联网查找封面").enabled);
    EXPECT_FALSE(node(cover, "改用默认封面").enabled) << "nothing was found online";
    EXPECT_TRUE(node(cover, "换一张生成封面").enabled);
    EXPECT_EQ(node(cover, "自动补封面（联网查官方封面）").checked,
              std::optional<bool>(c.onlineCoversEnabled()));
    EXPECT_TRUE(has(MenuCatalog::card(c, 1), "随机重新生成封面"));

    // A cover from the file.
    c.covers().fileCoverIDs.insert(c.queue().items()[1].id());
    cover = MenuCatalog::coverItems(c, 1);
    EXPECT_EQ(cover[0].title, "专辑封面 · 文件自带封面");
    EXPECT_FALSE(node(cover, "联网查找封面").enabled);
    EXPECT_FALSE(node(cover, "改用默认封面").enabled);
    EXPECT_FALSE(node(cover, "换一张生成封面").enabled);
    EXPECT_FALSE(has(MenuCatalog::card(c, 1), "随机重新生成封面"));

    const bool before = c.onlineCoversEnabled();
    fire(cover, "自动补封面（联网查官方封面）");
    EXPECT_EQ(c.onlineCoversEnabled(), !before);
}

TEST(MenuCatalogMini, SevenNodesWithTwoChecks) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    c.toggleFloating();
    auto menu = MenuCatalog::mini(c);
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"暂停", "上一首", "下一首", "静音", divider, "窗口置顶",
                                                      "退出迷你窗"}));
    EXPECT_EQ(node(menu, "静音").checked, std::optional<bool>(false));
    EXPECT_EQ(node(menu, "窗口置顶").checked, std::optional<bool>(true));
    fire(menu, "静音");
    EXPECT_TRUE(c.muted());
    EXPECT_EQ(node(MenuCatalog::mini(c), "静音").checked, std::optional<bool>(true));
}

TEST(MenuCatalogParamCard, SpeedCardLeavesOutItsOwnToggle) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    c.setSpeed(1.25, false);
    c.setPitch(2, 0, false);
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
    for (const MenuNode& rate : rates.children) {
        EXPECT_EQ(rate.checked, std::optional<bool>(rate.title == "1.25×")) << rate.title;
    }
    EXPECT_EQ(shortcutText(rates.children[2].key, rates.children[2].mods), "\\");

    fire(menu, "升高 1 半音");
    EXPECT_EQ(c.pitchSemitones(), 3);
    fire(rates.children, "正常（1×）");
    EXPECT_DOUBLE_EQ(c.speed(), 1.0);
    fire(MenuCatalog::paramCard(c, ParamCard::speedPitch), "恢复正常速度与原调");
    EXPECT_EQ(c.pitchSemitones(), 0);
    EXPECT_FALSE(node(MenuCatalog::paramCard(c, ParamCard::speedPitch), "恢复正常速度与原调").enabled);
}

TEST(MenuCatalogParamCard, LoopCardKeepsItsToggleWithoutKeys) {
    PlayingQueue q;
    PlayerController& c = *q.c;
    q.h.send(property("duration", 200));
    c.toggleLoopEditor();
    ASSERT_EQ(c.activeCard(), std::optional<ParamCard>(ParamCard::loop));
    const auto menu = MenuCatalog::paramCard(c, ParamCard::loop);
    EXPECT_EQ(titles(menu),
              (std::vector<std::string>{"把当前位置设为起点", "把当前位置设为终点并开始循环", "取消区间循环",
                                        divider, "找副歌并循环", divider, "收起循环区", "无缝接缝", divider,
                                        "收起这张卡片（Esc）"}));
    for (const MenuNode& n : menu) {
        EXPECT_FALSE(n.key) << n.title;
    }
    EXPECT_TRUE(node(menu, "把当前位置设为起点").enabled);
    EXPECT_FALSE(node(menu, "取消区间循环").enabled);

    // The playback menu's form carries the keys.
    const MenuNode keyed = MenuCatalog::loopMenu(c, true);
    EXPECT_EQ(shortcutText(keyed.children[0].key, keyed.children[0].mods), "Ctrl+Alt+[");
    EXPECT_EQ(shortcutText(node(keyed.children, "收起循环区").key, node(keyed.children, "收起循环区").mods),
              "Ctrl+Alt+L");

    fire(menu, "收起这张卡片（Esc）");
    EXPECT_FALSE(c.activeCard());
}

TEST(MenuCatalogParamCard, LoopEntriesNeedMediaWithADuration) {
    MenuHarness h;
    auto& c = h.make();
    const auto menu = MenuCatalog::paramCard(c, ParamCard::loop);
    EXPECT_FALSE(node(menu, "把当前位置设为起点").enabled);
    EXPECT_FALSE(node(menu, "找副歌并循环").enabled);
    EXPECT_FALSE(node(menu, "展开循环区…").enabled);
    EXPECT_TRUE(node(menu, "无缝接缝").enabled);
}
