// The online subtitle card in the real main window under openbox, with real input (xdotool),
// against a loopback server standing in for the subtitle service: the menus' "在线搜索字幕…" opens
// it with the item's search words, it lists the server's records (the list's height follows them,
// a fingerprint match wears its badge), a click on a row downloads the subtitle and loads it (into
// the engine for a video, as the lyrics for a song), the status line tells of no results and of a
// failed search, the web-site menu lists the four sites, Escape closes the card, and the closed
// card draws nothing.
#include "Support/MenuServicesFixture.h"
#include "Menus/QMenuBuilder.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "Online/NetRoutes.h"
#include "Online/SubtitleSettings.h"

#include "App/KeyMonitor.h"
#include "Online/Runtime/Runtime.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Support/Opening.h"
#include "System/Frames/FrameClock.h"
#include "Player/Transport/TransportControl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;

namespace {

namespace fs = std::filesystem;

// Records as the service writes them: `count` Chinese subtitles, the first a fingerprint match
// with a long name, downloads falling from 900.
QByteArray records(const QByteArray& base, int count) {
    QByteArray list = "[";
    for (int i = 0; i < count; ++i) {
        const QByteArray name = i == 0 ? "The.Film.2001.1080p.BluRay.x264-A.Very.Long.Release.Group.Name.chs.srt"
                                       : "The.Film.2001." + QByteArray::number(i) + ".srt";
        list += (i > 0 ? "," : "") + QByteArray(R"({"SubFileName":")") + name +
                R"(","SubLanguageID":"chi","LanguageName":"Chinese","SubFormat":"srt","SubDownloadsCnt":")" +
                QByteArray::number(900 - i) + R"(","MatchedBy":")" + (i == 0 ? "moviehash" : "fulltext") +
                R"(","SubDownloadLink":")" + base + "/dl/" + QByteArray::number(i) + R"(.srt"})";
    }
    return list + "]";
}

// Two cues, the first from the very start, so the song's first lyrics line shows at once.
const QByteArray subtitle = "1\r\n00:00:00,000 --> 00:00:02,000\r\n<i>你好</i>\r\n\r\n"
                            "2\r\n00:00:02,500 --> 00:00:04,000\r\n世界\r\n";

// The item that has the keys, with its ancestors: "class(name) < parent(name) < …".
QString focusPath(QQuickWindow* window) {
    QStringList path;
    for (QQuickItem* item = window->activeFocusItem(); item; item = item->parentItem()) {
        path << QString::fromLatin1(item->metaObject()->className()) + "(" + item->objectName() + ")";
    }
    return path.isEmpty() ? QStringLiteral("none") : path.join(QStringLiteral(" < "));
}

struct SubtitleStage {
    LoopbackHttp server;
    fs::path folder;
    MainWindowStage w{QPoint(40, 40), [this](Harness& h) {
                          folder = h.path("runtime/subtitles");
                          h.makeSubtitleService = [this, &h](QObject* parent) {
                              return std::make_unique<SubtitleService>(subtitleSettings(server, folder), h.onlineGate,
                                                                       parent);
                          };
                      }};

    SubtitleStage() {
        // The words of a query pick the answer: "the film 2001" finds 12, "three" 3, "nothing"
        // none, "broken" fails.
        server.answer = [this](const Request& r) {
            if (r.target.startsWith("/dl/")) {
                return Reply{200, subtitle};
            }
            if (!r.target.endsWith("-chi")) {
                return Reply{200, "[]"};
            }
            if (r.target.contains("/query-broken/")) {
                return Reply{503, "busy"};
            }
            if (r.target.contains("/query-three/")) {
                return Reply{200, records(server.base().toUtf8(), 3)};
            }
            if (r.target.contains("/query-the%20film%202001/")) {
                return Reply{200, records(server.base().toUtf8(), 12)};
            }
            return Reply{200, "[]"};
        };
    }

    QQuickItem* item(const char* name) const { return shownItem(w.window->contentItem(), QString::fromLatin1(name)); }
    QQuickItem* waitShown(const char* name, const Where& where = Where::current()) const {
        return quarl::testing::waitShown(w.window->contentItem(), QString::fromLatin1(name), where);
    }
    SubtitleControl& subtitles() const { return *w.player->subtitleControl(); }
    QString message() const { return subtitles().messageText(); }

