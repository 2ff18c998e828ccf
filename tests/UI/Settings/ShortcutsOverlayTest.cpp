// The keyboard-shortcuts panel over a real controller: shown and hidden by the controller's flag,
// its fixed texts in the Linux form, and which clicks close it.
#include "SettingsStage.h"

#include "Menus/ShortcutsPanel.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

class ShortcutsOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<QQmlApplicationEngine>();
        window = loadWindow(*engine, QUrl(QStringLiteral("qrc:/settingstest/OverlayStage.qml")), c());
        ASSERT_NE(window, nullptr) << "the panel needs an OpenGL display (run through ./test.sh)";
        overlay = named(window, "shortcutsOverlay");
        panel = named(window, "shortcutsPanel");
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override { engine.reset(); }

    PlayerController& c() { return *player.controller; }
    // Opens the panel and waits until it has come in completely.
    void openPanel() {
        if (!c().window()->showShortcuts()) {
            c().window()->toggleShortcutsHelp();
        }
        ASSERT_TRUE(waitUntil([&] { return overlay->opacity() == 1 && overlay->scale() == 1; }));
    }
    bool closesAfter(QPoint at) {
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        return !c().window()->showShortcuts();
    }

    FileBackedPlayer player;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    QQuickItem* overlay = nullptr;
    QQuickItem* panel = nullptr;
};

} // namespace

TEST_F(ShortcutsOverlayTest, ShownWhileTheFlagIsOnAndGoneAfterItsFade) {
    EXPECT_FALSE(overlay->isVisible()) << "nothing is drawn while the panel is closed";
    c().window()->toggleShortcutsHelp();
    EXPECT_TRUE(overlay->isVisible());
    openPanel();
    const QImage shot = drawnFrame(window);
    keepShot(shot, QStringLiteral("shortcuts.png"));
    // The panel sits in the middle of the window and takes its content's size.
    EXPECT_NEAR(panel->mapToScene(QPointF(panel->width() / 2, 0)).x(), window->width() / 2.0, 1);
    EXPECT_NEAR(panel->mapToScene(QPointF(0, panel->height() / 2)).y(), window->height() / 2.0, 1);
    // The window around the panel is dimmed: the backdrop is black at 0.3 over the stage.
    const QRgb dimmed = shot.pixel(4, 4);
    EXPECT_LT(qRed(dimmed), 0x30 * 0.75);

    // In a window too narrow for it the panel shows smaller, whole, inside the margins.
    window->resize(900, 600);
    ASSERT_TRUE(waitUntil([&] { return overlay->width() == 900; }));
    const QRectF inWindow = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    EXPECT_GE(inWindow.left(), 29.5);
    EXPECT_LE(inWindow.right(), 900 - 29.5);
    keepShot(drawnFrame(window), QStringLiteral("shortcuts-narrow.png"));

    // Escape, through the controller, closes it; it fades out and then draws nothing.
    EXPECT_EQ(c().escapeOnce(), std::optional<ExitState>(ExitState::shortcuts));
    EXPECT_FALSE(overlay->isEnabled()) << "a closing panel takes no more clicks";
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }));
}

TEST_F(ShortcutsOverlayTest, FiveGroupsOfFixedTextsInTheLinuxForm) {
    openPanel();
    QStringList keys;
    QList<QQuickItem*> found;
    collectNamed(panel, QStringLiteral("keys"), found);
    for (QQuickItem* item : found) {
        keys << item->property("text").toString();
    }
    // Exactly the lines made from the key table, in its order.
    QStringList table;
    for (const ShortcutsPanel::ShownGroup& group : ShortcutsPanel::shown(c().settings()->seekStepSeconds())) {
        for (const ShortcutsPanel::Row& row : group.rows) {
            table << QString::fromStdString(row.keys);
        }
    }
    ASSERT_EQ(keys, table);
    EXPECT_TRUE(keys.contains("Ctrl+1 Ctrl+2 Ctrl+3"));
    EXPECT_TRUE(keys.contains("E / L"));
    EXPECT_TRUE(keys.contains("Ctrl+Y"));
    EXPECT_EQ(keys.count("Esc"), 1);
    EXPECT_TRUE(keys.contains("Alt+= Alt+-"));
    EXPECT_TRUE(keys.contains("Alt+\\"));
    EXPECT_TRUE(keys.contains("Ctrl+Alt+K"));
    EXPECT_TRUE(keys.contains("Ctrl+O / Ctrl+Shift+O"));
    EXPECT_TRUE(keys.contains("[ ] \\"));
    for (const QString& text : keys) {
        EXPECT_FALSE(text.contains(QChar(0x2318)) || text.contains(QChar(0x2325)) ||
                     text.contains(QChar(0x21E7)))
            << text.toStdString();
    }
    // Columns side by side in table order, 26 points apart, their tops aligned.
    QQuickItem* previous = nullptr;
    for (int group = 0; group < 5; ++group) {
        QQuickItem* column = named(window, QStringLiteral("shortcutsGroup%1").arg(group));
        ASSERT_NE(column, nullptr) << group;
        if (previous) {
            EXPECT_EQ(column->y(), previous->y());
            EXPECT_EQ(column->x(), previous->x() + previous->width() + 26);
        }
        previous = column;
    }
    // The row of a key cap: the description follows the cap at 8 points.
    QQuickItem* row = named(window, QStringLiteral("shortcutsRow0_0"));
    ASSERT_NE(row, nullptr);
    QQuickItem* cap = findUnder(row, [](QQuickItem* item) { return item->objectName() == "keyCap"; });
    QQuickItem* description =
        findUnder(row, [](QQuickItem* item) { return item->objectName() == "description"; });
    EXPECT_EQ(description->x(), cap->x() + cap->width() + 8);
    EXPECT_EQ(description->property("text").toString(), "播放 / 暂停");
}

TEST_F(ShortcutsOverlayTest, ClicksOnTextsStayButEmptyPlacesAndTheCrossClose) {
    openPanel();
    // A key cap and a description take the click.
    QQuickItem* row = named(window, QStringLiteral("shortcutsRow3_5"));
    ASSERT_NE(row, nullptr);
    QQuickItem* cap = findUnder(row, [](QQuickItem* item) { return item->objectName() == "keyCap"; });
    QQuickItem* description =
        findUnder(row, [](QQuickItem* item) { return item->objectName() == "description"; });
    EXPECT_FALSE(closesAfter(centreOf(cap)));
    EXPECT_FALSE(closesAfter(centreOf(description)));

    struct Place {
        const char* what;
        std::function<QPoint()> at;
    };
    const Place places[] = {
        {"the dimmed window", [&] { return QPoint(10, 10); }},
        {"the margin beside the panel",
         [&] { return panel->mapToScene(QPointF(-15, panel->height() / 2)).toPoint(); }},
        {"an empty corner of the panel",
         [&] { return panel->mapToScene(QPointF(panel->width() - 8, panel->height() - 8)).toPoint(); }},
        {"the close button", [&] { return centreOf(named(window, QStringLiteral("shortcutsClose"))); }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        openPanel();
        EXPECT_TRUE(closesAfter(place.at()));
    }
}
