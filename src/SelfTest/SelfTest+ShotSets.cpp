// SelfTest: the fixed screenshot set, the short theme set and the demo set.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "SelfTest/FakeDrag.h"
#include "SelfTest/ItemNamed.h"
#include "System/Prefs/PrefKeys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace quarl {

using selftest::Task;

namespace {

// One step of the fixed tour that shots() walks through. An empty theme or tab means "leave it as
// the rows before set it", so rows depend on their order: "g5-equalizer-mistViolet" sets only the
// tab and gets its theme from the g3 row, two rows earlier.
struct Row {
    std::optional<AppTheme> theme;
    std::optional<MainTab> tab;
    // Passed to sleep after the theme and tab are applied and before the shot, so the window has
    // time to repaint and finish its transitions. Rows that change the theme wait longer than rows
    // that only change the tab.
    double wait;
    // Null makes a row that changes state without a picture, used to go back to the now playing
    // tab before the next theme is set.
    const char* shot;
};

const std::vector<Row>& shotRows() {
    // Moving or deleting a row changes what later rows show, and the shot names spell out the
    // expected theme and tab. The last row leaves celadon on the now playing tab, which the menu
    // shots and "v1-video-celadon" in shots() then build on.
    static const std::vector<Row> table{
        {AppTheme::midnight, {}, 1.6, "g2-nowplaying-midnight"},
        {AppTheme::mistViolet, {}, 1.6, "g3-nowplaying-mistViolet"},
        {{}, MainTab::playlist, 1.2, "g4-playlist-mistViolet"},
        {{}, MainTab::equalizer, 1.2, "g5-equalizer-mistViolet"},
        {AppTheme::midnight, {}, 1.6, "g6-equalizer-midnight"},
        {{}, MainTab::playlist, 1.2, "g7-playlist-midnight"},
        {{}, MainTab::nowPlaying, 0.8, nullptr},
        {AppTheme::white, {}, 1.6, "t1-nowplaying-white"},
        {{}, MainTab::playlist, 1.2, "t2-playlist-white"},
        {{}, MainTab::equalizer, 1.2, "t3-equalizer-white"},
        {{}, MainTab::nowPlaying, 0.8, nullptr},
        {AppTheme::black, {}, 1.6, "t4-nowplaying-black"},
        {AppTheme::varel, {}, 1.6, "t5-nowplaying-varel"},
        {{}, MainTab::playlist, 1.2, "t6-playlist-varel"},
        {{}, MainTab::nowPlaying, 0.8, nullptr},
        {AppTheme::celadon, {}, 1.6, "t7-nowplaying-celadon"},
        {AppTheme::celadon, MainTab::nowPlaying, 1.6, nullptr},
    };
    return table;
}

// One round of demoShots(): the label becomes part of the shot names, and videoStart is the latest
// position at which the video is started, since a short video pulls it earlier.
struct ThemeRow {
    const char* label;
    AppTheme theme;
    double videoStart;
};

// demoShots() takes its whole picture set once per row, in this order. The labels must stay
// distinct, because they are what tells one round's shot names from another's.
const std::vector<ThemeRow>& themeRows() {
    static const std::vector<ThemeRow> table{
        {"瓦蕊", AppTheme::varel, 90},
        {"朱青", AppTheme::zhuqing, 60},
        {"纯黑夜间", AppTheme::midnight, 180},
    };
    return table;
}

} // namespace

// The origin is fixed at 0,0, so points derived from the box are relative to the content item and
// not to the screen. Without a window the box is empty and its centre is 0,0. It is a snapshot:
// callers must ask again after the window changes size, as demoShots() does between window and
// full screen.
QRectF SelfTest::contentBox() const {
    QQuickWindow* window = mainWindow();
    if (!window || !window->contentItem()) {
        return {};
    }
    return QRectF(0, 0, window->contentItem()->width(), window->contentItem()->height());
}

