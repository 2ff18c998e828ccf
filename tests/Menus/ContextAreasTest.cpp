// Every area of the catalogue of context menus, right-clicked for real (xdotool) in the main window
// under openbox: one row per area puts the window in the state where the area shows, clicks it and
// reads the menu that pops up, entry by entry and submenu by submenu (titles, check marks, symbols,
// enabled states), against the catalogue's nodes for that area built at that moment. With
// QUARL_MENU_SHOTS set to a folder, each open menu is photographed there.
#include "Menus/QMenuBuilder.h"
#include "MenuPopupSupport.h"

#include "Media/CoverArt.h"
#include "Menus/MenuCatalog.h"
#include "Player/Viewer/ViewerControl.h"
#include "PlayerCore/Lyrics/Lyrics.h"
#include "UI/Items/Shared/ContextMenus.h"
#include "UI/Items/Shortcuts/MenuBarHost.h"
#include "UI/Items/Viewer/CoverViewerView.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Window/WindowControl.h"

#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

// One line per entry, submenus' entries indented under them: "title", then " ✓" when checked,
// " ◆" when it shows its symbol and " (greyed)" when disabled; "—" for a divider, "# title" for a
// header.
void menuLines(const QMenu& menu, const std::string& indent, std::vector<std::string>& out) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out.push_back(indent + "—");
            continue;
        }
        const std::string title =
            QMenuBuilder::titleOf(*action).replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
        if (action->property("menuHeader").toBool()) {
            out.push_back(indent + "# " + title);
            continue;
        }
        out.push_back(indent + title + (action->isChecked() ? " ✓" : "") +
                      (action->icon().isNull() ? "" : " ◆") + (action->isEnabled() ? "" : " (greyed)"));
        if (const QMenu* sub = action->menu()) {
            menuLines(*sub, indent + "  ", out);
        }
    }
}

void nodeLines(const std::vector<MenuNode>& nodes, const std::string& indent, std::vector<std::string>& out) {
    for (const MenuNode& node : nodes) {
        switch (node.kind) {
        case MenuNode::Kind::divider:
            out.push_back(indent + "—");
            break;
        case MenuNode::Kind::header:
            out.push_back(indent + "# " + node.title);
            break;
        case MenuNode::Kind::action:
        case MenuNode::Kind::submenu:
            // A checked entry shows its check mark in its symbol's place; a symbol the player does
            // not bundle shows nothing.
            const bool checked = node.checked.value_or(false);
            const bool symbol =
                !checked && node.symbol && !menuSymbolIcon(QString::fromStdString(*node.symbol)).isNull();
            out.push_back(indent + node.title + (checked ? " ✓" : "") + (symbol ? " ◆" : "") +
                          (node.enabled ? "" : " (greyed)"));
            nodeLines(node.children, indent + "  ", out);
            break;
        }
    }
}

std::vector<std::string> linesOf(const QMenu& menu) {
    std::vector<std::string> out;
    menuLines(menu, "", out);
    return out;
}

std::vector<std::string> linesOf(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> out;
    nodeLines(nodes, "", out);
    return out;
}

// The catalogue's nodes of the area with this title, built now.
std::vector<MenuNode> catalogueNodes(PlayerController& player, const std::string& title) {
    for (auto& [area, nodes] : MenuCatalog::allContexts(player)) {
        if (area == title) {
            return std::move(nodes);
        }
    }
    ADD_FAILURE() << "no area " << title << " in the catalogue";
    return {};
}

QImage coverPicture() {
    QImage image(600, 600, QImage::Format_RGB32);
    image.fill(QColor(40, 110, 200));
    return image;
}

struct AreaWindow : MenuWindow {
    std::vector<Url> files;

