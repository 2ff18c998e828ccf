// The menus of the menu bar and the video picture's menu over a few player states: titles, keys,
// symbols, enabled and checked entries, and what a few of their commands do.
#include "Menus/MenuCatalog.h"

#include "MenuTestSupport.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Stands for a divider in the expected title lists below. The lists are compared whole with what
// titles() gives, so this string has to equal the text titles() yields for a divider node.
const std::string divider = "—";

// Sets the fake window in the constructor, so it is in place before make() builds a controller.
// Entries for full screen, pinning and the mini window then have a window to read and act on.
struct MenuHarness : Harness {
    MenuHarness() { window = std::make_shared<FakeWindow>(); }
};

// One text per node in menu order, dividers included, so position i here belongs to position i of
// titles(). A node without a key has to come out as the empty string, which is how the table below
// writes it.
std::vector<std::string> keys(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> all;
    for (const MenuNode& n : nodes) {
        all.push_back(shortcutText(n.key, n.mods));
    }
    return all;
}

// Dividers are counted too and come out as true, which is why the expected lists hold a true at
// each divider's position. Leaving them out would shift the flags that follow.
std::vector<bool> enabled(const std::vector<MenuNode>& nodes) {
    std::vector<bool> all;
    for (const MenuNode& n : nodes) {
        all.push_back(n.enabled);
    }
    return all;
}

// The player states the tables are read in.
enum class State { empty, song, film };

// Owns the harness and keeps a pointer to the controller that make() returned by reference, so c
// is to be used only while this Player lives. With State::empty nothing is opened; the other two
// states end with a started first item and a known duration.
struct Player {
    MenuHarness h;
    PlayerController* c = nullptr;
    explicit Player(State state) {
        c = &h.make();
        if (state == State::empty) {
            return;
        }
        const Url file = h.file(state == State::song ? "a.mp3" : "b.mkv");
        // The second file is needed: with two items in the queue the sort submenu is enabled, and
        // a test can remove index 1 to see it greyed.
        openAndWait(*c, {file, h.file("z.mp3")}, true);
        // The duration is put into the fake engine before fileLoaded goes out, so code that asks
        // for it while handling that event finds 200. The pause flag sent last marks the item as
        // playing, which turns the playback entry's title into 暂停.
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(file.path()));
        h.send(flagProperty("pause", false));
    }
};

// One menu and what it must show. The four lists are positional and run parallel to the built
// nodes. An empty emptyEnabled or songEnabled means the flags of that state are not compared, not
// that the menu has no entries.
struct BarCase {
    const char* menu;
    std::function<std::vector<MenuNode>(PlayerController&)> build;
    std::vector<std::string> titles;
    std::vector<std::string> keys;
    std::vector<bool> emptyEnabled;
    std::vector<bool> songEnabled;
};