    // Opens an item and lets the engine report it loaded, paused.
    Url open(const std::string& name) {
        const Url url = w.h.file(name, std::string(100, 'v'));
        openAndWait(*w.player, {url}, true);
        w.h.engine->doubles["duration"] = 200;
        w.h.engine->doubles["time-pos"] = 0;
        w.h.send(fileLoaded(url.path()));
        w.h.send(flagProperty("pause", true));
        hudLeaves();
        return url;
    }
    // The HUD's time runs on the controller's clock: it is moved on until the HUD has left.
    void hudLeaves() {
        w.h.clock.advance(1.5);
        ASSERT_TRUE(waitFor([&] {
            return w.player->hud()->id().isEmpty() && w.window->findChild<QObject*>(QStringLiteral("hud")) == nullptr &&
                   w.window->findChild<QObject*>(QStringLiteral("hudLeaving")) == nullptr;
        }));
    }

    // A secondary click on `area`, then the menu's entry `group` ▸ "在线搜索字幕…", with the pointer.
    void openCardFromMenu(QQuickItem* area, const QString& group) {
        ASSERT_NE(area, nullptr);
        // Once a control that came with the item has grown in, its row has placed it.
        ASSERT_TRUE(waitFor([&] { return area->opacity() == 1 && area->scale() == 1; }));
        QCoreApplication::processEvents();
        QMenu* menu = nullptr;
        ASSERT_TRUE(clickUntil(
            w.window, area, [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 3))
            << "a secondary click on " << area->objectName().toStdString() << " opened no menu";
        QAction* tools = nullptr;
        QStringList titles;
        for (QAction* action : menu->actions()) {
            titles << QMenuBuilder::titleOf(*action);
            if (QMenuBuilder::titleOf(*action) == group) {
                tools = action;
            }
        }
        ASSERT_TRUE(tools && tools->menu()) << group.toStdString() << " in " << titles.join(" | ").toStdString();
        ASSERT_TRUE(tools->isEnabled());
        ASSERT_TRUE(waitFor([&] { return menu->isVisible() && !menu->actionGeometry(tools).isEmpty(); }));
        pointAt(menu, menu->actionGeometry(tools).center());
        QMenu* sub = tools->menu();
        ASSERT_TRUE(waitFor([&] { return sub->isVisible(); }));
        QAction* search = nullptr;
        for (QAction* action : sub->actions()) {
            if (QMenuBuilder::titleOf(*action) == QStringLiteral("在线搜索字幕…")) {
                search = action;
            }
        }
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(search->isEnabled()) << "the online search is offered";
        // Along the entry into the submenu, then onto the search.
        pointAt(menu, QPoint(menu->width() - 4, menu->actionGeometry(tools).center().y()));
        ASSERT_TRUE(waitFor([&] { return !sub->actionGeometry(search).isEmpty(); }));
        pointAt(sub, sub->actionGeometry(search).center());
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        ASSERT_TRUE(waitFor([&] { return w.player->cards()->activeCard() == std::optional(ParamCard::subtitle); }));
    }
    static void pointAt(QWidget* widget, QPoint local) {
        const QPoint p = widget->mapToGlobal(local);
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }

    // The card has settled: shown at full opacity, its list as high as `height`.
    QQuickItem* settledCard(qreal listHeight) const {
        QQuickItem* slot = nullptr;
        EXPECT_TRUE(waitFor([&] {
            slot = item("subtitleCardSlot");
            QQuickItem* list = item("subtitleResults");
            const qreal shownHeight = list ? list->height() : 0;
            return slot && slot->opacity() == 1 && shownHeight == listHeight;
        }));
        return slot;
    }
    // The list's shown rows from top to bottom (the list makes its delegates in no fixed order).
    std::vector<QQuickItem*> rows() const {
        std::vector<QQuickItem*> found = shownItems(item("subtitleResults"), QStringLiteral("subtitleRow"));
        std::sort(found.begin(), found.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        return found;
    }
    // Every shown item of that name below `from` (the visual tree: delegates and pop-ups too).
    static std::vector<QQuickItem*> shownItems(QQuickItem* from, const QString& name) {
        std::vector<QQuickItem*> found;
        collect(from, name, found);
        return found;
    }
    static void collect(QQuickItem* from, const QString& name, std::vector<QQuickItem*>& into) {
        if (!from || !from->isVisible()) {
            return;
        }
        if (from->objectName() == name && from->width() > 0) {
            into.push_back(from);
        }
        for (QQuickItem* child : from->childItems()) {
            collect(child, name, into);
        }
    }
    // Types into the search field and presses Return.
    void search(const QString& words) {
        QQuickItem* input = waitShown("searchInput");
        ASSERT_TRUE(clickUntil(w.window, input, [&] { return input->hasActiveFocus(); }))
            << "a click on the search field gave it no focus";
        xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
        ASSERT_TRUE(waitFor([&] { return subtitles().query().empty(); }))
            << "the field kept \"" << subtitles().query() << "\"; focus: " << focusPath(w.window).toStdString();
        xdotool({QStringLiteral("type"), words});
        ASSERT_TRUE(waitFor([&] { return subtitles().queryText() == words; }))
            << "the field holds \"" << subtitles().query() << "\"";
        const size_t asked = server.requests().size();
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // The four languages asked, and every answer in.
        ASSERT_TRUE(waitFor([&] { return server.requests().size() >= asked + 4 && !subtitles().searching(); }))
            << "asked " << server.requests().size() - asked << " of 4; card "
            << (w.player->cards()->activeCard() ? "open" : "closed");
    }
    // Escape closes the card; waits until it has faded out.
    void escapeCloses() {
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return !w.player->cards()->activeCard(); }));
        auto* slot = w.window->findChild<QQuickItem*>(QStringLiteral("subtitleCardSlot"));
        ASSERT_NE(slot, nullptr);
        ASSERT_TRUE(waitFor([&] { return slot->opacity() == 0; }));
    }
};

