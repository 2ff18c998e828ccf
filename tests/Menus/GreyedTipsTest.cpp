// Every greyed entry of every menu the catalogue makes says why it is greyed, in a table of player
// states: its tip is there, is not its title, and names what is missing in that state. A live
// entry carries no such tip. The action table's rows that no menu shows say why too.
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/QMenuBuilder.h"
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/SpeechStandIns.h"
#include "Support/WaitFor.h"

#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/SpeechControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <QAction>
#include <QMenu>

#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The fake window is put in place by the constructor, so it is already there when a test calls
// make() to build the controller.
struct MenuHarness : Harness {
    MenuHarness() { window = std::make_shared<FakeWindow>(); }
};

// Every menu the catalogue makes in the controller's state, named by its area: the menu bar's and
// the context areas', then the menus made per row (every card and queue row, every user playlist's
// background and rows), the captions button's and the playlist header's.
std::vector<std::pair<std::string, std::vector<MenuNode>>> catalogMenus(PlayerController& c) {
    // Areas from everyMenu keep their plain names. The menus added below carry a zero-based "#"
    // index, so a card's menu for the third queue item is "封面卡片#2" and cannot be confused with the
    // plain "封面卡片" area.
    auto all = everyMenu(c);
    for (int i = 0; i < c.queue().count(); ++i) {
        all.emplace_back("封面卡片#" + std::to_string(i), MenuCatalog::card(c, i));
        all.emplace_back("播放列表条目#" + std::to_string(i), MenuCatalog::playlistRow(c, i));
    }
    // A local copy, so the ids and row counts that both loops read do not depend on the library
    // while the menus are being built.
    const std::vector<UserPlaylist> lists = c.library()->library().lists;
    for (size_t l = 0; l < lists.size(); ++l) {
        const std::string name = "歌单#" + std::to_string(l);
        // With two playlists this gives names such as "歌单#0空白处" and, for the rows, "歌单#0条目#1". The
        // tables below look entries up by exactly these strings.
        all.emplace_back(name + "空白处", MenuCatalog::userPlaylistBlank(c, lists[l].id));
        for (size_t r = 0; r < lists[l].items.size(); ++r) {
            all.emplace_back(name + "条目#" + std::to_string(r),
                             MenuCatalog::userPlaylistRow(c, lists[l].id, static_cast<int>(r)));
        }
    }
    all.emplace_back("字幕按钮", MenuCatalog::trackButton(c));
    all.emplace_back("播放列表标题栏", MenuCatalog::playlistHeader(c));
    return all;
}

// Every command and submenu of a menu with its path ("视频 ▸ 字幕 ▸ 加载外挂字幕…"), submenus
// before their children.
void entries(const std::vector<MenuNode>& nodes, const std::string& prefix,
             std::vector<std::pair<std::string, const MenuNode*>>& out) {
    for (const MenuNode& node : nodes) {
        // Dividers and headers are not entries to choose, so they are passed over and never held
        // to having a reason.
        if (node.kind != MenuNode::Kind::action && node.kind != MenuNode::Kind::submenu) {
            continue;
        }
        const std::string path = prefix + " \u25B8 " + node.title;
        // The list holds pointers into the caller's nodes, so those nodes must outlive it and must
        // not be moved or resized while it is in use.
        out.emplace_back(path, &node);
        entries(node.children, path, out);
    }
}

// These texts are compared character for character with the tips. They stand above tipCases
// because globals of one source file are initialised in order, and the table copies them while it
// is being built.
const std::string emptyQueue = "播放列表是空的：先打开或添加歌曲";
const std::string noVideo = "没有正在播放的视频";

// One player state, reached by running set on a fresh controller. The says map need not list
// everything greyed in that state: entries left out are still checked for having a tip that
// differs from their title.
struct TipCase {
    const char* name;
    std::function<void(MenuHarness&, PlayerController&)> set;
    // Greyed entries of this state and the reason each must give.
    std::map<std::string, std::string> says;
};

// A queue of two songs and a video, the first song playing with a known length.
void songPlaying(MenuHarness& h, PlayerController& c) {
    // The order matters to the expectations: a.mp3 at index 0 is the playing song, and c.mkv at
    // index 2 is the last row and the video that the "#2" paths refer to.
    const std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3"), h.file("c.mkv")};
    openAndWait(c, files, true);
    // The engine holds the length before the load is reported, so the player can find 200 seconds
    // when it handles the loaded file.
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(files[0].path()));
    h.send(flagProperty("pause", false));
}

