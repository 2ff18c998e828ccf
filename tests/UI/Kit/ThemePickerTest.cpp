// The theme picker over a real controller whose preferences live in a file: choosing a theme,
// reordering by long press and drag, ending reorder mode, the delayed opening, and what a
// restarted controller reads back.
#include "KitGallery.h"

#include "Support/ControllerHarness.h"
#include "Support/FileBackedPlayer.h"

#include "PlayerCore/Style/ThemeOrder.h"
#include "System/Prefs/UserDefaults.h"
#include "Player/Theme/ThemeControl.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The frame is drawn only when a folder is named, so an ordinary run doesn't pay for it. A later
// shot overwrites picker.png.
void keepPickerShot(QQuickWindow* window) {
    const QByteArray dir = qgetenv("KIT_SHOT_DIR");
    if (!dir.isEmpty()) {
        drawnFrame(window).save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("picker.png")));
    }
}


// The subtitle cross-fades: its text changes once the old one has faded out.
QString subtitleOnceSettled(QQuickItem* subtitle, const QString& expected) {
    // The text is checked first because a change that has already happened would never signal
    // again, and the wait would run to its time limit. Whatever text stands at the end is
    // returned, so after a timeout the caller's comparison shows the actual one.
    if (subtitle->property("text").toString() != expected) {
        QSignalSpy changed(subtitle, SIGNAL(textChanged(QString)));
        changed.wait();
    }
    return subtitle->property("text").toString();
}

// The window is opened by open() and not in SetUp, so that a test can first restart the player
// with launch options. The window belongs to the engine, and its raw pointer must not be used
// after the engine is reset.
class ThemePickerTest : public ::testing::Test {
protected:
    void open() {
        engine = std::make_unique<QQmlApplicationEngine>();
        // The QML receives a raw pointer to the current controller. A test that restarts the
        // player therefore drops the engine first, or opens the window only afterwards.
        window = loadGalleryWindow(*engine, QStringLiteral("PickerStage.qml"),
                                   {{QStringLiteral("player"), QVariant::fromValue(player.controller.get())}});
        ASSERT_NE(window, nullptr) << "the picker needs an OpenGL display (run through ./test.sh)";
        // A drawn frame settles the layout, so the swatch centres that the tests click on are the
        // final ones.
        drawnFrame(window);
    }
    QQuickItem* swatch(const char* theme) {
        return findItem(window, (std::string("swatch-") + theme).c_str());
    }
    void TearDown() override {
        // The QML still refers to the controller, so the engine has to go while the player is
        // alive.
        engine.reset();
    }

    FileBackedPlayer player;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
};

} // namespace

TEST_F(ThemePickerTest, AClickChoosesTheThemeAndARestartKeepsIt) {
    open();
    // This reference is good only until the player restarts; after that the tests go through
    // player.controller again.
    PlayerController& c = *player.controller;
    EXPECT_EQ(c.theme()->theme(), AppTheme::system);
    QQuickItem* subtitle = findItem(window, "pickerSubtitle");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->property("text").toString(), "默认（跟随系统） · 系统浅色时用「白」，深色时用「黑」");

    QQuickItem* varel = swatch("varel");
    ASSERT_NE(varel, nullptr);
    QSignalSpy themeChanged(c.theme(), &ThemeControl::themeChanged);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(varel));
    // No waiting here: the click must change the theme before mouseClick returns.
    ASSERT_EQ(themeChanged.count(), 1);
    EXPECT_EQ(c.theme()->theme(), AppTheme::varel);
    EXPECT_EQ(c.theme()->lookName(), "varel");
    EXPECT_EQ(subtitleOnceSettled(subtitle, "瓦蕊 · 深邃瓦蕊蓝与暖阳流金"), "瓦蕊 · 深邃瓦蕊蓝与暖阳流金");
    // A short click has to stay apart from the long press that starts reordering.
    EXPECT_FALSE(c.theme()->isReorderingThemes());
    // Clicking the chosen theme again changes nothing.
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(varel));
    EXPECT_EQ(themeChanged.count(), 1);
    // Read while the controller is still running, so the choice must be in the file already and
    // not only written on the way out.
    EXPECT_EQ(player.stored().value("theme").toString(), "varel");

    engine.reset();
    player.start();
    EXPECT_EQ(player.controller->theme()->theme(), AppTheme::varel);
}

