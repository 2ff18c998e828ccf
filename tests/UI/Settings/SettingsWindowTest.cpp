// The settings window over a controller with a real preferences file: its size and sections,
// rows changed by clicks, the rules of its rows, the stored preferences, and the rows a restarted
// controller shows.
#include "SettingsStage.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QCoreApplication>
#include <QQmlListReference>

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Loads the settings QML into a real, shown window and checks it from both ends. Mouse clicks,
// emitted control signals and direct controller calls go in; controller state, stored JSON, row
// properties and grabbed pixels come out. Items are found by object name, so renaming one in the
// QML breaks these tests. A test calls open() before it touches items, and may close and reopen
// the window over the same player to see what a new window shows.
const QUrl settingsUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Settings/Settings.qml"));

// The window and scroller pointers are borrowed from the engine's loaded objects, so they may be
// used only between open() and close(), and items looked up earlier must be looked up again after
// a reopen.
class SettingsWindowTest : public ::testing::Test {
protected:
    // Builds a new engine each time, and draws a frame at the end so that the rows are laid out
    // before a test reads positions or clicks. The ASSERT macros return from this function only,
    // which is why it returns void.
    void open() {
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadWindow(*engine, settingsUrl, *player.controller);
        ASSERT_NE(window, nullptr) << "the settings window needs an OpenGL display (run through ./test.sh)";
        scroller = named(window, "settingsScroller");
        ASSERT_NE(scroller, nullptr);
        drawnFrame(window);
    }
    void close() {
        // Destroying the engine destroys the window it loaded, so the pointer is cleared with it.
        engine.reset();
        window = nullptr;
    }
    // Also runs after a test that has closed the window itself; resetting an empty engine pointer
    // does nothing.
    void TearDown() override { close(); }

    // Scrolls the rows so that `item` lies inside the window, as the wheel would.
    void reveal(QQuickItem* item) {
        // Measured against the scroller itself, not its content, so the current scroll offset is
        // included: negative means above the visible part.
        const double top = item->mapToItem(scroller, QPointF(0, 0)).y();
        const double contentY = scroller->property("contentY").toDouble();
        const double maxY = scroller->property("contentHeight").toDouble() - scroller->height();
        if (top < 0 || top + item->height() > scroller->height()) {
            // contentY + top is the item's place in the content, and 40 points are left above it.
            // With contentY 100 and top 500 the target is 560, cut to maxY if that is less. The
            // inner max keeps the upper bound from falling below 0 when the content is shorter
            // than the scroller, since std::clamp needs ordered bounds.
            scroller->setProperty("contentY", std::clamp(contentY + top - 40, 0.0, std::max(0.0, maxY)));
        }
    }
    void click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        // Scrolling moves the item, so its centre may be taken only after this.
        reveal(item);
        QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(item));
    }
    // The option of a segmented picker with that value.
    QQuickItem* option(const char* picker, const char* value) {
        // Asking for a valid "selected" property skips items that merely carry a value. Without a
        // match the result is null, which click() reports as a failure.
        return findUnder(named(window, picker), [&](QQuickItem* item) {
            return item->property("selected").isValid() && item->property("value").toString() == value;
        });
    }
    QString selection(const char* picker) { return named(window, picker)->property("selection").toString(); }
    // The values of a segmented picker's options, in order.
    QStringList optionValues(const char* picker) {
        QStringList values;
        // Reads the QML list property by name. A picker without such a list gives a count of 0 and
        // so an empty result, which fails the comparison.
        const QQmlListReference options(named(window, picker), "options");
        for (qsizetype i = 0; i < options.count(); ++i) {
            values << options.at(i)->property("value").toString();
        }
        return values;
    }
    // What a control delivers, as if its user had asked for it (also what its user cannot ask for).
    void toggled(const char* name, bool requested) {
        // Invoking a signal by name emits it, so the row's handler runs even when the control is
        // disabled and would ignore a mouse click. The call returns false when the control has no
        // such signal with a bool parameter.
        ASSERT_TRUE(QMetaObject::invokeMethod(named(window, name), "toggled", Q_ARG(bool, requested))) << name;
    }
    // The value travels as text for each picker, so a seek step is passed as "30" and not as a
    // number.
    void selected(const char* picker, const QString& value) {
        ASSERT_TRUE(QMetaObject::invokeMethod(named(window, picker), "optionSelected", Q_ARG(QString, value)))
            << picker;
    }
    bool isOn(const char* name) { return named(window, name)->property("isOn").toBool(); }

    // Declared before the engine, so it is destroyed after it: the loaded QML holds this player's
    // controller.
    FileBackedPlayer player;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    QQuickItem* scroller = nullptr;
};

} // namespace

