#pragma once
// The process's one set of self-test hook points.

#include "System/TestHooks/TestHookPoints.h"

namespace quarl {

// The process's one set of self-test hook points (see TestHookPoints), over Prefs' standard user
// defaults. Self-test mode is decided on first use.
class TestHooks {
public:
    TestHooks() = delete;

    static TestHookPoints& shared();

    static bool active() { return shared().active(); }
    static std::filesystem::path outDir() { return shared().outDir(); }
    static std::optional<std::filesystem::path> mediaDir() { return shared().mediaDir(); }
    static std::optional<Url> subtitleFile() { return shared().subtitleFile(); }
    static void log(std::string_view message) { shared().log(message); }
    static std::optional<std::vector<Url>> openPanel(bool folders) { return shared().openPanel(folders); }
    static std::optional<std::string> answer(std::string_view key) { return shared().answer(key); }
    static bool cancelNextPanel() { return shared().cancelNextPanel(); }
    static void setCancelNextPanel(bool cancel) { shared().setCancelNextPanel(cancel); }
    static std::optional<TestHookPoints::PanelOverride> panelOverride() { return shared().panelOverride(); }
    static void setPanelOverride(std::optional<TestHookPoints::PanelOverride> panelOverride) {
        shared().setPanelOverride(std::move(panelOverride));
    }
};

} // namespace quarl