// Titles and keys are those of a player with an empty queue, hence 播放 and not 暂停 in the playback
// row. To read the flags, count positions: in 文件 the single false is at index 8, which is 保存播放列表…,
// so saving needs a queue while loading at index 9 does not. A new entry needs a value in each
// filled list of its row.
const std::vector<BarCase> barCases = {
    {"文件", MenuCatalog::file,
     {"打开文件…", "打开文件夹…", "打开网址…", "最近打开", divider, "添加歌曲…", "添加文件夹…", divider, "保存播放列表…",
      "载入播放列表…"},
     {"Ctrl+O", "Ctrl+Shift+O", "Ctrl+U", "", "", "Ctrl+Alt+O", "Ctrl+Alt+Shift+O", "", "Ctrl+S", "Ctrl+Shift+L"},
     {true, true, true, true, true, true, true, true, false, true},
     {true, true, true, true, true, true, true, true, true, true}},
    {"编辑", MenuCatalog::edit,
     {"编辑标签与封面…", "拷贝曲目信息", "在文件管理器中显示"},
     {"", "Ctrl+Shift+C", "Ctrl+Shift+R"},
     {false, false, false},
     {true, true, true}},
    {"播放", MenuCatalog::playback,
     {"播放", "上一首", "下一首", divider, "快退 15 秒", "快进 15 秒", divider, "变速与变调", "循环与随机", "区间循环（A-B）"},
     {"Space", "Ctrl+Left", "Ctrl+Right", "", "Left", "Right", "", "", "", ""},
     {false, false, false, true, false, false, true, true, true, true},
     {true, true, true, true, true, true, true, true, true, true}},
    {"音频", MenuCatalog::audio,
     {"静音", "输出设备", "音轨", divider, "均衡器", "均衡器预设", "均衡器段数", "耳机校正（AutoEq）"},
     {"M", "", "", "", "Ctrl+Alt+E", "", "", ""},
     {}, {}},
    {"视频", MenuCatalog::video,
     {"全屏", "迷你窗", divider, "画面比例", "旋转", "截图", divider, "字幕", "加载外挂字幕…", "自动歌词与在线字幕"},
     {"F", "Ctrl+Shift+M", "", "", "", "Ctrl+Alt+C", "", "", "Ctrl+Shift+U", ""},
     {true, true, true, false, false, false, true, false, false, false},
     {true, true, true, false, false, false, true, false, false, true}},
    {"播放列表", MenuCatalog::playlist,
     {"播放记录", "清空播放记录…", divider, "定位当前曲目", "排序", divider, "移除当前曲目", "清空播放列表"},
     {"", "", "", "Ctrl+L", "", "", "Ctrl+Backspace", "Ctrl+Shift+Backspace"},
     {true, false, true, false, false, true, false, false},
     {true, true, true, true, true, true, true, true}},
    {"显示", MenuCatalog::view,
     {"正在播放", "播放列表", "均衡器", divider, "观赏封面", "自动搜索歌词（LRCLIB）", "自动补封面（联网查官方封面）",
      "配色主题"},
     {"Ctrl+1", "Ctrl+2", "Ctrl+3", "", "Ctrl+Y", "", "", ""},
     {true, true, true, true, false, true, true, true},
     {true, true, true, true, true, true, true, true}},
    {"窗口", MenuCatalog::window, {"迷你窗（置顶小窗）", "窗口置顶"}, {"Ctrl+Shift+M", "Ctrl+Alt+T"}, {}, {}},
    {"帮助", MenuCatalog::help, {"键盘快捷键", "支持的格式"}, {"Ctrl+/", ""}, {}, {}},
    {"丹霓", MenuCatalog::app, {"关于丹霓", "检查更新…", divider, "设置…", divider, "退出丹霓"}, {"", "", "", "Ctrl+,", "", "Ctrl+Q"},
     {}, {}},
};

} // namespace

TEST(MenuBar, EachMenuHasItsEntriesKeysAndRules) {
    for (const BarCase& test : barCases) {
        SCOPED_TRACE(test.menu);
        // Each case gets its own player, so a menu that changes state while being built could not
        // affect the next row.
        Player empty(State::empty);
        const auto nodes = test.build(*empty.c);
        EXPECT_EQ(titles(nodes), test.titles);
        EXPECT_EQ(keys(nodes), test.keys);
        if (!test.emptyEnabled.empty()) {
            EXPECT_EQ(enabled(nodes), test.emptyEnabled) << "empty queue";
        }
        // The song player is built only for rows that state its flags. Titles are not compared
        // again here, since some of them change once something plays.
        if (!test.songEnabled.empty()) {
            Player song(State::song);
            EXPECT_EQ(enabled(test.build(*song.c)), test.songEnabled) << "a song playing";
        }
    }
}

TEST(MenuBar, TheNineMenusInOrder) {
    Player p(State::empty);
    std::vector<std::string> names;
    // The application menu 丹霓 is not part of this list, so it has its row in barCases but no place
    // among the nine names. Order matters, as the names are compared as a vector.
    for (const auto& [title, nodes] : MenuCatalog::menuBar(*p.c)) {
        names.push_back(title);
        EXPECT_FALSE(nodes.empty()) << title;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"文件", "编辑", "播放", "音频", "视频", "播放列表", "显示", "窗口", "帮助"}));
}