TEST_F(SettingsWindowTest, AFixedPanelAsTallAsItsRows) {
    open();
    EXPECT_EQ(window->objectName(), "settings");
    EXPECT_EQ(window->title(), "设置");
    EXPECT_EQ(window->width(), 460);
    // Equal minimum, actual and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_EQ(window->maximumSize(), window->size());
    // Fifteen rows of 38 points with the titles, insets and spacings, all in the window.
    EXPECT_EQ(window->height(), std::ceil(scroller->property("contentHeight").toDouble()));
    // Every row is 38 points high and spans its card less the insets.
    QList<QQuickItem*> titles;
    for (const char* name : {"startupModePicker", "floatingSwitch", "lyricsSwitch", "viewShortcutsButton"}) {
        QQuickItem* control = named(window, name);
        ASSERT_NE(control, nullptr) << name;
        // For switches and buttons the row is two levels up. A picker has one more item in
        // between, recognised by a height other than 38, so the next step climbs once more.
        QQuickItem* row = control->parentItem()->parentItem();
        if (row->height() != 38) {
            row = row->parentItem(); // pickers sit in their slot
        }
        EXPECT_EQ(row->height(), 38) << name;
        EXPECT_EQ(row->width(), 420) << name;
        // The control ends 14 points before the row's right edge.
        const QPointF end = control->mapToItem(row, QPointF(control->width(), 0));
        // The control may sit several levels deep, so its right edge is mapped into the row: it
        // should land at 406.
        EXPECT_NEAR(end.x(), 420 - 14, 0.5) << name;
    }
    keepShot(drawnFrame(window), QStringLiteral("settings-top.png"));
    scroller->setProperty("contentY", scroller->property("contentHeight").toDouble() - scroller->height());
    keepShot(drawnFrame(window), QStringLiteral("settings-bottom.png"));
}

TEST_F(SettingsWindowTest, ClickedRowsAreStoredAndARestartShowsThem) {
    open();
    PlayerController& c = *player.controller;
    // The clicks below each pick a value other than the default, so the checks after the restart
    // cannot pass on defaults alone.
    click(option("startupModePicker", "resume"));
    EXPECT_EQ(c.settings()->startupMode(), StartupMode::resume);
    click(option("closeActionPicker", "minimize"));
    EXPECT_EQ(c.settings()->closeAction(), WindowCloseAction::minimize);
    click(option("seekStepPicker", "30"));
    EXPECT_EQ(c.settings()->seekStepSeconds(), 30);
    click(named(window, "loopSeamSwitch"));
    EXPECT_FALSE(c.loop()->loopSeamAlign());
    // Must come before the click on the online covers switch, which locks this one once it turns
    // them off.
    click(named(window, "iTunesCoversSwitch"));
    EXPECT_TRUE(c.covers()->iTunesCoversEnabled());
    click(named(window, "lyricsSwitch"));
    EXPECT_TRUE(c.lyricsControl()->lyricsEnabled());
    click(named(window, "onlineCoversSwitch"));
    EXPECT_FALSE(c.covers()->onlineCoversEnabled());
    // The theme from the pop-up menu.
    click(named(window, "themePicker"));
    QQuickItem* varel = nullptr;
    // The menu's entries appear some time after the click, so the search is repeated until the
    // entry is visible, has a height and belongs to this window.
    ASSERT_TRUE(waitFor([&] {
        varel = findUnder(window->contentItem(), [](QQuickItem* item) {
            return item->inherits("QQuickItemDelegate") && item->property("text").toString() == "瓦蕊" &&
                   item->isVisible() && item->height() > 0;
        });
        return varel != nullptr && varel->window() == window;
    }));
    // The click waits until the entry is fully opaque, so it does not land in the middle of a
    // fade.
    ASSERT_TRUE(waitFor([&] { return varel->opacity() == 1; }));
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(varel));
    EXPECT_EQ(c.theme()->theme(), AppTheme::varel);
    keepShot(drawnFrame(window), QStringLiteral("settings-changed.png"));

    const QJsonObject stored = player.stored();
    EXPECT_EQ(stored.value("startupMode").toString(), "resume");
    EXPECT_EQ(stored.value("windowCloseAction").toString(), "minimize");
    EXPECT_EQ(stored.value("seekStepSeconds").toDouble(), 30);
    // Where false is expected the fallback is true, so a missing key fails instead of passing as
    // false.
    EXPECT_EQ(stored.value("loopSeamAlign").toBool(true), false);
    EXPECT_EQ(stored.value("onlineCoversITunes").toBool(), true);
    EXPECT_EQ(stored.value("lyricsAutoSearch").toBool(), true);
    EXPECT_EQ(stored.value("onlineCovers").toBool(true), false);
    EXPECT_EQ(stored.value("theme").toString(), "varel");

    // The window goes before the restart because its QML was given a pointer to the first run's
    // controller. For the same reason `c` is not used below this point.
    close();
    player.start();
    open();
    EXPECT_EQ(selection("startupModePicker"), "resume");
    EXPECT_EQ(selection("closeActionPicker"), "minimize");
    EXPECT_EQ(selection("seekStepPicker"), "30");
    EXPECT_FALSE(isOn("loopSeamSwitch"));
    EXPECT_TRUE(isOn("iTunesCoversSwitch"));
    EXPECT_TRUE(isOn("lyricsSwitch"));
    EXPECT_FALSE(isOn("onlineCoversSwitch"));
    EXPECT_EQ(named(window, "themePicker")->property("displayText").toString(), "瓦蕊");
    EXPECT_FALSE(isOn("floatingSwitch")) << "floating is never kept";
}