// Each key is the full path from the area's name down, joined with the same " ▸ " that entries()
// writes. A renamed title or submenu therefore shows up as a missing entry, not as a wrong reason.
const std::vector<TipCase> tipCases = {
    {"an empty queue",
     [](MenuHarness&, PlayerController&) {},
     {
         {"播放 ▸ 播放", emptyQueue},
         {"播放 ▸ 快退 15 秒", emptyQueue},
         {"文件 ▸ 保存播放列表…", emptyQueue},
         {"文件 ▸ 最近打开 ▸ 清除最近打开", "没有最近打开的记录"},
         {"编辑 ▸ 编辑标签与封面…", emptyQueue},
         {"播放列表 ▸ 排序", emptyQueue},
         {"视频 ▸ 截图", noVideo},
         {"视频 ▸ 自动歌词与在线字幕", emptyQueue},
         {"播放列表 ▸ 清空播放记录…", "播放记录是空的"},
     }},
    {"songs queued, none started",
     [](MenuHarness& h, PlayerController& c) {
         // The last argument is false, so the queue has songs but nothing is playing. The reason
         // expected changes from an empty queue to playback not having started.
         openAndWait(c, {h.file("a.mp3"), h.file("b.mp3")}, false);
     },
     {
         {"播放 ▸ 快进 15 秒", "还没有开始播放：先播放一首"},
         {"播放 ▸ 区间循环（A-B） ▸ 把当前位置设为起点", "还没有开始播放：先播放一首"},
     }},
    {"a song playing",
     songPlaying,
     {
         {"视频 ▸ 截图", noVideo},
         {"视频画面 ▸ 截图", noVideo},
         {"视频 ▸ 加载外挂字幕…", noVideo},
         {"视频 ▸ 字幕", noVideo},
         {"视频 ▸ 旋转", noVideo},
         {"视频画面 ▸ 字幕", noVideo},
         {"参数卡片·字幕搜索 ▸ 字幕", noVideo},
         {"封面卡片 ▸ 下一首播放", "这首正在播放"},
         {"播放列表条目 ▸ 下一首播放", "这首正在播放"},
         {"封面卡片 ▸ 封面 ▸ 改用默认封面", "现在用的就是默认封面"},
         {"封面卡片#2 ▸ 编辑标签与封面…", "只能编辑音频文件的标签"},
         {"封面卡片#2 ▸ 封面 ▸ 联网查找封面", "视频没有专辑封面"},
         {"播放列表条目#0 ▸ 移动 ▸ 上移", "已在最前"},
         {"播放列表条目#2 ▸ 移动 ▸ 移到最后", "已在最后"},
         {"均衡器 ▸ 耳机校正（AutoEq） ▸ 校正（未选耳机）", "先选一副耳机"},
         {"参数卡片·耳机校正 ▸ 校正（未选耳机）", "先选一副耳机"},
         {"音频 ▸ 耳机校正（AutoEq） ▸ 最近用过", "还没有选过耳机"},
         {"歌词条 ▸ 自动歌词与在线字幕 ▸ 取消识别", "没有正在进行的识别"},
         {"播放 ▸ 区间循环（A-B） ▸ 取消区间循环", "还没有设循环区间"},
         {"播放 ▸ 变速与变调 ▸ 恢复正常速度与原调", "已是正常速度与原调"},
         {"音频 ▸ 音轨", "这一首没有可选的音轨"},
     }},
    {"a video playing",
     [](MenuHarness& h, PlayerController& c) {
         // The video comes first so that it is the current item. The tools submenu is then titled
         // "自动字幕与在线字幕", where the song case has "自动歌词与在线字幕", so the paths differ between the two
         // states.
         const std::vector<Url> files{h.file("v.mkv"), h.file("a.mp3")};
         openAndWait(c, files, true);
         h.engine->doubles["duration"] = 200;
         h.send(fileLoaded(files[0].path()));
     },
     {
         {"编辑 ▸ 编辑标签与封面…", "只能编辑音频文件的标签"},
         {"显示 ▸ 观赏封面", "视频没有封面可观赏"},
         {"封面卡片 ▸ 封面 ▸ 换一张生成封面", "视频没有专辑封面"},
         {"视频 ▸ 自动字幕与在线字幕 ▸ 取消识别", "没有正在进行的识别"},
     }},
    {"a stream playing",
     [](MenuHarness& h, PlayerController& c) {
         // No duration is given to the engine here, which is what the loop entries' unknown-length
         // reason rests on. The stream is also the only item in the queue, hence the sorting
         // entry's reason.
         const Url stream = *Url::parse("https://radio.example/live.mp3");
         c.queueing()->openRemote(stream, true);
         ASSERT_EQ(c.queue().count(), 1);
         h.send(fileLoaded(stream.absoluteString()));
     },
     {
         {"编辑 ▸ 编辑标签与封面…", "不是本地文件，改不了标签"},
         {"编辑 ▸ 在文件管理器中显示", "不是本地文件，文件管理器里没有它"},
         {"封面卡片 ▸ 编辑标签与封面…", "不是本地文件，改不了标签"},
         {"播放列表条目 ▸ 在文件管理器中显示", "不是本地文件，文件管理器里没有它"},
         {"播放 ▸ 区间循环（A-B） ▸ 把当前位置设为起点", "时长未知（直播流没有时长），设不了循环"},
         {"播放 ▸ 区间循环（A-B） ▸ 找副歌并循环", "时长未知（直播流没有时长），设不了循环"},
         {"播放列表 ▸ 排序", "只有一首，用不着排序"},
     }},
    {"the sound output missing",
     [](MenuHarness& h, PlayerController& c) {
         songPlaying(h, c);
         // Playback is set up first, then ended with an audio-output error. The check after it
         // confirms that the player took this as a missing output before any menu is read.
         h.send(endFile("audio-output"));
         ASSERT_TRUE(c.transport()->outputMissing());
     },
     {
         {"音频 ▸ 输出设备 ▸ 没有可用的声音输出设备", "声音输出打不开：丹霓每隔几秒会再试"},
     }},
    {"the sound output missing, with a device to try",
     [](MenuHarness& h, PlayerController& c) {
         // The device list is in the engine before playback starts. With a device to offer, the
         // same greyed entry must give the longer reason that also points to the devices below it.
         h.engine->strings["audio-device-list"] = R"js([{"name":"pulse/usb","description":"USB DAC"}])js";
         songPlaying(h, c);
         h.send(endFile("audio-output"));
         ASSERT_TRUE(c.transport()->outputMissing());
     },
     {
         {"音频 ▸ 输出设备 ▸ 没有可用的声音输出设备",
          "声音输出打不开：丹霓每隔几秒会再试，也可以选下面的设备试试"},
     }},
    {"a chorus search running",
     [](MenuHarness& h, PlayerController& c) {
         songPlaying(h, c);
         c.loop()->findChorusAndLoop();
         // The menus are built right after this, so the search must still be under way for its
         // entry to carry the running title.
         ASSERT_TRUE(c.loop()->analyzingSections());
     },
     {
         {"播放 ▸ 区间循环（A-B） ▸ 正在找副歌…", "正在找副歌，请稍候"},
     }},
    {"an empty user playlist shown, another with two songs",
     [](MenuHarness& h, PlayerController& c) {
         songPlaying(h, c);
         c.library()->createPlaylist(
             std::vector<MediaItem>{MediaItem(h.file("x.mp3")), MediaItem(h.file("y.mp3"))});
         // The empty playlist is created last and is the one the playlist area then shows, so its
         // blank-area menu has nothing to play. The two-song list stays "歌单#0", with its rows 0
         // and 1 at the two ends.
         c.library()->createPlaylist(std::vector<MediaItem>{});
     },
     {
         {"播放列表空白处 ▸ 播放这个歌单", "歌单是空的：先添加歌曲"},
         {"歌单#0条目#0 ▸ 移动 ▸ 上移", "已在最前"},
         {"歌单#0条目#1 ▸ 移动 ▸ 下移", "已在最后"},
     }},
};