    // Songs, or a film, in the queue; the first one loaded and playing.
    void play(std::vector<const char*> names) {
        for (const char* name : names) {
            files.push_back(h.file(name));
        }
        openAndWait(*player, files, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(files[0].path()));
        h.send(flagProperty("pause", false));
    }
    // One frame of the harness's clock, drawn.
    void frame() {
        h.clock.advance(1.0 / 60);
        h.frames.frame(1.0 / 60, h.clock.now());
        QTest::qWait(5);
    }
    // The point at fractions of an item's width and height, on the screen.
    QPoint at(QQuickItem* item, double fx, double fy) const {
        return global(item->mapToScene(QPointF(item->width() * fx, item->height() * fy)).toPoint());
    }
};

// Waits until a card slot (or any item that fades and rises in) stands at rest.
QQuickItem* restingSlot(AreaWindow& w, const char* name) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(waitFor([&] {
        found = w.item(name);
        return found && found->isVisible() && found->width() > 0 && found->opacity() == 1;
    }));
    QTest::qWait(600); // the rise that goes with the fade
    return found;
}

struct Area {
    std::string title; // as the catalogue names it
    // Why the window as built has no such area; empty when it has.
    std::string missing;
    std::function<void(AreaWindow&)> arrange = {};
    // Where to right-click, on the screen, once arranged.
    std::function<QPoint(AreaWindow&)> where = {};
    // The nodes the menu must show, when the view shows other nodes than the catalogue's entry.
    std::function<std::vector<MenuNode>(PlayerController&)> shown = {};
    // The menu begins with the expected nodes and may hold more after them.
    bool leading = false;
};