TEST_F(SettingsWindowTest, TheITunesSwitchIsLockedWhileOnlineCoversAreOff) {
    open();
    PlayerController& c = *player.controller;
    // Turned on first, so that both the click and the emitted request further down would visibly
    // change it if they got through.
    toggled("iTunesCoversSwitch", true);
    EXPECT_TRUE(c.covers()->iTunesCoversEnabled());
    toggled("onlineCoversSwitch", false);
    EXPECT_FALSE(c.covers()->onlineCoversEnabled());
    QQuickItem* itunes = named(window, "iTunesCoversSwitch");
    EXPECT_FALSE(itunes->isEnabled());
    EXPECT_TRUE(isOn("iTunesCoversSwitch")) << "it keeps showing its stored value";
    // The disabled switch must ignore a real click; the emitted signal below goes past that and
    // tests the refusal behind the switch.
    click(itunes);
    EXPECT_TRUE(c.covers()->iTunesCoversEnabled());
    toggled("iTunesCoversSwitch", false);
    EXPECT_TRUE(c.covers()->iTunesCoversEnabled()) << "the row refuses a change while online covers are off";
    EXPECT_FALSE(c.hud()->message().has_value()) << "the cover switches are quiet";
    EXPECT_EQ(player.stored().value("onlineCovers").toBool(true), false);
    EXPECT_EQ(player.stored().value("onlineCoversITunes").toBool(), true);
}

TEST_F(SettingsWindowTest, TheLyricsSwitchIsQuietAndStored) {
    open();
    PlayerController& c = *player.controller;
    click(named(window, "lyricsSwitch"));
    EXPECT_TRUE(c.lyricsControl()->lyricsEnabled());
    EXPECT_TRUE(isOn("lyricsSwitch"));
    EXPECT_FALSE(c.hud()->message().has_value());
    EXPECT_EQ(player.stored().value("lyricsAutoSearch").toBool(), true);
}

TEST_F(SettingsWindowTest, PickersOfferThePreferenceChoicesAndShowControllerChanges) {
    open();
    PlayerController& c = *player.controller;
    // The comparison covers the order as well as the values, since optionValues keeps the order of
    // the list.
    EXPECT_EQ(optionValues("startupModePicker"), (QStringList{"fresh", "resume"}));
    EXPECT_EQ(optionValues("closeActionPicker"), (QStringList{"minimize", "quit"}));
    EXPECT_EQ(optionValues("seekStepPicker"), (QStringList{"5", "10", "15", "30"}));
    EXPECT_EQ(selection("startupModePicker"), "fresh");
    EXPECT_EQ(selection("closeActionPicker"), "quit");
    EXPECT_EQ(selection("seekStepPicker"), "15");
    // Controller changes made elsewhere reach the rows.
    c.settings()->setSeekStepSeconds(30);
    // Nothing waits between the setter and this check, so the row has to follow the controller
    // within the call itself.
    EXPECT_EQ(selection("seekStepPicker"), "30");
    c.settings()->setStartupMode(StartupMode::resume);
    EXPECT_EQ(selection("startupModePicker"), "resume");
    c.settings()->setCloseAction(WindowCloseAction::minimize);
    EXPECT_EQ(selection("closeActionPicker"), "minimize");
}