// Brings the window to the wanted state and waits for it to arrive. It can be called without
// knowing the current state, which demoShots() relies on when one round may have ended in full
// screen and the next starts in the window.
Task<> SelfTest::fullScreen(bool on) {
    QQuickWindow* window = mainWindow();
    const bool isFull = window && window->visibility() == QWindow::FullScreen;
    // The controller only offers a toggle, so asking for the state already reached would flip it
    // the wrong way. A missing window counts as not full screen: fullScreen(false) then returns
    // here, while fullScreen(true) goes on.
    if (on == isFull) {
        co_return;
    }
    if (window) {
        window->raise();
        window->requestActivate();
    }
    p.window()->toggleFullScreen();
    // Both sides have to agree, the real window's visibility and the controller's own flag,
    // because one may change before the other. The window is looked up again on each check instead
    // of reusing the pointer from above.
    auto changed = settled(
        [this, on] {
            const QQuickWindow* now = mainWindow();
            return now && (now->visibility() == QWindow::FullScreen) == on &&
                   p.window()->windowFullScreen() == on;
        },
        2.4);
    co_await changed;
    // A video needs no further wait here. Leaving full screen skips this too, so the viewer is
    // waited for only on the way in.
    if (on && !p.isVideo()) {
        // A song goes full screen in the cover viewer.
        auto landed = waitViewerOpen();
        co_await landed;
    }
}

