// The headphone-correction card in the real main window under openbox, with real input (xdotool)
// and the index read from a runtime copy written by the test (no network): leaving a brand's page,
// by its back button or by Escape, keeps the card open where it stood and the search field's keys
// in the field; a brand counts its models as its page does; a search for a model finds it before
// longer numbers, and a short result list leaves the card where it stood.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The first shown item below `from` of that name whose `property` reads `value`.
QQuickItem* shownWith(QQuickItem* from, const QString& name, const char* property, const QString& value) {
    if (from->objectName() == name && from->isVisible() && from->property(property).toString() == value) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = shownWith(child, name, property, value)) {
            return found;
        }
    }
    return nullptr;
}

// The runtime copy of the index, written before the card first opens: Sony's WH-1000XM4 measured
// twice, and two HD names that a search for "HD 600" finds.
const char* const fixtureIndex =
    "# Index\n"
    "- [Sony WH-1000XM4](./oratory1990/over-ear/Sony%20WH-1000XM4) by oratory1990\n"
    "- [Sony WH-1000XM4](./crinacle/over-ear/Sony%20WH-1000XM4) by crinacle\n"
    "- [Sony MDR-7506](./oratory1990/over-ear/Sony%20MDR-7506) by oratory1990\n"
    "- [Takstar HD 6000](./crinacle/over-ear/Takstar%20HD%206000) by crinacle\n"
    "- [Sennheiser HD 600](./oratory1990/over-ear/Sennheiser%20HD%20600) by oratory1990\n"
    "- [Sennheiser HD 650](./oratory1990/over-ear/Sennheiser%20HD%20650) by oratory1990\n"
    "- [AKG K371](./crinacle/over-ear/AKG%20K371) by crinacle\n";

struct AutoEqStage {
    MainWindowStage w{QPoint(40, 40), [](Harness& h) {
                          std::filesystem::create_directories(h.path("runtime/autoeq"));
                          std::ofstream(h.path("runtime/autoeq/INDEX.md")) << fixtureIndex;
                      }};
    QQuickItem* root = nullptr;
    QQuickItem* search = nullptr;
    QQuickItem* slot = nullptr;

    // The card open on the equalizer tab with its brand list, the search field holding the keys.
    bool open() {
        if (!w.window) {
            return false;
        }
        (new KeyMonitor(*w.player, quarl::testing::shortcuts(*w.player), w.player))->install();
        w.window->resize(1100, 760);
        xdotool({QStringLiteral("windowactivate"), QString::number(w.window->winId())});
        if (!waitFor([&] { return QGuiApplication::focusWindow() == w.window; })) {
            ADD_FAILURE() << "the window never took the focus";
            return false;
        }
        w.player->window()->selectTab(MainTab::equalizer);
        w.player->audio()->toggleAutoEqPanel();
        root = w.window->contentItem();
        search = waitShown(root, QStringLiteral("searchInput"));
        slot = waitShown(root, QStringLiteral("autoEqCardSlot"));
        if (!search || !slot || !waitFor([&] { return brandRow("Sony") != nullptr; })) {
            ADD_FAILURE() << "the card showed no brand list";
            return false;
        }
        if (!clickUntil(w.window, search, [&] { return search->hasActiveFocus(); })) {
            ADD_FAILURE() << "the search field never took the keys";
            return false;
        }
        return settled();
    }
    QQuickItem* brandRow(const char* name) const {
        return shownWith(root, QStringLiteral("autoEqBrandRow"), "name", QString::fromLatin1(name));
    }
    // The card has come to rest: its top stays put for a while (its motions are over).
    bool settled() const {
        return waitFor([&] {
            const qreal top = sceneRect(slot).top();
            QTest::qWait(Motion_settle);
            return sceneRect(slot).top() == top && slot->opacity() == 1;
        });
    }
    static constexpr int Motion_settle = 700;
    qreal top() const { return sceneRect(slot).top(); }
    std::string query() const { return w.player->audio()->autoEqQuery(); }
};

struct LeaveBrandCase {
    const char* name;
    // Leaves the brand's page.
    void (*leave)(AutoEqStage& s);
};