std::vector<Area> areas() {
    std::vector<Area> all;
    all.push_back({"封面卡片", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3", "two.mp3", "three.mp3"});
                   },
                   [](AreaWindow& w) { return centreOf(w, settledItem(w, "card0")); }});
    all.push_back({"播放列表条目", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3", "two.mp3", "three.mp3"});
                       w.player->window()->selectTab(MainTab::playlist);
                   },
                   [](AreaWindow& w) { return w.at(settledItem(w, "row0"), 0.6, 0.5); }});
    all.push_back({"播放列表空白处", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3", "two.mp3"});
                       w.player->window()->selectTab(MainTab::playlist);
                   },
                   // Below the last row, on the panel itself.
                   [](AreaWindow& w) {
                       settledItem(w, "row1");
                       return w.at(w.item("playlistTail"), 0.5, 0.5) + QPoint(0, 80);
                   }});
    all.push_back({"视频画面", "",
                   [](AreaWindow& w) {
                       // What the application's runtime does for its one surface.
                       MenuBarHost::attachVideoMenu(*w.surface, *w.player);
                       w.play({"film.mkv"});
                       w.h.send(property("video-out-params/aspect", 16.0 / 9));
                   },
                   [](AreaWindow& w) {
                       EXPECT_TRUE(waitFor([&] { return w.surface->isVisible() && w.surface->width() > 0; }));
                       return w.at(w.surface, 0.5, 0.33);
                   }});
    all.push_back({"播放控制条", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3", "two.mp3"});
                   },
                   // The gap between the transport buttons and the now-playing pill is the bar's own.
                   [](AreaWindow& w) {
                       settledItem(w, "playBarCapsule");
                       return w.at(settledItem(w, "nowPill"), 0, 0.5) - QPoint(5, 0);
                   }});
    all.push_back({"进度条", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3", "two.mp3"});
                   },
                   [](AreaWindow& w) { return centreOf(w, settledItem(w, "seekBar")); }});
    all.push_back({"歌词条", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3"});
                       w.player->lyricsControl()->setLyricsEnabled(true, true);
                       // The item's own details (without lyrics) are read first; they would
                       // replace lyrics given before them.
                       ASSERT_TRUE(waitFor(
                           [&] { return w.player->covers()->details(*w.player->current()) != nullptr; }));
                       w.player->lyricsControl()->setLyrics(
                           Lyrics::parse("[00:00.00]first line\n[00:30.00]second line"));
                   },
                   [](AreaWindow& w) {
                       restingSlot(w, "lyricsStripSlot");
                       return centreOf(w, settledItem(w, "lyricsStrip"));
                   }});
    // The captions button's own menu follows the catalogue's four nodes with the speed submenu and
    // the mini-window item.
    all.push_back({"字幕与音轨按钮",
                   "",
                   [](AreaWindow& w) { w.play({"film.mkv"}); },
                   [](AreaWindow& w) { return centreOf(w, settledItem(w, "trackMenu")); },
                   {},
                   true});
    all.push_back({"音量", "", [](AreaWindow& w) { w.play({"one.mp3"}); },
                   [](AreaWindow& w) {
                       openVolumeGroup(w);
                       return centreOf(w, settledItem(w, "speakerButton"));
                   }});
    all.push_back(
        {"均衡器", "",
         [](AreaWindow& w) {
             w.play({"one.mp3"});
             w.player->window()->selectTab(MainTab::equalizer);
         },
         // The card's top margin, above its header: no control takes the click there.
         [](AreaWindow& w) { return w.at(settledItem(w, "equalizerCard"), 0.5, 0) + QPoint(0, 8); }});
    all.push_back({"空白处", "", [](AreaWindow& w) { w.play({"one.mp3"}); },
                   // The top bar's empty stretch right of the tab segment.
                   [](AreaWindow& w) { return w.at(settledItem(w, "tabSegment"), 1, 0.5) + QPoint(60, 0); }});
    // The mini player attaches the empty-area menu (led by the way back to the normal window);
    // the catalogue's own mini-window entry is listed for the self-test's audits only.
    all.push_back({"迷你窗", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3"});
                       w.player->window()->togglePinnedMini();
                       w.h.clock.advance(0.5);
                       ASSERT_TRUE(waitFor([&] { return sizeOf(w.window) == QSize(452, 156); }));
                       waitUntilPlaced(w.window);
                   },
                   [](AreaWindow& w) { return w.global(QPoint(226, 40)); },
                   [](PlayerController& p) { return MenuCatalog::blank(p); }});
    all.push_back({"封面观赏", "",
                   [](AreaWindow& w) {
                       w.play({"one.flac"});
                       CoverArt art;
                       art.image = coverPicture();
                       art.origin = "file";
                       w.player->covers()->applyCover(art, w.files[0].path());
                       const std::string key = "card:" + w.files[0].path();
                       ASSERT_TRUE(waitFor([&] { return w.player->carousel()->sourceRects().find(key).has_value(); }));
                       w.player->viewer()->toggleCoverViewer();
                       auto* view = qobject_cast<CoverViewerView*>(w.item("coverViewerView"));
                       ASSERT_NE(view, nullptr);
                       for (int i = 0; i < 600 && view->phaseName() != QStringLiteral("open"); ++i) {
                           w.frame();
                       }
                       ASSERT_EQ(view->phaseName(), QStringLiteral("open"));
                   },
                   [](AreaWindow& w) { return centreOf(w, w.item("coverViewerView")); }});
    all.push_back({"参数卡片·区间循环", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3"});
                       w.player->loop()->toggleLoopEditor();
                   },
                   [](AreaWindow& w) { return w.at(restingSlot(w, "loopCardSlot"), 0, 0) + QPoint(8, 8); }});
    all.push_back(
        {"参数卡片·变速与变调", "",
         [](AreaWindow& w) {
             w.play({"one.mp3"});
             w.player->audio()->toggleSpeedPitchPanel();
         },
         [](AreaWindow& w) { return w.at(restingSlot(w, "speedPitchCardSlot"), 0, 0) + QPoint(8, 8); }});
    all.push_back({"参数卡片·字幕搜索", "",
                   [](AreaWindow& w) {
                       w.play({"one.mp3"});
                       w.player->subtitleControl()->togglePanel();
                   },
                   [](AreaWindow& w) { return w.at(restingSlot(w, "subtitleCardSlot"), 0, 0) + QPoint(8, 8); }});
    all.push_back(
        {"参数卡片·耳机校正", "",
         [](AreaWindow& w) {
             w.play({"one.mp3"});
             w.player->audio()->toggleAutoEqPanel();
         },
         [](AreaWindow& w) { return w.at(restingSlot(w, "autoEqCardSlot"), 0, 0) + QPoint(8, 8); }});
    return all;
}

class ContextArea : public ::testing::TestWithParam<size_t> {};