TEST(MenuBar, TitlesAndChecksFollowTheState) {
    Player song(State::song);
    auto& c = *song.c;
    auto playback = MenuCatalog::playback(c);
    EXPECT_EQ(playback[0].title, "暂停");
    EXPECT_EQ(playback[0].symbol, std::optional<std::string>("pause.fill"));
    // Sends the engine's pause report and not a command: the title follows what the engine says. A
    // menu holds the values of the moment it was built, so it has to be built again before the new
    // title can be read.
    song.h.send(flagProperty("pause", true));
    playback = MenuCatalog::playback(c);
    EXPECT_EQ(playback[0].title, "播放");

    EXPECT_EQ(node(MenuCatalog::audio(c), "静音").checked, std::optional<bool>(false));
    c.transport()->toggleMute();
    EXPECT_EQ(node(MenuCatalog::audio(c), "静音").checked, std::optional<bool>(true));

    const auto window = MenuCatalog::window(c);
    EXPECT_EQ(node(window, "迷你窗（置顶小窗）").checked, std::optional<bool>(false));
    // The action runs from the menu built before the change, while the check mark is read from a
    // new one. The old node would still hold its earlier value.
    fire(window, "窗口置顶");
    EXPECT_EQ(node(MenuCatalog::window(c), "窗口置顶").checked, std::optional<bool>(true));

    const auto view = MenuCatalog::view(c);
    EXPECT_EQ(node(view, "正在播放").checked, std::optional<bool>(true));
    const MenuNode& themes = node(view, "配色主题");
    // Counts the checked themes without naming one, so the test holds whichever theme is the
    // default. value_or(false) counts a child that has no check mark at all as unchecked.
    int checked = 0;
    for (const MenuNode& theme : themes.children) {
        checked += theme.checked.value_or(false) ? 1 : 0;
    }
    EXPECT_EQ(checked, 1);
}

