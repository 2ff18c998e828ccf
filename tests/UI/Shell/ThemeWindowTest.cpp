// The main window's theme button and picker, and the colours of the light theme, under openbox
// with real input (xdotool): the picker opens inside the window at its normal and its smallest
// size with every theme in reach, a click chooses the last theme, Escape closes the pop-over
// before it leaves anything else; in the light theme the play bar, its lyrics strip and the theme
// button wear the dark chrome and every text is drawn in the colour the theme table gives it.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "PlayerCore/Style/ThemeText.h"
#include "Support/Opening.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

QColor toColor(const RGB& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b)); }

// Every Text item below `from` that shows, with its text.
void texts(QQuickItem* from, std::vector<QQuickItem*>& out) {
    if (!from || !from->isVisible()) {
        return;
    }
    if (from->inherits("QQuickText") && !from->property("text").toString().isEmpty()) {
        out.push_back(from);
    }
    for (QQuickItem* child : from->childItems()) {
        texts(child, out);
    }
}

struct ThemeWindow : MainWindowStage {
    ThemeWindow() : MainWindowStage(QPoint(40, 40)) {
        if (window) {
            (new KeyMonitor(*player, quarl::testing::shortcuts(*player), player))->install();
            xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
            active = waitFor([&] { return window->isActive(); });
        }
    }
    bool active = false;
    QQuickItem* item(const char* name) const { return shownItem(window->contentItem(), QString::fromLatin1(name)); }
    QObject* popover() const { return window->findChild<QObject*>(QStringLiteral("themePopover")); }
    bool pickerOpen() const { return popover() && popover()->property("opened").toBool(); }

    // Waits until the pop-over and its swatches keep their places over two drawn frames: its
    // opening motion and the grid's layout are over (on a busy machine they lag behind "opened").
    // No frame for a second means nothing moves.
    void waitForStill(QQuickItem* surface) {
        const auto places = [&] {
            QList<QRectF> rects{sceneRect(surface)};
            for (const QString& theme : player->theme()->themeOrderNames()) {
                if (QQuickItem* swatch = item(("swatch-" + theme).toLatin1().constData())) {
                    rects << sceneRect(swatch);
                }
            }
            return rects;
        };
        QList<QRectF> last = places();
        for (int still = 0; still < 2;) {
            QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
            const bool aFrame = drawn.wait(1000);
            const QList<QRectF> now = places();
            still = (now == last || !aFrame) ? still + 1 : 0;
            last = now;
        }
    }

    // Opens the picker with a click on the theme button and checks that it lies inside the window
    // with every swatch in it.
    void openPickerInside() {
        QQuickItem* button = item("themeButton");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(clickUntil(window, button, [&] { return pickerOpen(); })) << "a click on the theme button opened no picker";
        const QRectF inside(0, 0, window->width(), window->height());
        auto* surface = popover()->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(surface, nullptr);
        waitForStill(surface);
        EXPECT_TRUE(inside.contains(sceneRect(surface)))
            << "pop-over at " << sceneRect(surface).x() << "," << sceneRect(surface).y() << " "
            << sceneRect(surface).width() << "×" << sceneRect(surface).height() << " in " << window->width() << "×"
            << window->height();
        const QStringList order = player->theme()->themeOrderNames();
        ASSERT_EQ(order.size(), 19);
        for (const QString& theme : order) {
            QQuickItem* swatch = item(("swatch-" + theme).toLatin1().constData());
            ASSERT_NE(swatch, nullptr) << theme.toStdString();
            EXPECT_TRUE(sceneRect(surface).contains(sceneRect(swatch))) << theme.toStdString() << " out of reach";
        }
        QQuickItem* subtitle = item("pickerSubtitle");
        ASSERT_NE(subtitle, nullptr);
        EXPECT_TRUE(sceneRect(surface).contains(sceneRect(subtitle))) << "the header shows";
    }
};

} // namespace