TEST_F(ThemePickerTest, LongPressReordersByDragAndEscapeEndsIt) {
    open();
    PlayerController& c = *player.controller;
    QQuickItem* white = swatch("white");
    QQuickItem* system = swatch("system");
    ASSERT_NE(white, nullptr);
    ASSERT_NE(system, nullptr);

    // A long press enters reorder mode without choosing the theme.
    QSignalSpy reordering(c.theme(), &ThemeControl::isReorderingThemesChanged);
    // The button stays down during the wait: the mode has to start from the held press itself. The
    // release that follows must not count as a click, which is why the theme is still system.
    QTest::mousePress(window, Qt::LeftButton, {}, centreOf(white));
    ASSERT_TRUE(reordering.wait());
    QTest::mouseRelease(window, Qt::LeftButton, {}, centreOf(white));
    EXPECT_TRUE(c.theme()->isReorderingThemes());
    EXPECT_EQ(c.theme()->theme(), AppTheme::system);
    EXPECT_EQ(subtitleOnceSettled(findItem(window, "pickerSubtitle"), "拖动排序"), "拖动排序");
    EXPECT_TRUE(findItem(window, "pickerDone")->isVisible());

    // Drag white backwards onto system: it takes system's place at once.
    QSignalSpy orderChanged(c.theme(), &ThemeControl::themeOrderChanged);
    // Both centres are taken before the drag starts, because the swatches change places while it
    // is under way.
    const QPoint from = centreOf(white);
    const QPoint to = centreOf(system);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    // The path is split into twelve moves so that the picker sees a drag and not one jump. Step 3
    // is a quarter of the way, and step 12 lands exactly on the target.
    for (int step = 1; step <= 12; ++step) {
        QTest::mouseMove(window, from + (to - from) * step / 12);
    }
    // Checked before the release, since the order must change during the drag. Swatches passed on
    // the way may cause more than one change.
    ASSERT_GE(orderChanged.count(), 1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    const std::vector<AppTheme> expected = ThemeOrder::move(ThemeOrder::defaultOrder(), AppTheme::white, AppTheme::system);
    EXPECT_EQ(c.theme()->themeOrder(), expected);
    EXPECT_EQ(c.theme()->theme(), AppTheme::system); // dragging chooses nothing
    const QJsonArray stored = player.stored().value("themeOrder").toArray();
    // The whole order of 19 themes is stored, not just the one that moved. The two literal names
    // below also check the result independently of ThemeOrder::move, which produced the expected
    // list.
    ASSERT_EQ(stored.size(), 19);
    EXPECT_EQ(stored.at(0).toString(), "white");
    EXPECT_EQ(stored.at(1).toString(), "system");

    // Escape ends reorder mode (a window shortcut: the window takes the keyboard first).
    window->requestActivate();
    // A shortcut reaches only an active window, and activation is up to the window system, so
    // Escape has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(c.theme()->isReorderingThemes());
    EXPECT_EQ(subtitleOnceSettled(findItem(window, "pickerSubtitle"), "默认（跟随系统） · 系统浅色时用「白」，深色时用「黑」"),
              "默认（跟随系统） · 系统浅色时用「白」，深色时用「黑」");

    // A restarted controller offers the stored order.
    engine.reset();
    // The earlier controller reference is no longer used from here on; the order has to come back
    // from the file alone.
    player.start();
    EXPECT_EQ(player.controller->theme()->themeOrder(), expected);
    EXPECT_EQ(player.controller->theme()->themeOrderNames().front(), "white");
}

TEST_F(ThemePickerTest, ClosingThePopoverEndsReorderMode) {
    open();
    PlayerController& c = *player.controller;
    QQuickItem* button = findItem(window, "themeButton");
    ASSERT_NE(button, nullptr);
    QQuickItem* root = findItem(window, "themeButtonRoot");
    ASSERT_NE(root, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(button));
    EXPECT_TRUE(root->property("show").toBool());
    // The mode is started directly on the theme control: this test is about how it ends, and the
    // long press is covered above.
    c.theme()->beginThemeReorder();
    EXPECT_TRUE(c.theme()->isReorderingThemes());
    // A press outside closes the pop-over; its picker goes away and reorder mode with it.
    QSignalSpy reordering(c.theme(), &ThemeControl::isReorderingThemesChanged);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(880, 700));
    // The mode may have ended during the click itself. Its signal would then be past, and waiting
    // for another would time out and fail the test.
    if (c.theme()->isReorderingThemes()) {
        ASSERT_TRUE(reordering.wait());
    }
    EXPECT_FALSE(root->property("show").toBool());
    EXPECT_FALSE(c.theme()->isReorderingThemes());
}

