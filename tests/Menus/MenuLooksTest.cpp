// What the built menus show beside their entries, with Qt's Chinese texts installed as the player
// installs them: every shortcut reads as the shortcuts panel and the tooltips write it for the
// same command ("Ctrl+←", "空格"), never Qt's translated key names; and every symbol the action
// table, the menus and the views name has a bundled picture.
#include "App/QtTexts.h"
#include "Menus/ActionTable.h"
#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"

#include "MenuTestSupport.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct MenuHarness : Harness {
    MenuHarness() { window = std::make_shared<FakeWindow>(); }
};

// The shortcut column QMenu draws for an entry: the part of its text after a tab, or else its
// key sequence in the native (translated) form, when shortcuts show in the menu at all.
QString shownShortcut(const QAction& action) {
    const QString text = action.text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
        return text.mid(tab + 1).replace(QStringLiteral("&&"), QStringLiteral("&"));
    }
    return action.isShortcutVisibleInContextMenu() ? action.shortcut().toString(QKeySequence::NativeText)
                                                   : QString();
}

// Checks each entry of a built menu against the node it was built from.
void checkKeys(const QMenu& menu, const std::vector<MenuNode>& nodes, const std::string& path, int& keyed) {
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(nodes.size())) << path;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QAction& action = *actions[static_cast<qsizetype>(i)];
        const MenuNode& node = nodes[i];
        const std::string here = path + " ▸ " + node.title;
        if (node.kind == MenuNode::Kind::submenu) {
            ASSERT_NE(action.menu(), nullptr) << here;
            checkKeys(*action.menu(), node.children, here, keyed);
            continue;
        }
        if (node.kind != MenuNode::Kind::action) {
            continue;
        }
        EXPECT_EQ(QMenuBuilder::titleOf(action), QMenuBuilder::plainTitle(node.title)) << here;
        if (!node.key) {
            EXPECT_EQ(shownShortcut(action), QString()) << here;
            continue;
        }
        ++keyed;
        const std::string overlay = ActionTable::keyGlyphs(node.command);
        EXPECT_FALSE(overlay.empty()) << here << ": a key the shortcuts overlay does not show";
        EXPECT_EQ(shownShortcut(action).toStdString(), overlay) << here;
        // The sequence stays on the entry for what reads it (the self-test, the key audit).
        EXPECT_EQ(action.shortcut().toString(QKeySequence::PortableText).toStdString(),
                  shortcutText(node.key, node.mods))
            << here;
    }
}

} // namespace

TEST(MenuLooks, EveryMenuShowsTheOverlaysKeyTextUnderQtsChineseTexts) {
    // The translator is the product's: Qt itself now names the arrows in Chinese.
    ASSERT_NE(QKeySequence(Qt::Key_Left).toString(QKeySequence::NativeText), QStringLiteral("Left"))
        << "Qt's Chinese texts are not installed";
    MenuHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3"), h.file("b.mkv")}, true);
    int keyed = 0;
    for (const auto& [title, nodes] : everyMenu(c)) {
        const auto menu = QMenuBuilder::build(nodes, QString::fromStdString(title));
        checkKeys(*menu, nodes, title, keyed);
        // A refresh in place writes the same texts.
        QMenuBuilder::refresh(*menu, nodes);
        checkKeys(*menu, nodes, title, keyed);
    }
    EXPECT_GT(keyed, 40);
}

TEST(MenuLooks, AnAmpersandInTheKeyOrTitleIsShownAsWritten) {
    std::vector<MenuNode> nodes;
    nodes.push_back(MenuNode::item("Tom & Jerry", std::nullopt, [] {}).withKey(MenuKey::of("&"), MenuModifiers()));
    const auto menu = QMenuBuilder::build(nodes, QString());
    EXPECT_EQ(QMenuBuilder::titleOf(*menu->actions()[0]), QStringLiteral("Tom && Jerry"));
    EXPECT_EQ(shownShortcut(*menu->actions()[0]), QStringLiteral("&"));
}

// Symbol names in the views: quoted names on the lines that set a `symbol`.
std::set<std::string> qmlSymbols() {
    std::set<std::string> all;
    const QRegularExpression line(QStringLiteral("\\bsymbol\\s*:([^\\n;}]*)"));
    const QRegularExpression compared(QStringLiteral("[=!]==?\\s*\"[^\"]*\""));
    const QRegularExpression quoted(QStringLiteral("\"([a-z][a-z0-9]*(?:\\.[a-z0-9]+)*)\""));
    QDirIterator files(QStringLiteral(QUARL_SOURCE_DIR "/src/UI/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        for (auto lines = line.globalMatch(text); lines.hasNext();) {
            // Names compared against ("mode === \"one\"") are not symbols.
            const QString rest = lines.next().captured(1).remove(compared);
            for (auto names = quoted.globalMatch(rest); names.hasNext();) {
                all.insert(names.next().captured(1).toStdString());
            }
        }
    }
    return all;
}

void collect(const std::vector<MenuNode>& nodes, std::set<std::string>& into) {
    for (const MenuNode& node : nodes) {
        if (node.symbol && !node.symbol->empty()) {
            into.insert(*node.symbol);
        }
        collect(node.children, into);
    }
}

TEST(MenuLooks, EverySymbolNamedHasABundledIcon) {
    std::set<std::string> names;
    MenuHarness h;
    auto& c = h.make();
    for (const ActionRow& row : ActionTable::rows()) {
        if (row.symbol) {
            names.insert(*row.symbol);
        }
        if (row.look) {
            names.insert(row.look(c).second);
        }
    }
    // The menus as they are with nothing open, and again with a song and a video.
    for (const auto& menu : everyMenu(c)) {
        collect(menu.second, names);
    }
    openAndWait(c, {h.file("a.mp3"), h.file("b.mkv")}, true);
    for (const auto& menu : everyMenu(c)) {
        collect(menu.second, names);
    }
    const std::set<std::string> views = qmlSymbols();
    EXPECT_GT(views.size(), 20u);
    names.insert(views.begin(), views.end());
    names.erase("");
    for (const std::string& name : names) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(QUARL_SOURCE_DIR "/src/UI/icons/") + QString::fromStdString(name) +
                                  QStringLiteral(".svg")))
            << "no icon for the symbol \"" << name << "\"";
    }
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Installed as the player installs it on starting.
    QtTexts::install(app);
    return RUN_ALL_TESTS();
}