TEST_F(SettingsWindowTest, TheSeekStepRowSetsOnlyTheStepsItOffers) {
    open();
    PlayerController& c = *player.controller;
    // "ten" is no number at all, a case that can arise only because the picker delivers text.
    for (const char* seconds : {"0", "7", "-5", "60", "ten"}) {
        selected("seekStepPicker", seconds);
        EXPECT_EQ(c.settings()->seekStepSeconds(), 15) << seconds;
    }
    // A refused step must not write the preference either, not even the unchanged 15.
    EXPECT_FALSE(player.stored().contains("seekStepSeconds"));
    // An accepted value shows that the signal really reaches the controller, so the refusals above
    // were not just a lost connection.
    selected("seekStepPicker", "5");
    EXPECT_EQ(c.settings()->seekStepSeconds(), 5);
}

TEST_F(SettingsWindowTest, SwitchesOverToggleCommandsRunThemOnlyForTheOtherValue) {
    open();
    PlayerController& c = *player.controller;
    QSignalSpy floating(c.window(), &WindowControl::isFloatingChanged);
    // Both are off at the start, so a command run for these requests would switch them on and, for
    // floating, emit a signal.
    toggled("floatingSwitch", false);
    toggled("shuffleSwitch", false);
    EXPECT_EQ(floating.count(), 0);
    EXPECT_FALSE(c.queue().shuffle());
    EXPECT_FALSE(c.hud()->message().has_value());
    toggled("floatingSwitch", true);
    EXPECT_TRUE(c.window()->isFloating());
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->text, "窗口置顶");
    // Asking again for the value already set must leave the count at 1; a second toggle would make
    // it 2 and drop the window back.
    toggled("floatingSwitch", true);
    EXPECT_EQ(floating.count(), 1);
    EXPECT_TRUE(isOn("floatingSwitch"));
    toggled("shuffleSwitch", true);
    EXPECT_TRUE(c.queue().shuffle());
    toggled("shuffleSwitch", true);
    EXPECT_TRUE(c.queue().shuffle());
}

TEST_F(SettingsWindowTest, TheVersionRowNamesAMissingVersionWithAQuestionMark) {
    // The application version is shared by the whole process, so it is put back at the end for the
    // tests that follow.
    const QString kept = QCoreApplication::applicationVersion();
    auto versionTitle = [&] {
        // Looks the row up on each call because the window is replaced between the two checks. A
        // missing row gives an empty title, which fails the comparison without a crash.
        QQuickItem* row = named(window, "versionRow");
        return row ? row->property("title").toString() : QString();
    };
    // Set before the window opens, as is the second version, so the test does not rely on an open
    // row following a change.
    QCoreApplication::setApplicationVersion(QString());
    open();
    EXPECT_EQ(versionTitle(), "版本 ?");
    close();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.1"));
    open();
    EXPECT_EQ(versionTitle(), "版本 2.3.1");
    QCoreApplication::setApplicationVersion(kept);
}

TEST_F(SettingsWindowTest, WindowRowsGoThroughTheirCommands) {
    open();
    PlayerController& c = *player.controller;
    QSignalSpy above(c.window(), &WindowControl::windowAboveRequested);
    click(named(window, "floatingSwitch"));
    EXPECT_TRUE(c.window()->isFloating());
    // Stops the test unless there is exactly one signal, because the next line reads the first
    // argument of the first one.
    ASSERT_EQ(above.count(), 1);
    EXPECT_TRUE(above.front().front().toBool());
    click(option("repeatPicker", "all"));
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::all);
    click(named(window, "shuffleSwitch"));
    EXPECT_TRUE(c.queue().shuffle());
    click(named(window, "equalizerSwitch"));
    EXPECT_TRUE(c.audio()->eq().enabled);
    // Controller changes made elsewhere show in the rows.
    c.transport()->cycleRepeat();
    // The picker was set to "all" above, and the mode after it in the cycle is "one".
    EXPECT_EQ(selection("repeatPicker"), "one");
    c.transport()->toggleShuffle();
    // The click above turned shuffle on, so this toggle turns it off.
    EXPECT_FALSE(isOn("shuffleSwitch"));
}

