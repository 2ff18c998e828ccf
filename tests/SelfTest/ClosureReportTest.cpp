// The exit-table audit's pure parts: which states "exitOnly" selects, and the table it writes.
#include "SelfTest/Audits/ClosureReport.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

namespace quarl {
namespace {

// The expected lists follow the order of exitStateTable, because the loop walks the table and asks
// about each state. That is why "mini,coverViewer" comes back with coverViewer first.
TEST(ClosureSelection, PicksStatesByRawValue) {
    struct Case {
        const char* text;
        // The raw values that run, in declaration order; none: every state.
        std::optional<std::vector<std::string>> run;
    };
    // Text without any name, empty or commas alone, means no restriction. Text whose names are all
    // unknown is a restriction that nothing meets, so an empty list and nullopt are different
    // expectations.
    const std::vector<Case> cases{
        {"", std::nullopt},
        {",,", std::nullopt},
        {"mini,coverViewer", std::vector<std::string>{"coverViewer", "mini"}},
        {"mini, coverViewer", std::vector<std::string>{"coverViewer", "mini"}},
        {"mini  scanning", std::vector<std::string>{"scanning", "mini"}},
        // Names match exactly; unknown names select nothing.
        {"Mini,nothing", std::vector<std::string>{}},
    };
    for (const Case& c : cases) {
        const auto chosen = closure::selection(c.text);
        std::vector<std::string> run;
        for (const ExitStateInfo& state : exitStateTable) {
            if (closure::selected(chosen, state.rawValue)) {
                run.emplace_back(state.rawValue);
            }
        }
        // Each state is added at most once, so equal sizes prove that all of them ran.
        if (!c.run) {
            EXPECT_EQ(run.size(), exitStateTable.size()) << "\"" << c.text << "\"";
        } else {
            EXPECT_EQ(run, *c.run) << "\"" << c.text << "\"";
        }
    }
}

TEST(ClosureReport, OneLinePerRowThenTheFixedLines) {
    const std::vector<ClosureRow> rows{
        {ExitState::shortcuts, true, "打开快捷键面板 → Esc"},
        {ExitState::mini, false, "a|b"},
    };
    const QDateTime at(QDate(2026, 12, 14), QTime(17, 43, 0), QTimeZone::utc());
    // The time goes in as 01:43 on 15 December at +08:00 and must come out as 17:43 on the 14th in
    // UTC.
    const std::string text = closure::report(rows, closure::utcStamp(at.toTimeZone(QTimeZone(8 * 3600))));

    // Searching backwards from position 0 can match only there, so this tests the opening of the
    // report.
    EXPECT_EQ(text.rfind("# 有进就有出：状态 → 进入方式 → 退出方式\n\n由自测程序按 ExitState 生成（2026-12-14 17:43:00 +0000）", 0), 0u)
        << text;
    const std::string shortcutsLine = "| " + std::string(name(ExitState::shortcuts)) + " | " +
                                      std::string(enter(ExitState::shortcuts)) + " | " +
                                      std::string(exits(ExitState::shortcuts)) + " | ✓ 打开快捷键面板 → Esc |\n";
    // The bar inside the note must be escaped, or Markdown would read it as the start of another
    // column.
    const std::string miniLine = "| " + std::string(name(ExitState::mini)) + " | " + std::string(enter(ExitState::mini)) +
                                 " | " + std::string(exits(ExitState::mini)) + " | ✗ a\\|b |\n";
    const auto header = text.find("| 状态 | 进入方式 | 退出方式（看得见的 / 键盘） | 自测 |\n|---|---|---|---|\n");
    const auto first = text.find(shortcutsLine);
    const auto second = text.find(miniLine);
    const auto fixedLine = text.find("| 对话框（打开网址、跳转到、存为预设…） |");
    // These stop the test first because npos is the largest value: a missing later line would pass
    // the order checks below.
    ASSERT_NE(header, std::string::npos) << text;
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(fixedLine, std::string::npos) << text;
    EXPECT_LT(header, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, fixedLine);
    EXPECT_NE(text.find("| 右键菜单、主题小面板、均衡器存预设小面板 | 右键；点按钮 | 点外面；Esc | 系统自带 |\n"),
              std::string::npos);
}

} // namespace
} // namespace quarl