// The one-shot QML timers of the window still running, by the object name of the item they serve
// (a frosted surface's delayed refresh, a layer's removal): each draws once when it fires.
QStringList pendingTimers(QQuickWindow* window) {
    QStringList pending;
    for (QObject* object : window->findChildren<QObject*>()) {
        if (qstrcmp(object->metaObject()->className(), "QQmlTimer") == 0 && object->property("running").toBool() &&
            !object->property("repeat").toBool()) {
            QObject* owner = object->parent();
            pending << (owner ? owner->objectName() + QStringLiteral("(") + owner->metaObject()->className() + ")"
                              : QStringLiteral("?"));
        }
    }
    return pending;
}

bool hasShownText(QQuickItem* from, const QString& text) {
    if (!from || !from->isVisible()) {
        return false;
    }
    if (from->property("text").toString() == text && from->opacity() > 0) {
        return true;
    }
    for (QQuickItem* child : from->childItems()) {
        if (hasShownText(child, text)) {
            return true;
        }
    }
    return false;
}

// The stage with the player's key monitor, so Escape reaches the controller as in the app.
struct SubtitleCard : ::testing::Test {
    std::unique_ptr<SubtitleStage> stage;
    void SetUp() override {
        SKIP_WITHOUT_SHELL_DISPLAY();
        stage = std::make_unique<SubtitleStage>();
        ASSERT_NE(stage->w.window, nullptr);
        ASSERT_TRUE(stage->w.exposed);
        (new KeyMonitor(*stage->w.player, quarl::testing::shortcuts(*stage->w.player), stage->w.player))->install();
    }
};

} // namespace