TEST(MenuBar, VideoMenuPictureEntriesFollowTheItemKind) {
    Player film(State::film);
    auto& c = *film.c;
    auto menu = MenuCatalog::video(c);
    // The same ten positions as the 视频 row of barCases. For a song the aspect, rotation,
    // screenshot, subtitle and subtitle-file entries are off; a film switches all of them on.
    EXPECT_EQ(enabled(menu), (std::vector<bool>{true, true, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(menu[9].title, "自动字幕与在线字幕");
    const MenuNode& aspect = node(menu, "画面比例");
    // Stops the test if the count differs, because index 6 is read and run right after. The checks
    // that follow rely on 9:16 being the last of the seven ratios.
    ASSERT_EQ(aspect.children.size(), 7u);
    EXPECT_EQ(aspect.children[6].title, "9:16（竖屏）");
    aspect.children[6].action();
    EXPECT_EQ(c.window()->picture().aspectOverride, "9:16");
    // Reassigning menu replaces the nodes that aspect was taken from, so the entry is looked up
    // anew and aspect is not used after this point.
    menu = MenuCatalog::video(c);
    EXPECT_EQ(node(menu, "画面比例").children[6].checked, std::optional<bool>(true));

    const MenuNode& rotation = node(menu, "旋转");
    EXPECT_EQ(titles(rotation.children), (std::vector<std::string>{"顺时针旋转 90°", "逆时针旋转 90°", divider, "不旋转"}));
    EXPECT_EQ(rotation.children[3].checked, std::optional<bool>(true));
    // One step counter-clockwise from 0 has to be stored as 270 and not as -90. The divider takes
    // index 2, so 不旋转 is child 3, and its check goes away once the angle is no longer 0.
    rotation.children[1].action();
    EXPECT_EQ(c.window()->videoRotate(), 270);
    EXPECT_EQ(node(MenuCatalog::video(c), "旋转").children[3].checked, std::optional<bool>(false));
}

TEST(MenuBar, PlaylistSortNeedsTwoItems) {
    Player song(State::song);
    const auto menu = MenuCatalog::playlist(*song.c);
    const MenuNode& sort = node(menu, "排序");
    EXPECT_TRUE(sort.enabled);
    EXPECT_EQ(titles(sort.children),
              (std::vector<std::string>{"按标题", "按艺人", "按专辑与曲序", "按文件名", "按时长", "倒序", "随机打乱"}));
    // Removes the second of the player's two items. One item is left, so there is nothing to sort
    // and the submenu is greyed.
    song.c->queueing()->remove(1);
    EXPECT_FALSE(node(MenuCatalog::playlist(*song.c), "排序").enabled);
}

TEST(MenuBar, VideoSurfaceMenuOnTheStageAndOffIt) {
    Player film(State::film);
    auto& c = *film.c;
    auto menu = MenuCatalog::videoSurface(c);
    // Seventeen nodes on the stage, of which the first two, 返回卡片模式 and its divider, exist because
    // the stage is open.
    EXPECT_EQ(titles(menu), (std::vector<std::string>{"返回卡片模式", divider, "添加歌曲…", "添加文件夹…", divider, "暂停",
                                                      "全屏", "迷你窗", divider, "字幕", "音轨", "画面比例", divider,
                                                      "变速与变调", "区间循环（A-B）", "截图", "在文件管理器中显示"}));
    for (const MenuNode& n : menu) {
        EXPECT_FALSE(n.key) << n.title << ": the picture's menu shows no keys";
    }
    // The loop submenu comes without its keys.
    for (const auto& [path, item] : node(menu, "区间循环（A-B）").flatten("")) {
        EXPECT_FALSE(item->key) << path;
    }
    // Leaves the stage, so the menu built next drops the leading entry together with its divider:
    // 17 - 2 = 15 nodes, and 添加歌曲… moves up to index 0.
    fire(menu, "返回卡片模式");
    menu = MenuCatalog::videoSurface(c);
    EXPECT_EQ(menu[0].title, "添加歌曲…");
    EXPECT_EQ(menu.size(), 15u);

    Player song(State::song);
    const auto audio = MenuCatalog::videoSurface(*song.c);
    // For a song the entries that need a picture stay in the menu and are greyed, so the menu's
    // shape does not depend on the item kind.
    EXPECT_FALSE(node(audio, "画面比例").enabled);
    EXPECT_FALSE(node(audio, "截图").enabled);
    EXPECT_TRUE(node(audio, "暂停").enabled);
}

TEST(MenuBar, TheCatalogueOfContextsHoldsItsAreasEvenWithAnEmptyQueue) {
    Player empty(State::empty);
    const auto all = MenuCatalog::allContexts(*empty.c);
    std::vector<std::string> names;
    for (const auto& [title, nodes] : all) {
        names.push_back(title);
    }
    // Areas without entries still keep their place in the list. The checks below pick areas by
    // index, 0 for the card, 1 for the row and 2 for the list's blank space, so this comparison
    // has to come first.
    EXPECT_EQ(names, (std::vector<std::string>{"封面卡片", "播放列表条目", "播放列表空白处", "视频画面", "播放控制条", "进度条", "歌词条", "字幕与音轨按钮",
                                               "音量", "均衡器", "空白处", "迷你窗", "封面观赏", "参数卡片·区间循环", "参数卡片·变速与变调",
                                               "参数卡片·字幕搜索", "参数卡片·耳机校正"}));
    EXPECT_TRUE(all[0].second.empty()) << "no card without a queue";
    EXPECT_TRUE(all[1].second.empty()) << "no row without a queue";
    EXPECT_EQ(titles(all[2].second)[0], "添加歌曲…");

    // With a queue, the row area is the current item's row.
    Player song(State::song);
    const auto withQueue = MenuCatalog::allContexts(*song.c);
    // Confirms that index 1 is still the row area with a queue present, before its contents are
    // read.
    EXPECT_EQ(withQueue[1].first, "播放列表条目");
    EXPECT_TRUE(has(withQueue[1].second, "下一首播放"));
    EXPECT_FALSE(node(withQueue[1].second, "下一首播放").enabled) << "the current row cannot play next";
}