// Takes the fixed set in one long sequence: themes and tabs, drop overlays, menus, video, mini
// window, shortcuts panel. Each section starts from the tab, theme and window size the one before
// left behind, so a new step has to put back what it changes.
Task<> SelfTest::shots() {
    log("== 截图");
    p.theme()->setTheme(AppTheme::followCover);
    // A negative index means the song is not in the queue. The tour then goes on with whatever is
    // current instead of stopping.
    if (const int song = firstAudioIndex("雾中灯", false); song >= 0) {
        p.transport()->play(song, 8.0);
    }
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(2.5);
    {
        // The task is a named local, so it lives in this coroutine's frame for the whole await,
        // and the block destroys it before the next step begins. The other steps follow the same
        // pattern.
        auto step1 = requestShot("g1-nowplaying-followCover");
        co_await step1;
    }

    // Theme and tab are both applied before the single wait, so a row that sets both costs one
    // pause.
    for (const Row& row : shotRows()) {
        if (row.theme) {
            p.theme()->setTheme(*row.theme);
        }
        if (row.tab) {
            p.window()->selectTab(*row.tab);
        }
        co_await sleep(row.wait);
        if (row.shot) {
            {
                auto step2 = requestShot(row.shot);
                co_await step2;
            }
        }
    }

    // The drop overlays, shown by a drag of the test media over the window, as a file manager's.
    {
        // Stays empty when the test media preference is not set; the drag is still made, with no
        // files in it.
        std::vector<QUrl> urls;
        if (const auto media = text(prefkeys::testMedia.name)) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(*media)));
        }
        FakeDrag drag(urls);
        const QRectF box = contentBox();
        drag.hover(mainWindow(), box.center());
        co_await sleep(0.9);
        {
            auto step3 = requestShot("d1-drop-main");
            co_await step3;
        }
        // The overlay has to be gone before the tab changes, or it would still be fading in the
        // next picture. Hence the leave first, then a pause, then the switch.
        drag.leave(mainWindow());
        co_await sleep(0.6);
        p.window()->selectTab(MainTab::playlist);
        co_await sleep(1.0);
        // The drag lights the playlist as a drop target; the marker is then put before row 2.
        FakeDrag rowDrag(urls);
        rowDrag.hover(mainWindow(), QPointF(box.center().x(), 220));
        p.queueing()->setDropInsert(2);
        co_await sleep(0.9);
        {
            auto step4 = requestShot("d2-drop-playlist-insert");
            co_await step4;
        }
        rowDrag.leave(mainWindow());
        co_await sleep(0.6);
        p.window()->selectTab(MainTab::nowPlaying);
        co_await sleep(1.0);
    }

    // Measured once and used for the menu positions up to the video's, while the window keeps its
    // size. With a 600 by 900 content area the centre is 300,450, so the card menu opens at
    // 340,390 and the play bar menu at 300,570.
    const QRectF box = contentBox();
    {
        auto step5 = shootMenu("m1-menu-playback", MenuCatalog::playback(p), QPointF(40, 60));
        co_await step5;
    }
    {
        auto step6 = shootMenu("m2-menu-audio", MenuCatalog::audio(p), QPointF(40, 60));
        co_await step6;
    }
    {
        auto step7 = shootMenu("m3-menu-video", MenuCatalog::video(p), QPointF(40, 60));
        co_await step7;
    }
    {
        auto step8 = shootMenu("m4-menu-file", MenuCatalog::file(p), QPointF(40, 60));
        co_await step8;
    }
    {
        auto step9 = shootMenu("m5-menu-playlist", MenuCatalog::playlist(p), QPointF(40, 60));
        co_await step9;
    }
    {
        // With nothing current the menu is built for index 0.
        auto step10 = shootMenu("c1-context-card", MenuCatalog::card(p, p.queue().currentIndex().value_or(0)),
                       QPointF(box.center().x() + 40, box.center().y() - 60));
        co_await step10;
    }
    {
        auto step11 = shootMenu("c2-context-playbar", MenuCatalog::playBar(p),
                       QPointF(box.center().x(), box.bottom() - 330));
        co_await step11;
    }
    {
        auto step12 = shootMenu("c3-context-blank", MenuCatalog::blank(p), QPointF(60, 120));
        co_await step12;
    }

    {
        auto shown = showPlaylistTab(1.0);
        co_await shown;
    }
    {
        auto step13 = shootMenu("c4-context-playlist-row", MenuCatalog::playlistRow(p, 1),
                       QPointF(box.center().x() - 120, 220));
        co_await step13;
    }
    p.window()->selectTab(MainTab::equalizer);
    {
        // Waits until the controller reports the equalizer tab, so the menu is not opened over the
        // playlist tab.
        auto shown = settled([this] { return p.window()->tab() == MainTab::equalizer; }, 1.0);
        co_await shown;
    }
    {
        auto equalizerMenu = shootMenu("c5-context-equalizer", MenuCatalog::equalizer(p),
                                 QPointF(box.center().x() - 100, 260));
        co_await equalizerMenu;
    }

    // Without a video in the queue this whole block is left out, and neither v1 nor c6 is
    // requested.
    if (const int video = firstVideoIndex(); video >= 0) {
        p.window()->selectTab(MainTab::nowPlaying);
        p.transport()->play(video, 5.0);
        {
            // Playback starts at 5.0, so a position above 5.2 shows that the video is really
            // advancing and not just loaded at its start point.
            auto playing = settled(
                [this] { return p.transport()->isPlaying() && p.transport()->position() > 5.2; }, 2.5);
            co_await playing;
        }
        // Pausing holds one frame for both the plain picture and the menu picture. The pause is
        // then confirmed through isPlaying before the shot is asked for.
        pauseEngine();
        {
            auto paused = settled([this] { return !p.transport()->isPlaying(); }, 0.8);
            co_await paused;
        }
        {
            auto step14 = requestShot("v1-video-celadon");
            co_await step14;
        }
        {
            auto step15 = shootMenu("c6-context-video", MenuCatalog::videoSurface(p),
                           QPointF(box.center().x() - 150, box.center().y() - 150));
            co_await step15;
        }
    }
    const auto& items = p.queue().items();
    // Plays the first item with this title, or changes nothing if there is none. The break after
    // the wait also means the items reference is not read again once the coroutine has been
    // suspended.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].title == "晚风") {
            p.transport()->play(static_cast<int>(i), 5.0);
            {
                auto playing = settled(
                    [this] { return p.transport()->isPlaying() && p.transport()->position() > 5.2; }, 1.5);
                co_await playing;
            }
            break;
        }
    }
    // The window's width before the mini window: the mini one is narrower, and the big one comes back.
    const double bigWidth = mainWindow() ? mainWindow()->width() : 0.0;
    // Reads the width afresh at each call, with 0 standing for no window, so the two waits below
    // compare a live value against the saved bigWidth.
    const auto widthNow = [this] { return mainWindow() ? static_cast<double>(mainWindow()->width()) : 0.0; };
    p.window()->togglePinnedMini();
    {
        // The flag alone is not enough, as the window may still be resizing. From a width of 900,
        // 899 still counts as the big window and 360 as the mini one. The locals captured by
        // reference live in this coroutine's frame, so they stay valid across the await.
        auto small =
            settled([&] { return p.window()->isPinnedMini() && std::abs(widthNow() - bigWidth) >= 2; }, 1.6);
        co_await small;
    }
    {
        auto step16 = requestShot("k1-mini");
        co_await step16;
    }
    {
        // Uses a fixed point, because box was measured on the big window and its centre could fall
        // outside the mini one.
        auto step17 = shootMenu("c7-context-mini", MenuCatalog::blank(p), QPointF(120, 60));
        co_await step17;
    }
    p.window()->togglePinnedMini();
    {
        // The mirror of the wait above: the flag must be off and the width within 2 of bigWidth,
        // which tolerates a small rounding difference when the window is restored.
        auto big =
            settled([&] { return !p.window()->isPinnedMini() && std::abs(widthNow() - bigWidth) < 2; }, 1.4);
        co_await big;
    }
    {
        auto shown = showShortcutsPanel(1.0);
        co_await shown;
    }
    {
        auto step18 = requestShot("h1-shortcuts");
        co_await step18;
    }
    // This is a toggle and closes the panel only because showShortcutsPanel was awaited just
    // before. Calling it with the panel closed would open it.
    p.window()->toggleShortcutsHelp();
    {
        // Checks both the controller's flag and the item itself, since the panel can still be
        // visible after the flag is cleared. A missing window or a missing panel item counts as
        // hidden.
        auto hidden = settled(
            [this] {
                QQuickWindow* window = mainWindow();
                QQuickItem* panel =
                    window ? selftest::itemNamed(window->contentItem(), QStringLiteral("shortcutsPanel"))
                           : nullptr;
                return !p.window()->showShortcuts() && (!panel || !panel->isVisible());
            },
            0.6);
        co_await hidden;
    }
    pauseEngine();
}

