#pragma once
// The process's preferences: the launch arguments, the user defaults and the store the player uses.

#include "System/Prefs/LaunchArguments.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/PreferenceStore.h"
#include "System/Prefs/UserDefaults.h"

#include <filesystem>
#include <optional>
#include <string>

namespace quarl {

// The process's one preference store and the standard user defaults behind it.
//
// The store is the user defaults themselves, or, when the launch switch "testSandbox" is on, an
// in-memory store that starts empty (see SandboxPreferenceStore). The entry installs the launch
// arguments first thing, before Qt is constructed; a read before that uses the preference file
// without launch values. The sandbox is decided once, on first use.
class Prefs {
public:
    Prefs() = delete;

    // Sets the launch arguments and the preference file for the process. Only the first call
    // before any use counts; returns false when the store already exists.
    static bool install(LaunchArguments arguments, std::filesystem::path file = UserDefaults::standardFile());

    static const LaunchArguments& launchArguments();
    // The standard user defaults: launch values over the stored preferences, never the sandbox.
    static UserDefaults& standard();
    // The preferences the player reads and writes: the sandbox or the standard user defaults.
    static PreferenceStore& store();

    // True when "testSandbox" reads as a true flag: a stored flag, a number that is not 0, or a
    // text that, trimmed and lower-cased, is "1", "true", "yes" or "y".
    static bool sandboxFrom(const UserDefaults& standard);
    static bool sandbox();

    // Keys read straight from the standard user defaults (launch switches unless said otherwise).
    static std::optional<std::string> startTab() { return standard().string(prefkeys::startTab.name); }
    static std::optional<std::string> applyPreset() { return standard().string(prefkeys::applyPreset.name); }
    // Honoured only in the sandbox: nothing outside it.
    static std::optional<std::string> startTheme();
    static bool startMuted() { return sandbox() && standard().switchOn(prefkeys::startMuted.name); }
    static bool startLifted() { return standard().switchOn(prefkeys::startLifted.name); }
    static std::optional<std::string> mpvLogFile() { return standard().string(prefkeys::mpvLogFile.name); }
    static std::optional<std::string> sessionPath() { return standard().string(prefkeys::sessionPath.name); }
    static std::optional<std::string> playHistoryPath() {
        return standard().string(prefkeys::playHistoryPath.name);
    }
    static std::optional<std::string> screenshotDir() {
        return standard().string(prefkeys::screenshotDir.name);
    }
    static std::optional<std::string> runtimeRoot() { return standard().string(prefkeys::runtimeRoot.name); }
    static std::optional<std::string> updateFeedURL() {
        return standard().string(prefkeys::updateFeedURL.name);
    }
    static bool openThemePicker() { return standard().switchOn(prefkeys::openThemePicker.name); }
    static std::optional<std::string> testURL() { return standard().string(prefkeys::testURL.name); }
    // The offline simulation: only in the sandbox.
    static bool simulateOffline() { return sandbox() && standard().switchOn(prefkeys::simulateOffline.name); }
    // The system's appearance name when given ("dark" in any case means dark).
    static std::optional<std::string> appleInterfaceStyle() {
        return standard().string(prefkeys::appleInterfaceStyle.name);
    }
    // "-emptyMarkStyle", read from the command line itself.
    static std::optional<std::string> emptyMarkStyle() {
        return launchArguments().commandLineValue(prefkeys::emptyMarkStyle.name);
    }
};

} // namespace quarl