TEST_F(SettingsWindowTest, ButtonsClearTheCachesAndOpenTheShortcutsInTheMainWindow) {
    open();
    PlayerController& c = *player.controller;
    click(named(window, "clearCacheButton"));
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->text, "已清除缓存");

    QSignalSpy front(&c, &PlayerController::mainWindowFrontRequested);
    click(named(window, "viewShortcutsButton"));
    EXPECT_TRUE(c.window()->showShortcuts());
    // A command that merely toggled the panel would close it here. The second click must still ask
    // for the main window to come to the front, hence the count of 2.
    click(named(window, "viewShortcutsButton"));
    EXPECT_TRUE(c.window()->showShortcuts()) << "an open panel stays open";
    EXPECT_EQ(front.count(), 2);
    // Only the start of the text is compared, because this test sets no application version of its
    // own.
    EXPECT_EQ(findUnder(named(window, "versionRow"),
                        [](QQuickItem* item) {
                            return item->property("text").toString().startsWith("版本 ");
                        }) != nullptr,
              true);
}

TEST_F(SettingsWindowTest, TheWhiteThemeGivesALightWindowWithDarkCards) {
    // Set before the window opens, so its rows are created under this theme.
    player.controller->theme()->setTheme(AppTheme::white);
    open();
    const QImage frame = drawnFrame(window);
    keepShot(frame, QStringLiteral("settings-white.png"));
    // The ambient background is light around the cards; a card itself wears the dark chrome.
    EXPECT_GT(qGray(frame.pixel(frame.width() - 6, frame.height() - 6)), 150);
    QQuickItem* row = named(window, "floatingSwitch")->parentItem()->parentItem();
    // Item positions are in logical points but the grabbed image is in device pixels: at a ratio
    // of 2 the point (230, 100) is pixel (460, 200).
    const QPoint inCard =
        row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint() * window->devicePixelRatio();
    // The limit lies well under the 150 asked of the background, so no single grey could satisfy
    // both checks.
    EXPECT_LT(qGray(frame.pixel(inCard)), 110);
}

TEST_F(SettingsWindowTest, TheButtonsAndTheThemePopUpWearTheDarkChromeOfTheirCards) {
    // One light and one dark theme go through the same limits, which shows that the controls keep
    // their dark look under both.
    for (const AppTheme theme : {AppTheme(AppTheme::white), AppTheme(AppTheme::midnight)}) {
        player.controller->theme()->setTheme(theme);
        const std::string themeName(theme.rawValue());
        open();
        for (const char* name : {"themePicker", "clearCacheButton", "viewShortcutsButton"}) {
            QQuickItem* control = named(window, name);
            ASSERT_NE(control, nullptr) << name;
            // Must come before the frame is grabbed, or the control's place could lie outside the
            // picture.
            reveal(control);
            const QImage frame = drawnFrame(window);
            // The point is scaled before it is rounded, so a fractional ratio does not magnify a
            // rounding error.
            const qreal ratio = window->devicePixelRatio();
            // The face beside its title: dark like the card, not a light widget.
            const QPoint face = (control->mapToScene(QPointF(4, control->height() / 2)) * ratio).toPoint();
            EXPECT_LT(qGray(frame.pixel(face)), 110) << name << " in " << themeName;
            // Its title in the card's light ink.
            auto* title = qobject_cast<QQuickItem*>(control->property("contentItem").value<QObject*>());
            ASSERT_NE(title, nullptr) << name;
            EXPECT_GT(qGray(title->property("color").value<QColor>().rgb()), 200) << name << " in " << themeName;
            // Compared as std::string to match the characters and not the pointers. One control is
            // enough for a picture, as the file name differs only by theme.
            if (std::string(name) == "clearCacheButton") {
                keepShot(frame, QStringLiteral("settings-controls-%1.png").arg(QString::fromStdString(themeName)));
            }
        }
        // Each theme gets a window of its own, so the second round does not inspect items left
        // from the first.
        close();
    }
}
