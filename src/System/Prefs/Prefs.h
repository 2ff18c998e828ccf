#pragma once

#include "System/Prefs/LaunchArguments.h"
#include "System/Prefs/PrefStore.h"
#include "System/Prefs/PrefValue.h"
#include "PlayerCore/Foundation/Url.h"
#include "System/Prefs/UserDefaults.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The process's one preference store (see PrefStore) and the standard user defaults behind it.
//
// The entry installs the launch arguments first thing, before Qt is constructed; a read before that
// uses the preference file without launch values. The sandbox is decided once, on first use.
class Prefs {
public:
    Prefs() = delete;

    // Sets the launch arguments and the preference file for the process. Only the first call
    // before any use counts; returns false when the store already exists.
    static bool install(LaunchArguments arguments, std::filesystem::path file = UserDefaults::standardFile());

    static const LaunchArguments& launchArguments();
    // The standard user defaults: launch values over the stored preferences, never the sandbox.
    static UserDefaults& standard();
    static PrefStore& store();

    static bool sandbox() { return store().sandbox(); }
    static std::optional<PrefValue> object(std::string_view key) { return store().object(key); }
    static std::optional<std::string> string(std::string_view key) { return store().string(key); }
    static bool set(const std::optional<PrefValue>& value, std::string_view key) {
        return store().set(value, key);
    }
    static std::vector<Url> recent() { return store().recent(); }
    static void setRecent(const std::vector<Url>& urls) { store().setRecent(urls); }

    // Keys read straight from the standard user defaults (launch switches unless said otherwise).
    static std::optional<std::string> startTab() { return standard().string("startTab"); }
    static std::optional<std::string> applyPreset() { return standard().string("applyPreset"); }
    // Honoured only in the sandbox: nothing outside it.
    static std::optional<std::string> startTheme();
    static bool startMuted() { return sandbox() && standard().flag("startMuted"); }
    static bool startLifted() { return standard().flag("startLifted"); }
    static std::optional<std::string> mpvLogFile() { return standard().string("mpvLogFile"); }
    static std::optional<std::string> sessionPath() { return standard().string("sessionPath"); }
    static std::optional<std::string> playHistoryPath() { return standard().string("playHistoryPath"); }
    static std::optional<std::string> screenshotDir() { return standard().string("screenshotDir"); }
    static std::optional<std::string> runtimeRoot() { return standard().string("runtimeRoot"); }
    static std::optional<std::string> updateFeedURL() { return standard().string("updateFeedURL"); }
    static bool openThemePicker() { return standard().flag("openThemePicker"); }
    static std::optional<std::string> testURL() { return standard().string("testURL"); }
    // The offline simulation: only in the sandbox.
    static bool simulateOffline() { return sandbox() && standard().flag("simulateOffline"); }
    // The system's appearance name when given ("dark" in any case means dark).
    static std::optional<std::string> appleInterfaceStyle() {
        return standard().string("AppleInterfaceStyle");
    }
    // "-emptyMarkStyle", read from the command line itself.
    static std::optional<std::string> emptyMarkStyle() {
        return launchArguments().commandLineValue("emptyMarkStyle");
    }
};

} // namespace quarl
