#pragma once
// EntryProbe: the entry audit's pure parts: the signature of the UI states active at one moment,
// and a probe's verdict line from the signatures before, after and once Escape has cleared.

#include <optional>
#include <string>

namespace quarl {

struct EntryProbe {
    // The UI states that one moment has on (the tab and card by their raw values, empty for none).
    struct States {
        std::string tab; // "playlist" or "equalizer"; empty on Now Playing
        bool lifted = false;
        bool viewer = false;
        std::string card; // "loop", "speedPitch", "subtitle", "autoEq"; empty for none
        bool videoStage = false;
        bool mini = false;
        bool shortcuts = false;
        bool fullScreen = false;
        bool scrubbing = false;
        bool scanning = false;
    };

    // The states joined by "+" in their fixed order ("tab=playlist+卡片=loop"), "无" for none.
    static std::string signature(const States& states);

    std::string name;
    // The state the gesture must enter (a part of the signature after it); none: no state.
    std::optional<std::string> expect;
    // A signature also accepted, as a whole.
    std::optional<std::string> alsoOK;

    // Whether the signature after the gesture is what this probe wants.
    bool entered(const std::string& after) const;
    // "✓ 入口 · <name>：进入后 <after>（应为 …）；Esc ×n 后 <end>[；开始前就不干净：<before>]":
    // passed when the start was clean, the gesture entered what it should and Escape cleared it.
    std::string verdictLine(const std::string& before, const std::string& after, int presses,
                            const std::string& end) const;
};

} // namespace quarl