TEST_F(SubtitleCard, AVideoSearchesListsDownloadsAndAttachesWithRealInput) {
    SubtitleStage& s = *stage;
    PlayerController& player = *s.w.player;
    const Url film = s.open("movies/The.Film.2001.1080p.BluRay.mkv");
    ASSERT_TRUE(player.isVideo());

    // The first answer is held: the card shows the search running.
    bool hold = true;
    const auto answer = s.server.answer;
    s.server.answer = [&](const Request& r) { return hold && r.target.endsWith("-chi") ? Reply{0, {}, true} : answer(r); };
    ASSERT_NO_FATAL_FAILURE(s.openCardFromMenu(s.waitShown("trackMenu"), QStringLiteral("自动字幕与在线字幕")));
    EXPECT_EQ(s.subtitles().query(), "The Film 2001");
    ASSERT_TRUE(waitFor([&] { return s.item("subtitleSpinner") != nullptr; }));
    EXPECT_EQ(s.message(), QStringLiteral("正在搜索…"));
    EXPECT_EQ(readOf(s.waitShown("subtitleMessage"), "text").toString(), QStringLiteral("正在搜索…"));
    ASSERT_TRUE(waitFor([&] { return s.server.held() == 1; }));
    hold = false;
    s.server.release(answer(Request{"/search/query-the%20film%202001/sublanguageid-chi", {}}));

    // Twelve records: the list is 220 points high and scrolls; the card is 560 points wide.
    QQuickItem* slot = s.settledCard(220);
    EXPECT_EQ(s.item("subtitleSpinner"), nullptr);
    EXPECT_EQ(s.message(), QStringLiteral("找到 12 条（按指纹匹配、下载量排序）"));
    QQuickItem* list = s.waitShown("subtitleResults");
    ASSERT_NE(list, nullptr);
    QQuickItem* card = list->parentItem()->parentItem();
    EXPECT_EQ(card->width(), 560);
    EXPECT_GT(list->property("contentHeight").toReal(), list->height()) << "from nine records on the list scrolls";
    std::vector<QQuickItem*> rows = s.rows();
    ASSERT_GE(rows.size(), 8u);
    EXPECT_EQ(rows[0]->height(), 24);
    // The rows leave the scroll bar its room.
    EXPECT_LT(rows[0]->width(), list->width());
    EXPECT_GE(rows[0]->width(), list->width() - 16);
    // The fingerprint match leads with its badge; a long name is shortened in the middle and the
    // language column keeps its 64 points.
    EXPECT_NE(shownItem(rows[0], QStringLiteral("subtitleRowBadge")), nullptr);
    EXPECT_EQ(shownItem(rows[1], QStringLiteral("subtitleRowBadge")), nullptr);
    QQuickItem* name = shownItem(rows[0], QStringLiteral("subtitleRowName"));
    EXPECT_TRUE(readOf(name, "truncated").toBool());
    EXPECT_EQ(sceneRect(shownItem(rows[0], QStringLiteral("subtitleRowLanguage"))).width(), 64);
    EXPECT_EQ(readOf(shownItem(rows[0], QStringLiteral("subtitleRowFormat")), "text").toString(), QStringLiteral("SRT"));
    EXPECT_EQ(readOf(shownItem(rows[0], QStringLiteral("subtitleRowDownloads")), "text").toString(), QStringLiteral("900"));
    EXPECT_LE(sceneRect(name).right() + 4, sceneRect(shownItem(rows[0], QStringLiteral("subtitleRowBadge"))).left());
    keepShot(s.w.window, QStringLiteral("subtitle-card-video.png"));

    // The web-site menu: the four sites. A click that lands while the loaded machine still settles
    // the card is aimed again.
    const auto sites = [&] {
        QStringList labels;
        for (QQuickItem* site : SubtitleStage::shownItems(s.w.window->contentItem(), QStringLiteral("subtitleSite"))) {
            labels << site->property("modelData").value<SubtitleWebSearch>().label;
        }
        return labels;
    };
    ASSERT_TRUE(clickUntil(s.w.window, s.waitShown("subtitleSites"), [&] { return sites().size() == 4; }))
        << "a click on the web-site symbol opened no menu";
    EXPECT_EQ(sites(), (QStringList{QStringLiteral("OpenSubtitles"), QStringLiteral("SubHD"), QString::fromUtf8("字幕库 zimuku"),
                                    QString::fromUtf8("伪射手 assrt")}));
    keepShot(s.w.window, QStringLiteral("subtitle-card-sites.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return sites().isEmpty(); })) << "Escape left the web-site menu open";
    EXPECT_EQ(player.cards()->activeCard(), std::optional(ParamCard::subtitle)) << "Escape closed the menu, not the card";

    // A click on the first row downloads it and attaches it to the engine, selected.
    s.w.h.engine->clearRecords();
    const QString firstLoaded = QStringLiteral("已加载：The.Film.2001.1080p.BluRay.x264-A.Very.Long.Release.Group.Name.chs.srt");
    ASSERT_TRUE(clickUntil(s.w.window, s.rows().front(), [&] { return s.message().startsWith(QStringLiteral("已加载：")); }))
        << "a click on the first row downloaded nothing";
    EXPECT_EQ(s.message(), firstLoaded);
    const fs::path saved = s.folder / (Runtime::key(film.path()) + ".chi.srt");
    bool added = false;
    for (const auto& command : s.w.h.engine->commands) {
        added = added || command == std::vector<std::string>{"sub-add", saved.string(), "select"};
    }
    EXPECT_TRUE(added) << "the downloaded subtitle went to the engine";
    EXPECT_TRUE(fs::exists(saved));
    ASSERT_TRUE(player.hud()->message());
    EXPECT_EQ(player.hud()->message()->text, "已加载字幕：Chinese");
    // The engine's list now holds the track; the menus read it a moment later.
    s.w.h.engine->trackList = {track(1, MPVTrack::Kind::video), track(2, MPVTrack::Kind::sub)};
    s.w.h.clock.advance(0.2);
    EXPECT_EQ(player.transport()->subtitleTracks().size(), 1u);
    s.hudLeaves();

    // Three records: 78 points; the search words typed and Return.
    ASSERT_NO_FATAL_FAILURE(s.search(QStringLiteral("three")));
    s.settledCard(78);
    ASSERT_TRUE(waitFor([&] { return s.rows().size() == 3; }));
    // Nothing found: the list has no height, the status line says so.
    ASSERT_NO_FATAL_FAILURE(s.search(QStringLiteral("nothing")));
    s.settledCard(0);
    EXPECT_EQ(s.item("subtitleResults"), nullptr);
    EXPECT_EQ(readOf(s.waitShown("subtitleMessage"), "text").toString(),
              QString::fromUtf8("没有找到字幕，可以换个关键词或去字幕网站找"));
    keepShot(s.w.window, QStringLiteral("subtitle-card-none.png"));
    // The service fails: the status line names the failure.
    ASSERT_NO_FATAL_FAILURE(s.search(QStringLiteral("broken")));
    EXPECT_EQ(readOf(s.waitShown("subtitleMessage"), "text").toString(), QString::fromUtf8("搜索失败：服务器回答了 HTTP 503"));
    keepShot(s.w.window, QStringLiteral("subtitle-card-failed.png"));

    // Escape from the field closes the card; it stays mounted, invisible, and keeps its state.
    ASSERT_NO_FATAL_FAILURE(s.escapeCloses());
    EXPECT_EQ(s.subtitles().query(), "broken");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->opacity(), 0);
    EXPECT_FALSE(slot->isVisible());

    // Closed, the card draws nothing: the paused window swaps no frame while the clock runs.
    int swaps = 0;
    QObject context;
    QObject::connect(s.w.window, &QQuickWindow::frameSwapped, &context, [&swaps] { ++swaps; });
    const auto runFrames = [&](int count) {
        int done = 0;
        FrameClock::shared().subscribe([&](double, double) {
            s.w.h.clock.advance(1.0 / 60);
            s.w.h.frames.frame(1.0 / 60, s.w.h.clock.now());
            return ++done < count;
        });
        ASSERT_TRUE(waitFor([&] { return done >= count; }));
    };
    // The HUD leaves and what it moved settles first: the video's cover has come from its worker (on
    // a loaded machine that takes a while, and its arrival rightly draws), the frame clock's motions
    // run out, and the delayed refreshes of the frosted surfaces (at most one every 2 s of real time)
    // have come.
    ASSERT_NE(s.waitShown("pillThumbPicture"), nullptr) << "the video's cover never came";
    s.hudLeaves();
    ASSERT_TRUE(waitFor([&] {
        swaps = 0;
        runFrames(60);
        return swaps == 0 && pendingTimers(s.w.window).isEmpty() && QThreadPool::globalInstance()->activeThreadCount() == 0;
    })) << "the window never settled; pending: " << pendingTimers(s.w.window).join(", ").toStdString();
    swaps = 0;
    runFrames(180);
    EXPECT_EQ(swaps, 0) << "the closed card (or anything else) drew while nothing changed";
}

TEST_F(SubtitleCard, ASongTakesTheDownloadedSubtitleAsItsLyrics) {
    SubtitleStage& s = *stage;
    PlayerController& player = *s.w.player;
    s.open("music/The Film 2001.mp3");
    ASSERT_FALSE(player.isVideo());
    ASSERT_FALSE(player.lyricsControl()->hasLyrics());

    // The lyrics button's menu offers the search for a song too.
    ASSERT_NO_FATAL_FAILURE(
        s.openCardFromMenu(s.waitShown("lyricsToggleMenuCatcher"), QStringLiteral("自动歌词与在线字幕")));
    s.settledCard(220);
    keepShot(s.w.window, QStringLiteral("subtitle-card-song.png"));
    std::vector<QQuickItem*> rows = s.rows();
    ASSERT_GE(rows.size(), 2u);
    ASSERT_TRUE(clickUntil(s.w.window, rows[1], [&] { return s.message().startsWith(QStringLiteral("已加载：")); }))
        << "a click on the second row downloaded nothing";
    EXPECT_EQ(s.message(), QStringLiteral("已加载：The.Film.2001.1.srt"));
    // The cues' start times are the lyrics' times; markup is gone; no online source is named.
    ASSERT_TRUE(player.lyricsControl()->lyrics());
    const Lyrics& lyrics = *player.lyricsControl()->lyrics();
    EXPECT_TRUE(lyrics.isSynced);
    EXPECT_EQ(lyrics.lines, (std::vector<Lyrics::Line>{{0.0, "你好"}, {2.5, "世界"}}));
    EXPECT_FALSE(player.lyricsControl()->lyricsSource());
    for (const auto& command : s.w.h.engine->commands) {
        EXPECT_NE(command.front(), "sub-add") << "a song's subtitle goes to no engine track";
    }

    // Closed, with the lyrics switched on (a click on the lyrics button), the lyrics strip shows
    // the first line; the downloaded lyrics stay, no lookup replaces them.
    ASSERT_NO_FATAL_FAILURE(s.escapeCloses());
    if (!player.lyricsControl()->lyricsEnabled()) {
        ASSERT_TRUE(clickUntil(s.w.window, s.waitShown("lyricsToggle"), [&] { return player.lyricsControl()->lyricsEnabled(); }))
            << "a click on the lyrics button switched no lyrics on";
    }
    QQuickItem* strip = s.waitShown("lyricsStrip");
    QQuickItem* stripSlot = s.waitShown("lyricsStripSlot");
    ASSERT_NE(stripSlot, nullptr);
    ASSERT_TRUE(waitFor([&] { return stripSlot->opacity() == 1 && stripSlot->scale() == 1; }));
    EXPECT_EQ(player.lyricsControl()->lyrics()->lines, (std::vector<Lyrics::Line>{{0.0, "你好"}, {2.5, "世界"}}));
    ASSERT_TRUE(waitFor([&] { return hasShownText(strip, QStringLiteral("你好")); }));
    s.hudLeaves();
    keepShot(s.w.window, QStringLiteral("subtitle-lyrics-song.png"));
}

// A download that fails says why on the card's status line, in Chinese, whatever failed: a link
// that is not https (refused before any request), a server error, a redirect the player does not
// follow (Qt's own failure).
TEST_F(SubtitleCard, AFailedDownloadSaysWhyInChinese) {
    SubtitleStage& s = *stage;
    NetRoutes elsewhere;
    auto record = [](const QByteArray& name, int downloads, const QByteArray& link) {
        return QByteArray(R"({"SubFileName":")") + name +
               R"(","SubLanguageID":"chi","LanguageName":"Chinese","SubFormat":"srt","SubDownloadsCnt":")" +
               QByteArray::number(downloads) + R"(","MatchedBy":"fulltext","SubDownloadLink":")" + link + R"("})";
    };
    const QByteArray failing = "[" + record("Plain.srt", 900, "http://subs.example/dl/plain.srt") + "," +
                               record("Broken.srt", 800, s.server.base().toUtf8() + "/dl/broken.srt") + "," +
                               record("Moved.srt", 700, elsewhere.url(QStringLiteral("/to-file")).toUtf8()) + "]";
    const auto answer = s.server.answer;
    s.server.answer = [&failing, answer](const Request& r) {
        if (r.target.endsWith("-chi") && r.target.contains("/query-failing/")) {
            return Reply{200, failing};
        }
        if (r.target == "/dl/broken.srt") {
            return Reply{500, "boom"};
        }
        return answer(r);
    };
    s.open("music/The Film 2001.mp3");
    ASSERT_NO_FATAL_FAILURE(
        s.openCardFromMenu(s.waitShown("lyricsToggleMenuCatcher"), QStringLiteral("自动歌词与在线字幕")));
    ASSERT_NO_FATAL_FAILURE(s.search(QStringLiteral("failing")));
    s.settledCard(78);
    ASSERT_TRUE(waitFor([&] { return s.rows().size() == 3; }));
    const char* expected[] = {
        "下载失败：字幕的下载地址不安全（不是 https）",
        "下载失败：服务器的回答不对",
        "下载失败：服务器转去了不安全的地址",
    };
    for (size_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(expected[row]);
        const QString want = QString::fromUtf8(expected[row]);
        ASSERT_TRUE(clickUntil(s.w.window, s.rows()[row], [&] { return s.message() == want; }))
            << "the status line says " << s.message().toStdString();
        EXPECT_TRUE(waitFor([&] { return readOf(s.waitShown("subtitleMessage"), "text").toString() == want; }));
        keepShot(s.w.window, QStringLiteral("subtitle-card-download-failed-%1.png").arg(row));
    }
    EXPECT_EQ(elsewhere.requests(), 1);
}
