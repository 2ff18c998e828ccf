// The QMenu renderer: entries, separators, submenus, check marks, shortcut texts and titles as
// plain text; choosing an entry runs its command on the controller.
#include "Menus/QMenuBuilder.h"
#include "Menus/MenuCatalog.h"

#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The menu's entries as lines: "—" for a separator, "▸title" for a submenu, "[x] " for a checked
// entry ("[ ] " for a checkable unchecked one, which the menus never show), "(off) " for a disabled one, and
// the shortcut after a tab.
std::vector<QString> lines(const QMenu& menu) {
    // The tests compare the whole vector, so a missing, extra or reordered entry fails as surely
    // as a wrong title.
    std::vector<QString> all;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            all.push_back(QStringLiteral("—"));
            continue;
        }
        QString line;
        // The prefixes are added in a fixed order, state first, then check mark, then submenu
        // arrow: a disabled submenu reads "(off) ▸title".
        if (!action->isEnabled()) {
            line += QStringLiteral("(off) ");
        }
        if (action->isCheckable()) {
            line += action->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        }
        if (action->menu()) {
            line += QStringLiteral("▸");
        }
        // The raw action text is kept, so an ampersand escaped for Qt shows up here as "&&".
        line += action->text();
        // As QMenu draws it: a key written after a tab in the text stands for the sequence.
        if (!action->text().contains(QLatin1Char('\t')) && !action->shortcut().isEmpty()) {
            // Added only when the text carries no tab of its own, otherwise the key would appear
            // twice in the line.
            line += QStringLiteral("\t") + action->shortcut().toString(QKeySequence::NativeText);
        }
        all.push_back(line);
    }
    return all;
}

// Matches the raw text exactly, so a title with an escaped ampersand or a key after a tab must be
// passed in that form. ADD_FAILURE does not stop the test, so a caller that goes on to use the
// submenu asserts the pointer first.
QAction* entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

} // namespace

TEST(QMenuBuilder, EmptyNodesGiveAnEmptyMenu) {
    const auto menu = QMenuBuilder::build({}, QStringLiteral("空"));
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(menu->title(), QStringLiteral("空"));
}

TEST(QMenuBuilder, TheBlankMenuRendersItsEntriesChecksAndSubmenu) {
    Harness h;
    h.window = std::make_shared<FakeWindow>();
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    // Both window states are switched on before the menu is built, because the check marks are
    // taken from the controller at build time. They give the two "[x]" rows and the leading entry
    // for leaving the mini window.
    c.window()->togglePinnedMini();
    c.window()->toggleFloating();
    const auto menu = QMenuBuilder::build(MenuCatalog::blank(c), QString());
    EXPECT_EQ(lines(*menu), (std::vector<QString>{"退出迷你窗", "—", "添加歌曲…", "添加文件夹…", "—",
                                                  "打开网址…", "▸最近打开", "—", "[x] 迷你窗", "[x] 窗口置顶",
                                                  "全屏", "—", "键盘快捷键"}));
    // The recent list holds a.mp3 because the test opened that file above.
    QAction* recent = entry(*menu, QStringLiteral("最近打开"));
    ASSERT_TRUE(recent && recent->menu());
    EXPECT_EQ(lines(*recent->menu()), (std::vector<QString>{"a.mp3", "—", "清除最近打开"}));

    // Choosing an entry runs its command.
    entry(*menu, QStringLiteral("迷你窗"))->trigger();
    // The mini window was switched on before the build, so one trigger of its entry turns it off
    // again.
    EXPECT_FALSE(c.window()->isPinnedMini());
    entry(*menu, QStringLiteral("键盘快捷键"))->trigger();
    EXPECT_TRUE(c.window()->showShortcuts());
}

