// The equalizer card's menu driven with real input: its "存为预设…" runs a prompt with its own
// event loop inside the menu's event handler, and the menu must live through it.
#include "UI/Equalizer/EqualizerStage.h"
#include "Player/Audio/AudioControl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

using namespace quarl;
using namespace quarl::testing;

TEST(EqualizerMenu, AnEntryThatOpensAPromptLeavesTheMenuAliveUntilItsHandlerReturns) {
    Harness h;
    PlayerController& c = h.make();
    EqualizerStage stage;
    ASSERT_TRUE(stage.show(c));
    QQuickItem* status = nullptr;
    ASSERT_TRUE(waitFor([&] { return (status = stage.item(QStringLiteral("eqStatus"))) && status->width() > 0; }));

    // A secondary click on the card, beside its status line, where no control takes it.
    bool opened = false;
    for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
        EqualizerStage::click(EqualizerStage::screenPoint(status, QPointF(status->width() + 40, status->height() / 2)), 3);
        opened = waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000);
    }
    ASSERT_TRUE(opened) << "a secondary click on the card opened no menu";
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* save = nullptr;
    for (QAction* action : menu->actions()) {
        save = action->text() == QStringLiteral("存为预设…") ? action : save;
    }
    ASSERT_NE(save, nullptr) << "no 存为预设… in the card's menu";

    // The prompt answers with a name after its loop has run a while.
    bool menuAliveInThePrompt = false;
    h.panels->textAnswers.push_back(std::string("夜里"));
    h.panels->whilePrompting = [&] {
        QTest::qWait(300);
        menuAliveInThePrompt = !menu.isNull();
    };
    const size_t presetsBefore = c.audio()->customPresets().size();
    EqualizerStage::click(menu->mapToGlobal(menu->actionGeometry(save).center()));
    ASSERT_TRUE(waitFor([&] { return h.panels->prompts.size() == 1; })) << "the entry opened no prompt";
    EXPECT_TRUE(menuAliveInThePrompt) << "the menu was deleted inside the prompt's loop while its handler ran";
    EXPECT_TRUE(waitFor([&] { return c.audio()->customPresets().size() == presetsBefore + 1; }))
        << "the named preset was not saved";
    EXPECT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed open";
}