TEST_F(ThemePickerTest, TheLaunchSwitchOpensThePickerShortlyAfterTheButtonAppears) {
    // The launch option is given to the controller at start, so this has to come before the window
    // opens and its button appears.
    player.start({{"openThemePicker", "1"}});
    EXPECT_TRUE(player.controller->theme()->opensThemePickerAtStart());
    open();
    QQuickItem* root = findItem(window, "themeButtonRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->property("show").toBool()); // not at once
    // The spy is set up right after the pop-over was seen closed, with no event handling in
    // between, so the opening can't slip past it.
    QSignalSpy shown(root, SIGNAL(showChanged()));
    ASSERT_TRUE(shown.wait());
    EXPECT_TRUE(root->property("show").toBool());
    keepPickerShot(window);
}

// Works on the controller without a window. The calls that must do nothing come first, while both
// counts are still zero.
TEST(ThemeOrderCommands, MovesAndReorderModeChangeOnlyWhenTheyChangeSomething) {
    Harness h;
    PlayerController& c = h.make();
    QSignalSpy order(c.theme(), &ThemeControl::themeOrderChanged);
    QSignalSpy mode(c.theme(), &ThemeControl::isReorderingThemesChanged);
    c.theme()->moveTheme("white", "white");
    c.theme()->moveTheme("white", "nothing");
    c.theme()->endThemeReorder();
    EXPECT_EQ(order.count(), 0);
    EXPECT_EQ(mode.count(), 0);
    // None of the three calls may write anything either: a move onto itself, a move to an unknown
    // theme, or ending a mode that never began.
    EXPECT_FALSE(h.prefs.texts("themeOrder").has_value());
    c.theme()->moveTheme("zhuqing", "midnight");
    ASSERT_EQ(order.count(), 1);
    // The moved theme takes index 4 in the live order, and the stored list must agree.
    EXPECT_EQ(c.theme()->themeOrderNames().indexOf("zhuqing"), 4);
    EXPECT_EQ(h.prefs.texts("themeOrder")->at(4), "zhuqing");
    c.theme()->beginThemeReorder();
    c.theme()->beginThemeReorder();
    // Beginning twice signals once, so the end below brings the count to 2 and not 3.
    EXPECT_EQ(mode.count(), 1);
    c.theme()->endThemeReorder();
    EXPECT_EQ(mode.count(), 2);
    // The theme in effect is told apart from the chosen one.
    QSignalSpy look(c.theme(), &ThemeControl::lookChanged);
    // The chosen theme stays system, but its look becomes black. Choosing black outright then
    // changes the theme's name and not its look, so lookChanged stays at one.
    c.theme()->setSystemDark(true); // system → black
    EXPECT_EQ(c.theme()->lookName(), "black");
    EXPECT_EQ(look.count(), 1);
    c.theme()->chooseTheme("black"); // the same look
    EXPECT_EQ(c.theme()->themeName(), "black");
    EXPECT_EQ(look.count(), 1);
    // Names are case-sensitive here as well: the unknown "Black" is ignored and the earlier choice
    // stands.
    c.theme()->chooseTheme("Black");
    EXPECT_EQ(c.theme()->themeName(), "black");
}