TEST(QMenuBuilder, ShortcutsAreShownInTheLinuxForm) {
    Harness h;
    auto& c = h.make();
    const auto menu = QMenuBuilder::build(MenuCatalog::paramCard(c, ParamCard::speedPitch), QString());
    // No file is open and the speed is untouched, which is why the reset row is disabled and the
    // 1× rate is the checked one in the submenu.
    EXPECT_EQ(lines(*menu),
              (std::vector<QString>{"(off) 速度 100% · 音调 原调", "▸常用速度",
                                    "升高 1 半音\tAlt+=", "降低 1 半音\tAlt+-", "—",
                                    "(off) 恢复正常速度与原调\tAlt+\\", "—", "收起这张卡片（Esc）"}));
    QAction* rates = entry(*menu, QStringLiteral("常用速度"));
    ASSERT_TRUE(rates && rates->menu());
    EXPECT_EQ(lines(*rates->menu()),
              (std::vector<QString>{"0.5×", "0.75×", "[x] 正常（1×）\t\\", "1.25×", "1.5×", "1.75×", "2×"}));
    // The submenu's entries carry live commands too: the trigger reaches the transport, whose
    // speed is then read back.
    entry(*rates->menu(), QStringLiteral("1.5×"))->trigger();
    EXPECT_DOUBLE_EQ(c.transport()->speed(), 1.5);

    // The Ctrl+Alt chords of the loop commands.
    const auto loop = QMenuBuilder::build(MenuCatalog::loopMenu(c, true).children, QString());
    // Compares the key sequence itself and not its text, so the check does not depend on how the
    // chord is written out.
    EXPECT_EQ(loop->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_BracketLeft));
}

// Hand-made nodes cover states in one menu that the catalogue tests above do not combine. The
// positions of the pushes matter, since the later checks index actions() from 0 to 6.
TEST(QMenuBuilder, TitlesAreShownAsWrittenAndStatesAsTheNodesSay) {
    std::vector<MenuNode> nodes;
    int runs = 0;
    nodes.push_back(MenuNode::item("Tom & Jerry", "plus", [&runs] { ++runs; }));
    nodes.push_back(MenuNode::item(
        "关", std::nullopt, [&runs] { ++runs; }, false));
    // An unchecked node must become an action that is not checkable; otherwise lines() would print
    // "[ ] " before it.
    nodes.push_back(MenuNode::item("未选", std::nullopt, [] {}).withChecked(false)); // looks like a plain one
    nodes.push_back(MenuNode::item("选中", "plus", [] {}).withChecked(true));
    nodes.push_back(MenuNode::item("无键", std::nullopt, [] {})); // Command without a key
    nodes.push_back(MenuNode::header("A & B"));
    std::vector<MenuNode> none;
    // The final false disables the submenu, and its empty child list must still give a QMenu,
    // which is checked through actions()[6] below.
    nodes.push_back(MenuNode::submenu("空 & 子", std::nullopt, std::move(none), false));
    int asked = 0;
    // The icon source is called with a node's symbol name. It returns a filled pixmap because an
    // icon made from a null pixmap would itself be null, and the isNull() checks below could not
    // tell it from no icon.
    const auto menu = QMenuBuilder::build(nodes, QString(), [&asked](const QString& name) {
        ++asked;
        EXPECT_EQ(name, QStringLiteral("plus"));
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        return QIcon(picture);
    });
    // Qt reads a single "&" in an action's text as a mnemonic marker, so titles are expected with
    // it doubled, in plain entries, headers and submenus alike.
    EXPECT_EQ(lines(*menu), (std::vector<QString>{"Tom && Jerry", "(off) 关", "未选", "[x] 选中", "无键",
                                                  "(off) A && B", "(off) ▸空 && 子"}));
    // The two are "Tom & Jerry" and the checked "选中": the checked node's symbol is still asked
    // for, though its action ends up without an icon.
    EXPECT_EQ(asked, 2) << "only nodes with a symbol ask for an icon";
    EXPECT_FALSE(menu->actions()[0]->icon().isNull());
    EXPECT_TRUE(menu->actions()[3]->icon().isNull()) << "the check mark stands where the icon would";
    EXPECT_TRUE(menu->actions()[4]->shortcut().isEmpty());
    // Headers are marked with a dynamic property, which tells them from ordinary disabled entries.
    EXPECT_TRUE(menu->actions()[5]->property("menuHeader").toBool());
    EXPECT_TRUE(menu->actions()[6]->menu()->actions().isEmpty());

    menu->actions()[0]->trigger();
    EXPECT_EQ(runs, 1);
    menu->actions()[1]->trigger(); // a disabled action does not fire
    EXPECT_EQ(runs, 1);
}

// The menu outlives the controller its commands were built on, so each command has to cope with
// the controller being gone when it is triggered.
TEST(QMenuBuilder, ACommandLeftOpenAfterTheControllerIsGoneDoesNothing) {
    Harness h;
    h.make();
    const auto menu = QMenuBuilder::build(MenuCatalog::blank(*h.controller), QString());
    h.controller.reset();
    entry(*menu, QStringLiteral("键盘快捷键"))->trigger();
    entry(*menu, QStringLiteral("迷你窗"))->trigger();
    // There is no state left to inspect; the test passes by getting through both triggers without
    // a crash.
    SUCCEED();
}