// Takes the now playing tab under two themes, on the same song, and then puts back the theme that
// was set on entry. The tab and the playing song are not restored.
Task<> SelfTest::yunwenShots() {
    log("== 原四云纹定向截图（瓦蕊 / 朱青卡片页）");
    {
        auto step19 = closeOverlays(false);
        co_await step19;
    }
    // Must be read before the first setTheme below, or the theme put back at the end would be one
    // of the two photographed here.
    const AppTheme remembered = p.theme()->theme();
    p.window()->selectTab(MainTab::nowPlaying);
    if (const int song = firstAudioIndex("雾中灯", true); song >= 0) {
        p.transport()->play(song, 8.0);
    }
    p.theme()->setTheme(AppTheme::varel);
    co_await sleep(2.0);
    {
        auto step20 = requestShot("y1-nowplaying-varel-yuansi");
        co_await step20;
    }
    p.theme()->setTheme(AppTheme::zhuqing);
    co_await sleep(2.0);
    {
        auto step21 = requestShot("y2-nowplaying-zhuqing-yuansi");
        co_await step21;
    }
    p.theme()->setTheme(remembered);
    co_await sleep(0.8);
    log("✓ 原四定向截图已请求（y1 瓦蕊、y2 朱青）");
}

// Takes the demo pictures once per theme row. A round has a window half about the song, skipped in
// video-only mode, and a full screen half about the video, skipped when the queue has none. Names
// are joined from prefix, label and suffix, such as "demo_瓦蕊_f1_卡片轮播".
Task<> SelfTest::demoShots() {
    log("== 演示截图");
    if (p.covers()->onlineCoversEnabled()) {
        p.covers()->setOnlineCoversEnabled(false, true);
    }
    const std::string song = text(prefkeys::demoSong.name).value_or("世界末日");
    const std::string prefixBase = text(prefkeys::demoPrefix.name).value_or("demo");
    const bool videoOnly = flag(prefkeys::demoVideoOnly.name);
    p.window()->selectTab(MainTab::nowPlaying);

    // -1 means not found yet, and the tests for a negative index below keep the first match of
    // each kind. If the wanted title stands at 1 and 4, songIndex stays 1.
    int songIndex = -1;
    int videoIndex = -1;
    const auto& items = p.queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (songIndex < 0 && items[i].title == song) {
            songIndex = static_cast<int>(i);
        }
        if (videoIndex < 0 && MediaFormats::kind(items[i].url.pathExtension()) == MediaKind::video) {
            videoIndex = static_cast<int>(i);
        }
    }
    // The song is required, because the rounds keep returning to it, so its absence ends the
    // method. A missing video only shortens each round.
    if (songIndex < 0) {
        log("✗ 演示库里没有《" + song + "》");
        co_return;
    }
    p.transport()->play(songIndex, 62.0);
    co_await sleep(3.0);
    auto currentTitle = [this]() -> std::string {
        const MediaItem* item = p.current();
        return item ? item->title : "-";
    };
    {
        const MediaItem* item = p.current();
        const std::string artist = item ? (item->artist && !item->artist->empty() ? *item->artist : "未知艺人") : "-";
        log("  正在播：" + currentTitle() + " / " + artist + " / " + (item ? item->album.value_or("-") : "-") +
            "，共 " + std::to_string(p.queue().items().size()) + " 项");
    }
    // Restarts the song only if something else is current, so calling it while the song plays does
    // not jump back to 62. This lambda is itself a coroutine: its captures live in the lambda
    // object, not in the task, so backToSong must outlive every task it returns. Declaring it
    // outside the loop ensures that.
    auto backToSong = [this, song, songIndex]() -> Task<> {
        const MediaItem* item = p.current();
        if (!item || item->title != song) {
            p.transport()->play(songIndex, 62.0);
            co_await sleep(2.0);
        }
    };

    for (const ThemeRow& row : themeRows()) {
        const std::string prefix = prefixBase + "_" + row.label;
        p.theme()->setTheme(row.theme);
        co_await sleep(1.6);
        {
            // Checked at the start of a round as well as at its end, since playback runs on during
            // the waits and may have moved to another item.
            auto step22 = backToSong();
            co_await step22;
        }
        if (videoOnly) {
            {
                auto step23 = fullScreen(true);
                co_await step23;
            }
        } else {
            {
                // The previous round's video ends in full screen, so the window half has to leave
                // it first. In the first round this returns at once if the window is already
                // normal.
                auto step24 = fullScreen(false);
                co_await step24;
            }
            p.window()->selectTab(MainTab::nowPlaying);
            co_await sleep(0.8);
            // Taken only after full screen has been left; the video half measures its own box for
            // the full screen size.
            const QRectF box = contentBox();
            {
                auto step25 = shootMenu(prefix + "_w1_右键菜单", MenuCatalog::card(p, songIndex),
                               QPointF(box.center().x() + 40, 150));
                co_await step25;
            }
            // Paired with the toggle after the shot. Both are needed, because the card pictures
            // that follow are taken in the big window.
            p.window()->togglePinnedMini();
            co_await sleep(1.6);
            {
                auto step26 = requestShot(prefix + "_w2_迷你窗", false, std::string("small"));
                co_await step26;
            }
            p.window()->togglePinnedMini();
            co_await sleep(1.6);
            // The song's pictures are taken in the window: full screen shows a song in the cover
            // viewer, never on the cards.
            p.window()->selectTab(MainTab::nowPlaying);
            co_await sleep(1.0);
            CarouselControl* carousel = p.carousel();
            // The carousel can be centred on a card other than the playing one, so it is moved,
            // and waited for, only when needed.
            if (carousel->physics().centeredIndex() != songIndex) {
                carousel->glideTo(songIndex);
                co_await sleep(1.6);
            }
            {
                // The outcome is only logged. The round goes on and the picture is taken either
                // way, so a cross in the log marks a picture to distrust.
                const bool ok = carousel->physics().centeredIndex() == songIndex && p.window()->inCardMode();
                const MediaItem* item = p.current();
                log(std::string(ok ? "✓ " : "✗ ") + prefix + "：卡片轮播，中间是《" +
                    (item ? item->album.value_or("-") : "-") + "》");
            }
            p.window()->pokeChrome();
            co_await sleep(0.4);
            {
                auto step28 = requestShot(prefix + "_f1_卡片轮播");
                co_await step28;
            }

            // A swipe photographed halfway, then back to where it was.
            const int target = carousel->physics().target();
            // The drag stays open from here until after the picture. Nine steps of 0.05 move it by
            // 0.45, the shot is taken, and nine steps of -0.05 bring the sum back to 0 before the
            // drag ends, so the release should not carry the carousel to another card. Changing
            // one loop means changing the other.
            carousel->carouselBeginDrag();
            for (int i = 0; i < 9; ++i) {
                carousel->carouselDrag(0.05);
                co_await sleep(0.03);
            }
            co_await sleep(0.25);
            p.window()->pokeChrome();
            {
                auto step29 = requestShot(prefix + "_f2_滑动中");
                co_await step29;
            }
            for (int i = 0; i < 9; ++i) {
                carousel->carouselDrag(-0.05);
                co_await sleep(0.03);
            }
            co_await sleep(0.4);
            carousel->carouselEndDrag();
            co_await sleep(1.5);
            // Compares with the target saved before the drag, and checks the title too, because
            // landing on another card could also change the song.
            log(std::string(carousel->physics().target() == target && currentTitle() == song ? "✓ " : "✗ ") + prefix +
                "_f2_滑动中" + "：拍完回到原位，仍在播《" + song + "》");

            carousel->carouselTap(songIndex);
            co_await sleep(1.4);
            log(std::string(p.window()->isLifted() ? "✓ " : "✗ ") + prefix + "：专辑翻面（详情 / 歌词）");
            p.window()->pokeChrome();
            co_await sleep(0.4);
            {
                auto step31 = requestShot(prefix + "_f3_专辑详情歌词");
                co_await step31;
            }
            // Leaves the lifted state only if the tap really produced it, so a failed tap does not
            // trigger an exit from a state never entered.
            if (p.window()->isLifted()) {
                p.window()->exitLift();
            }
            co_await sleep(1.0);
            p.window()->selectTab(MainTab::playlist);
            co_await sleep(1.3);
            p.window()->pokeChrome();
            co_await sleep(0.4);
            {
                auto step32 = requestShot(prefix + "_f4_播放列表");
                co_await step32;
            }
            p.window()->selectTab(MainTab::equalizer);
            co_await sleep(1.3);
            p.window()->pokeChrome();
            co_await sleep(0.4);
            {
                auto step33 = requestShot(prefix + "_f5_均衡器");
                co_await step33;
            }
            p.window()->selectTab(MainTab::nowPlaying);
            co_await sleep(1.0);
            p.cards()->setActiveCard(ParamCard::speedPitch);
            co_await sleep(1.2);
            p.window()->pokeChrome();
            co_await sleep(0.4);
            {
                auto step34 = requestShot(prefix + "_f6_变速变调卡片");
                co_await step34;
            }
            // The card may already be closed by now, so it is closed only if one is still active,
            // before the video half or the next round begins.
            if (p.cards()->activeCard()) {
                p.cards()->closeCard();
            }
            co_await sleep(0.8);
        }
        // Ends the round early, back on the now playing tab, so the next theme starts from the
        // same place.
        if (videoIndex < 0) {
            p.window()->selectTab(MainTab::nowPlaying);
            co_await sleep(0.6);
            continue;
        }
        p.window()->selectTab(MainTab::nowPlaying);
        // A start past the video's end would play the next item: the start is kept 15 s before
        // the end of a shorter video.
        double videoStart = row.videoStart;
        // With a row start of 180, a 300 s video starts at 180, a 100 s one at 85, and a 10 s one
        // at 0, as the lower bound stops the result from going negative. An unknown duration keeps
        // the row's value.
        if (const auto length = p.queue().items()[static_cast<size_t>(videoIndex)].duration) {
            videoStart = std::clamp(*length - 15.0, 0.0, videoStart);
        }
        p.transport()->play(videoIndex, videoStart);
        co_await sleep(1.2);
        // A song in full screen is shown in the cover viewer, which closes with the song and takes
        // the full screen with it: the video goes full screen again, on its stage.
        {
            auto videoFullScreen = fullScreen(true);
            co_await videoFullScreen;
        }
        const auto subtitles = p.transport()->subtitleTracks();
        // Turns on the first track so that the video pictures have subtitles to show; a video
        // without any is photographed as it is.
        if (!subtitles.empty()) {
            p.transport()->selectSubtitle(static_cast<int>(subtitles.front().id));
        }
        {
            const MediaItem* item = p.current();
            const bool hasArtist = item && item->artist && !item->artist->empty();
            log(std::string(hasArtist ? "✗" : "✓") + " 视频没有艺人信息：不显示「未知艺人」，艺人这一行隐藏");
            const double duration = p.transport()->duration().value_or(12.0);
            log("  视频：" + currentTitle() + "，" +
                std::to_string(static_cast<long long>(p.transport()->position())) + " / " +
                std::to_string(static_cast<long long>(duration)) + " 秒，字幕 " +
                std::to_string(subtitles.size()) + " 条、音轨 " +
                std::to_string(p.transport()->audioTracks().size()) + " 条");
        }
        p.window()->pokeChrome();
        co_await sleep(0.5);
        {
            auto step35 = requestShot(prefix + "_v1_视频播放中");
            co_await step35;
        }
        // The long pause has no pokeChrome after it, unlike the steps around it: the next picture
        // is meant to show the video alone, after the controls woken for the previous one have had
        // time to go.
        co_await sleep(3.2);
        {
            auto step36 = requestShot(prefix + "_v2_视频全屏纯净");
            co_await step36;
        }
        p.window()->pokeChrome();
        co_await sleep(0.4);
        // Builds the nodes anew for each of the three menu pictures, so they reflect the tracks
        // and selection at that moment.
        auto videoMenus = [this] {
            std::vector<MenuNode> nodes;
            nodes.push_back(MenuCatalog::subtitleAllMenu(p));
            nodes.push_back(MenuCatalog::subtitleToolsMenu(p));
            nodes.push_back(MenuNode::divider());
            nodes.push_back(MenuCatalog::audioTrackMenu(p));
            return nodes;
        };
        // Measured in full screen and offset from the right edge. At a width of 1920 the first
        // menu opens at x 1560 and the next two at 1500, further left to leave more room beside
        // them.
        const QRectF box = contentBox();
        {
            auto step37 = shootMenu(prefix + "_v3_字幕音轨菜单", videoMenus(), QPointF(box.right() - 360, 140));
            co_await step37;
        }
        p.window()->pokeChrome();
        co_await sleep(0.4);
        {
            // Same menu as before, plus a list holding a single title, which is what sets this
            // picture apart from v3. The audio track picture does the same with its own title.
            auto step38 = shootMenu(prefix + "_v4_字幕轨道", videoMenus(), QPointF(box.right() - 420, 140),
                           std::vector<std::string>(1, "字幕"));
            co_await step38;
        }
        p.window()->pokeChrome();
        co_await sleep(0.4);
        {
            auto step39 = shootMenu(prefix + "_v5_音轨", videoMenus(), QPointF(box.right() - 420, 140),
                           std::vector<std::string>(1, "音轨"));
            co_await step39;
        }
        {
            // Goes back to the song before the next theme is applied, so a round does not begin on
            // the video.
            auto step40 = backToSong();
            co_await step40;
        }
        p.window()->selectTab(MainTab::nowPlaying);
        co_await sleep(0.6);
    }
    {
        // Covers the last round, which has no following round to leave full screen for it. If the
        // window is already normal, this returns without toggling.
        auto step41 = fullScreen(false);
        co_await step41;
    }
    // Ends on a fixed theme, not on the one that was set when the method was called.
    p.theme()->setTheme(AppTheme::followCover);
}

} // namespace quarl