TEST(GreyedTips, EveryGreyedEntrySaysWhyInEveryState) {
    for (const TipCase& tc : tipCases) {
        SCOPED_TRACE(tc.name);
        MenuHarness h;
        auto& c = h.make();
        tc.set(h, c);
        std::map<std::string, std::string> greyed;
        // The vector returned by catalogMenus lives until this loop ends, which keeps the node
        // pointers gathered in its body valid.
        for (const auto& [area, nodes] : catalogMenus(c)) {
            std::vector<std::pair<std::string, const MenuNode*>> all;
            entries(nodes, area, all);
            for (const auto& [path, node] : all) {
                if (node->enabled) {
                    // The tip is reserved for reasons: an enabled entry must have an empty one, so
                    // a reason left over from another state fails here.
                    EXPECT_EQ(node->tip, "") << path << " is live but shows a greyed entry's reason";
                    continue;
                }
                EXPECT_NE(node->tip, "") << path << " is greyed and says nothing";
                EXPECT_NE(node->tip, node->title) << path << ": the tip only repeats the title";
                greyed[path] = node->tip;
            }
        }
        for (const auto& [path, why] : tc.says) {
            const auto found = greyed.find(path);
            if (found == greyed.end()) {
                // Reported without stopping, so one path that is absent or live does not hide the
                // results for the rest of the state's table.
                ADD_FAILURE() << path << " is not a greyed entry here";
                continue;
            }
            EXPECT_EQ(found->second, why) << path;
        }
        // The rows no menu shows (keys only) say why too, where they cannot run.
        for (const ActionRow& row : ActionTable::rows()) {
            if (!ActionTable::available(row, c)) {
                EXPECT_NE(ActionTable::whyUnavailable(row, c), "")
                    << row.name << " cannot run and says nothing";
            }
        }
    }
}

