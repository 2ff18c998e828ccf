// The entry audit's pure parts: the UI-state signature and a probe's verdict line.
#include "SelfTest/Audits/EntryProbe.h"

#include <gtest/gtest.h>

namespace quarl {
namespace {

TEST(EntryProbeSignature, StatesJoinInTheirFixedOrder) {
    EntryProbe::States none;
    EXPECT_EQ(EntryProbe::signature(none), "无");
    EntryProbe::States tabAndCard;
    tabAndCard.card = "loop";
    tabAndCard.tab = "playlist";
    EXPECT_EQ(EntryProbe::signature(tabAndCard), "tab=playlist+卡片=loop");
    EntryProbe::States all;
    all.tab = "equalizer";
    all.lifted = all.viewer = all.videoStage = all.mini = all.shortcuts = all.fullScreen = all.scrubbing =
        all.scanning = true;
    all.card = "autoEq";
    EXPECT_EQ(EntryProbe::signature(all), "tab=equalizer+翻面+观赏+卡片=autoEq+视频舞台+迷你窗+快捷键面板+全屏+拖进度+快进");
}

TEST(EntryProbeVerdict, OneStateOrNoneThenEscapeBackToThePlainWindow) {
    struct Case {
        EntryProbe probe;
        std::string before, after;
        int presses;
        std::string end, line;
    };
    const std::vector<Case> cases{
        {{"轮播 单击中间的音频卡", "翻面", {}}, "无", "翻面", 1, "无",
         "✓ 入口 · 轮播 单击中间的音频卡：进入后 翻面（应为 翻面）；Esc ×1 后 无"},
        // A substring is enough: the stage in full screen is still the stage.
        {{"单击视频卡", "视频舞台", {}}, "无", "视频舞台+全屏", 2, "无",
         "✓ 入口 · 单击视频卡：进入后 视频舞台+全屏（应为 视频舞台）；Esc ×2 后 无"},
        {{"单击旁边的卡", {}, {}}, "无", "无", 0, "无", "✓ 入口 · 单击旁边的卡：进入后 无（不进入任何状态）；Esc ×0 后 无"},
        {{"单击旁边的卡", {}, {}}, "无", "翻面", 1, "无",
         "✗ 入口 · 单击旁边的卡：进入后 翻面（不进入任何状态）；Esc ×1 后 无"},
        {{"双击", "观赏", {}}, "无", "无", 0, "无", "✗ 入口 · 双击：进入后 无（应为 观赏）；Esc ×0 后 无"},
        // Four presses that leave a state behind.
        {{"双击", "观赏", {}}, "无", "观赏", 4, "观赏", "✗ 入口 · 双击：进入后 观赏（应为 观赏）；Esc ×4 后 观赏"},
        // An unclean start fails even a matching gesture.
        {{"回车", "翻面", {}}, "全屏", "翻面+全屏", 2, "无",
         "✗ 入口 · 回车：进入后 翻面+全屏（应为 翻面）；Esc ×2 后 无；开始前就不干净：全屏"},
        {{"单击", {}, "翻面"}, "无", "翻面", 1, "无", "✓ 入口 · 单击：进入后 翻面（应为 不进入或翻面）；Esc ×1 后 无"},
        {{"单击", {}, "翻面"}, "无", "翻面+观赏", 2, "无",
         "✗ 入口 · 单击：进入后 翻面+观赏（应为 不进入或翻面）；Esc ×2 后 无"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.probe.verdictLine(c.before, c.after, c.presses, c.end), c.line);
    }
}

} // namespace
} // namespace quarl
