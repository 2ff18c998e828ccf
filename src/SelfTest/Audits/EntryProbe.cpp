/*
 * Reduces the active UI states to one text signature and judges a probe by comparing such
 * signatures. The caller takes them before the gesture, after it and after Escape; the verdict
 * needs the first and last to be "无" and the middle one to match the probe.
 */
#include "SelfTest/Audits/EntryProbe.h"

#include <vector>

namespace quarl {

std::string EntryProbe::signature(const States& s) {
    std::vector<std::string> parts;
    // The order of these tests fixes the order of the parts, which matters to `alsoOK` because it
    // is compared as a whole.
    if (!s.tab.empty()) {
        parts.push_back("tab=" + s.tab);
    }
    if (s.lifted) {
        parts.emplace_back("翻面");
    }
    if (s.viewer) {
        parts.emplace_back("观赏");
    }
    if (!s.card.empty()) {
        parts.push_back("卡片=" + s.card);
    }
    if (s.videoStage) {
        parts.emplace_back("视频舞台");
    }
    if (s.mini) {
        parts.emplace_back("迷你窗");
    }
    if (s.shortcuts) {
        parts.emplace_back("快捷键面板");
    }
    if (s.fullScreen) {
        parts.emplace_back("全屏");
    }
    if (s.scrubbing) {
        parts.emplace_back("拖进度");
    }
    if (s.scanning) {
        parts.emplace_back("快进");
    }
    if (parts.empty()) {
        return "无";
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i ? "+" : "") + parts[i];
    }
    return text;
}

bool EntryProbe::entered(const std::string& after) const {
    if (alsoOK && after == *alsoOK) {
        return true;
    }
    if (expect) {
        // A substring match, so further active states do not fail the probe: "翻面+全屏" satisfies an
        // expected "翻面".
        return after.find(*expect) != std::string::npos;
    }
    // Without `expect`, entering nothing is accepted even when `alsoOK` names an alternative.
    return after == "无";
}

std::string EntryProbe::verdictLine(const std::string& before, const std::string& after, int presses,
                                    const std::string& end) const {
    const bool passed = end == "无" && entered(after) && before == "无";
    std::string line = std::string(passed ? "✓" : "✗") + " 入口 · " + name + "：进入后 " + after;
    if (expect) {
        line += "（应为 " + *expect + "）";
    } else if (alsoOK) {
        line += "（应为 不进入或" + *alsoOK + "）";
    } else {
        line += "（不进入任何状态）";
    }
    line += "；Esc ×" + std::to_string(presses) + " 后 " + end;
    if (before != "无") {
        line += "；开始前就不干净：" + before;
    }
    return line;
}

} // namespace quarl