TEST(GreyedTips, EveryRowThatCanBeGreyedHasItsReason) {
    for (const ActionRow& row : ActionTable::rows()) {
        // Only rows with a condition of their own need a reason. This looks at the table itself,
        // so it also covers a row whose condition holds in all the states tried above.
        if (row.enabled) {
            EXPECT_TRUE(row.whyDisabled) << row.name;
        }
    }
}

// The recognition job's two entries while it runs: the running one says why it cannot start
// another, the cancel entry is live and says nothing.
TEST(GreyedTips, ARunningRecognitionSaysWhyItsEntryIsGreyed) {
    MenuHarness h;
    const test::RecognizerFolder recognizer{h.path("runtime")};
    recognizer.install(test::StandIn::hangs);
    auto& c = h.make();
    const std::filesystem::path song = h.path("song.flac");
    // A real one-second FLAC tone is generated, because the recognition job is given an actual
    // file to work on.
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=1", "-c:a", "flac", song.string()}));
    openAndWait(c, {Url::fromFilePath(song.string())}, true);
    ASSERT_TRUE(c.speechControl()->isAvailable());
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    // The job reports progress asynchronously, so the menu is built only once the status has
    // reached the text expected as the first entry's title.
    ASSERT_TRUE(waitFor([&] { return c.speechControl()->asrStatus() == "正在识别… 10%"; }));

    const MenuNode tools = MenuCatalog::subtitleToolsMenu(c);
    ASSERT_EQ(titles(tools.children)[0], "正在识别… 10%");
    EXPECT_FALSE(tools.children[0].enabled);
    EXPECT_EQ(tools.children[0].tip, "正在识别：完成或取消后才能再开始");
    EXPECT_TRUE(tools.children[1].enabled);
    EXPECT_EQ(tools.children[1].tip, "");

    c.speechControl()->cancelRecognition();
    ASSERT_TRUE(waitFor([&] { return !c.speechControl()->asrJob(); }));
}

// The renderer gives the greyed entry its row's reason as the tip it shows.
TEST(GreyedTips, TheBuiltMenuCarriesTheReason) {
    MenuHarness h;
    auto& c = h.make();
    songPlaying(h, c);
    // The menu owns its actions, so it has to stay alive for as long as the pointer found below is
    // used.
    const std::unique_ptr<QMenu> menu =
        QMenuBuilder::build(MenuCatalog::video(c), QStringLiteral("视频"), {});
    QAction* shot = nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenuBuilder::titleOf(*action) == QStringLiteral("截图")) {
            shot = action;
        }
    }
    ASSERT_NE(shot, nullptr);
    EXPECT_FALSE(shot->isEnabled());
    EXPECT_EQ(shot->toolTip().toStdString(), noVideo);
    // The reason must be in both places: the action's ordinary tooltip and the "menuTip" property
    // that the builder sets beside it.
    EXPECT_EQ(shot->property("menuTip").toString().toStdString(), noVideo);
}

} // namespace