const LeaveBrandCase leaveBrandCases[] = {
    {"the back button",
     [](AutoEqStage& s) {
         QQuickItem* back = waitShown(s.root, QStringLiteral("autoEqBack"));
         ASSERT_NE(back, nullptr);
         ASSERT_TRUE(clickOn(s.w.window, back));
     }},
    {"Escape", [](AutoEqStage&) { xdotool({QStringLiteral("key"), QStringLiteral("Escape")}); }},
};

} // namespace

TEST(AutoEqCardWindow, LeavingABrandKeepsTheCardInPlaceAndTheKeysInTheSearchField) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    for (const LeaveBrandCase& test : leaveBrandCases) {
        SCOPED_TRACE(test.name);
        AutoEqStage s;
        ASSERT_TRUE(s.open());
        const qreal top = s.top();
        QQuickItem* sony = s.brandRow("Sony");
        ASSERT_TRUE(clickUntil(s.w.window, sony, [&] { return s.w.player->audio()->autoEqBrand().has_value(); }))
            << "a click on Sony opened no brand";
        ASSERT_TRUE(s.settled());
        EXPECT_EQ(s.top(), top) << "the card moved when the brand opened";
        keepScreen(QStringLiteral("autoeq-brand-%1.png").arg(&test - leaveBrandCases));
        test.leave(s);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(waitFor([&] { return !s.w.player->audio()->autoEqBrand().has_value(); }))
            << "the brand's page stayed";
        ASSERT_TRUE(s.settled());
        EXPECT_EQ(s.w.player->cards()->activeCardName(), QStringLiteral("autoEq")) << "the whole card closed";
        EXPECT_EQ(s.top(), top) << "the card moved when the brand list came back";
        // A second click where the back button was lands on the card, not on the scrim around it.
        if (&test == leaveBrandCases) {
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
            QTest::qWait(2 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
            EXPECT_EQ(s.w.player->cards()->activeCardName(), QStringLiteral("autoEq"))
                << "a click on the brand list closed the card";
        }
        EXPECT_TRUE(s.search->hasActiveFocus()) << "the search field lost the keys";
        // Letters and a space go into the field, not to the player's shortcuts.
        xdotool({QStringLiteral("type"), QStringLiteral("ak ")});
        EXPECT_TRUE(waitFor([&] { return s.query() == "ak "; }, 10000))
            << "the typing went elsewhere; the query is \"" << s.query() << "\"";
        keepScreen(QStringLiteral("autoeq-left-brand-%1.png").arg(&test - leaveBrandCases));
    }
}

TEST(AutoEqCardWindow, ABrandCountsAsItsPageAndASearchFindsTheModelWithoutMovingTheCard) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    AutoEqStage s;
    ASSERT_TRUE(s.open());
    const qreal top = s.top();
    QQuickItem* sony = s.brandRow("Sony");
    const int listed = sony->property("count").toInt();
    EXPECT_EQ(listed, 2) << "WH-1000XM4 measured twice is one model";
    ASSERT_TRUE(clickUntil(s.w.window, sony, [&] { return s.w.player->audio()->autoEqBrand().has_value(); }));
    QQuickItem* count = waitShown(s.root, QStringLiteral("autoEqBrandCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("%1 款").arg(listed));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !s.w.player->audio()->autoEqBrand().has_value(); }));
    ASSERT_TRUE(waitFor([&] { return s.search->hasActiveFocus(); }, 5000) ||
                clickUntil(s.w.window, s.search, [&] { return s.search->hasActiveFocus(); }));
    xdotool({QStringLiteral("type"), QStringLiteral("HD 600")});
    ASSERT_TRUE(waitFor([&] { return s.query() == "HD 600"; }));
    QQuickItem* first = nullptr;
    ASSERT_TRUE(waitFor([&] {
        QQuickItem* results = shownItem(s.root, QStringLiteral("autoEqResults"));
        return results && (first = shownItem(results, QStringLiteral("autoEqModelName"))) != nullptr;
    })) << "the search listed nothing";
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("Sennheiser HD 600"));
    ASSERT_TRUE(s.settled());
    keepScreen(QStringLiteral("autoeq-search.png"));
    EXPECT_EQ(s.top(), top) << "two results pulled the card down";
}