TEST(ThemeWindow, ThePickerOpensInsideTheWindowChoosesTheLastThemeAndEscapeClosesIt) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ThemeWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    ASSERT_TRUE(w.active) << "the window never became active";
    PlayerController& player = *w.player;
    // On the playlist tab an Escape the player took would go back to Now Playing.
    player.window()->chooseTab(QStringLiteral("playlist"));

    ASSERT_NO_FATAL_FAILURE(w.openPickerInside());
    keepShot(w.window, QStringLiteral("theme-picker.png"));
    const QString last = player.theme()->themeOrderNames().back();
    ASSERT_TRUE(clickUntil(w.window, w.item(("swatch-" + last).toLatin1().constData()),
                           [&] { return player.theme()->themeName() == last; }))
        << "a click on the last swatch did not choose " << last.toStdString();
    EXPECT_TRUE(w.pickerOpen()) << "choosing a theme keeps the picker open";

    // Escape closes the pop-over first and leaves the tab alone; the next one is the player's.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !w.pickerOpen(); })) << "Escape did not close the picker";
    EXPECT_EQ(player.window()->tabName(), QStringLiteral("playlist"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return player.window()->tabName() == QStringLiteral("nowPlaying"); }))
        << "the second Escape did not go back to Now Playing";

    // In reorder mode Escape ends the mode and keeps the picker; the next Escape closes it.
    ASSERT_NO_FATAL_FAILURE(w.openPickerInside());
    player.theme()->beginThemeReorder();
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !player.theme()->isReorderingThemes(); })) << "Escape did not end reordering";
    EXPECT_TRUE(w.pickerOpen());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !w.pickerOpen(); })) << "Escape did not close the picker after reordering";

    // The smallest window still shows the whole picker.
    w.window->resize(760, 520);
    ASSERT_TRUE(waitFor([&] { return w.window->width() == 760 && w.window->height() == 520; }))
        << "the window stayed " << w.window->width() << "×" << w.window->height();
    ASSERT_TRUE(waitFor([&] { return sceneRect(w.item("themeButton")).right() == 760 - 18; }))
        << "the theme button's right edge is at " << sceneRect(w.item("themeButton")).right();
    ASSERT_NO_FATAL_FAILURE(w.openPickerInside());
    keepShot(w.window, QStringLiteral("theme-picker-small.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return !w.pickerOpen(); })) << "Escape did not close the small window's picker";
}

TEST(ThemeWindow, TheLightThemeKeepsTheChromeDarkAndEveryTextInItsTablesColour) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ThemeWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    ASSERT_TRUE(w.active) << "the window never became active";
    PlayerController& player = *w.player;
    player.theme()->chooseTheme(QStringLiteral("white"));
    ASSERT_EQ(player.theme()->lookName(), QStringLiteral("white"));
    // Three songs, the middle one with synced lyrics beside it, and the lyrics strip on.
    const Url first = w.h.file("first.mp3");
    const Url sung = w.h.file("sung.mp3");
    w.h.file("sung.lrc", "[00:00.00]one\n[00:05.00]two\n[00:10.00]three\n");
    const Url last = w.h.file("last.mp3");
    openAndWait(player, {first, sung, last}, false);
    player.transport()->play(1, std::nullopt);
    w.h.send(fileLoaded(sung.path()));
    if (!player.lyricsControl()->lyricsEnabled()) {
        player.lyricsControl()->toggleLyrics();
    }
    ASSERT_TRUE(waitFor([&] {
        return player.lyricsControl()->showsLyricsStrip() && player.lyricsControl()->hasLyrics();
    })) << "no lyrics strip";
    QQuickItem* strip = nullptr;
    ASSERT_TRUE(waitFor([&] { return (strip = w.item("lyricsStrip")) != nullptr && strip->opacity() == 1; }))
        << "the lyrics strip never faded fully in";
    QTest::qWait(900); // the strip's entrance and the carousel's glide settle
    keepShot(w.window, QStringLiteral("light-theme.png"));

    const QColor chromeInk = toColor(ThemeText::text(TextPlace::chrome, AppTheme::white));
    // The play bar, the strip and the theme button wear the dark chrome.
    for (const char* name : {"playBarCapsule", "lyricsStrip"}) {
        QQuickItem* surface = w.item(name);
        ASSERT_NE(surface, nullptr) << name;
        auto* look = surface->property("look").value<QObject*>();
        ASSERT_NE(look, nullptr) << name;
        EXPECT_TRUE(look->property("obsidian").toBool()) << name;
        EXPECT_FALSE(look->property("light").toBool()) << name;
    }
    auto* buttonLook = readOf(w.item("themeButton"), "look").value<QObject*>();
    ASSERT_NE(buttonLook, nullptr);
    EXPECT_TRUE(buttonLook->property("obsidian").toBool());
    EXPECT_EQ(buttonLook->property("ink").value<QColor>(), chromeInk);

    // Every text of the bar and the strip in the chrome's ink; the cards' captions in the ink their
    // own card's body calls for, whatever the theme.
    std::vector<QQuickItem*> chromeTexts;
    texts(w.item("lyricsStrip"), chromeTexts);
    texts(w.item("nowPill"), chromeTexts);
    ASSERT_FALSE(chromeTexts.empty());
    for (QQuickItem* text : chromeTexts) {
        EXPECT_EQ(text->property("color").value<QColor>().rgb(), chromeInk.rgb())
            << text->property("text").toString().toStdString();
    }
    int captions = 0;
    for (int card = 0; card < 3; ++card) {
        QQuickItem* cardItem = w.item(("card" + std::to_string(card)).c_str());
        ASSERT_NE(cardItem, nullptr) << card;
        std::vector<QQuickItem*> cardTexts;
        // The captions are drawn through the card's cached texture: look at the items themselves.
        std::function<void(QQuickItem*)> all = [&](QQuickItem* item) {
            if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
                cardTexts.push_back(item);
            }
            for (QQuickItem* child : item->childItems()) {
                all(child);
            }
        };
        all(cardItem);
        const QColor captionInk = cardItem->property("captionInk").value<QColor>();
        ASSERT_TRUE(captionInk.isValid()) << card;
        for (QQuickItem* text : cardTexts) {
            const QString said = text->property("text").toString();
            if (said == QStringLiteral("first") || said == QStringLiteral("sung") || said == QStringLiteral("last")) {
                EXPECT_EQ(text->property("color").value<QColor>().rgb(), captionInk.rgb()) << said.toStdString();
                ++captions;
            }
        }
    }
    EXPECT_EQ(captions, 3);

    // What is drawn: the middle of the play bar's capsule and of the strip are dark, once the
    // theme's change has faded in (a frame grabbed mid-fade is lighter).
    for (const char* name : {"playBarCapsule", "lyricsStrip"}) {
        const QRectF r = sceneRect(w.item(name));
        // A spot left of centre inside the rounded ends, away from the controls' text.
        const QPoint spot(int(r.left() + r.width() * 0.3), int(r.top() + 6));
        QColor drawn;
        const bool dark = QTest::qWaitFor(
            [&] {
                const QImage frame = w.window->grabWindow();
                drawn = frame.pixelColor(spot * frame.devicePixelRatio());
                return RGB(drawn.redF(), drawn.greenF(), drawn.blueF()).luminance() < 0.1;
            },
            60000);
        EXPECT_TRUE(dark) << name << " drawn " << drawn.name().toStdString();
    }
}