// The table names the catalogue's areas, all seventeen, in its order.
TEST(ContextAreas, TheTableHoldsEveryAreaOfTheCatalogue) {
    Harness h;
    std::vector<std::string> catalogue;
    for (const auto& [title, nodes] : MenuCatalog::allContexts(h.make())) {
        catalogue.push_back(title);
    }
    std::vector<std::string> table;
    for (const Area& area : areas()) {
        table.push_back(area.title);
    }
    EXPECT_EQ(table, catalogue);
    EXPECT_EQ(table.size(), 17u);
}

TEST_P(ContextArea, ARightClickOpensItsMenu) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    const Area area = areas().at(GetParam());
    if (!area.missing.empty()) {
        GTEST_SKIP() << area.title << ": " << area.missing;
    }
    AreaWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    waitUntilPlaced(w.window);
    area.arrange(w);
    ASSERT_FALSE(HasFatalFailure());
    const QPoint point = area.where(w);
    ASSERT_FALSE(HasFatalFailure());
    clickAt(point, 3);
    QMenu* menu = nextMenu(w.paints);
    const std::vector<MenuNode> expected =
        area.shown ? area.shown(*w.player) : catalogueNodes(*w.player, area.title);
    ASSERT_FALSE(expected.empty()) << "the catalogue has nothing for this state";
    std::vector<std::string> got = linesOf(*menu);
    const std::vector<std::string> want = linesOf(expected);
    if (area.leading && got.size() > want.size()) {
        got.resize(want.size());
    }
    EXPECT_EQ(got, want);
    shot(QStringLiteral("area-%1").arg(GetParam() + 1, 2, 10, QLatin1Char('0')), menu);
}

// The queue's background holds the whole Playlist menu between the add items and the new-playlist
// item: every title read from the menu that pops up, the same rows as the menu bar's Playlist menu,
// and a row chosen by a real click does what the Playlist menu's row does.
TEST(ContextAreas, TheQueueBackgroundHoldsThePlaylistMenuAndItsRowsWork) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    AreaWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    waitUntilPlaced(w.window);
    w.play({"one.mp3", "two.mp3", "three.mp3"});
    w.player->window()->selectTab(MainTab::playlist);
    settledItem(w, "row2");
    clickAt(w.at(w.item("playlistTail"), 0.5, 0.5) + QPoint(0, 80), 3);
    QMenu* menu = nextMenu(w.paints);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(topTitles(*menu),
              (std::vector<std::string>{"添加歌曲…", "添加文件夹…", "—", "播放记录", "清空播放记录…", "—",
                                        "定位当前曲目", "排序", "—", "移除当前曲目", "清空播放列表", "—",
                                        "用当前列表新建歌单"}));
    // The rows between the add items and the last divider are the Playlist menu's, as it stands now.
    std::vector<std::string> lines = linesOf(*menu);
    ASSERT_GT(lines.size(), 5u);
    const std::vector<std::string> shared(lines.begin() + 3, lines.end() - 2);
    EXPECT_EQ(shared, linesOf(MenuCatalog::playlist(*w.player)));
    // With a current song in a queue of three, the queue's rows are live.
    for (QAction* action : menu->actions()) {
        const QString title = QMenuBuilder::titleOf(*action);
        if (QStringList{QStringLiteral("定位当前曲目"), QStringLiteral("排序"), QStringLiteral("移除当前曲目"),
                        QStringLiteral("清空播放列表")}.contains(title)) {
            EXPECT_TRUE(action->isEnabled()) << title.toStdString();
        }
    }
    shot(QStringLiteral("queue-background"), menu);
    choose(menu, QStringLiteral("移除当前曲目"));
    EXPECT_TRUE(waitFor([&] { return w.player->queue().count() == 2; }));
    for (const MediaItem& item : w.player->queue().items()) {
        EXPECT_NE(item.url.lastPathComponent(), "one.mp3");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryArea, ContextArea, ::testing::Range<size_t>(0, 17),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return "Area" + std::to_string(info.param + 1);
                         });

} // namespace
