#pragma once

#include "System/Prefs/PrefValue.h"
#include "PlayerCore/Foundation/Url.h"
#include "System/Prefs/UserDefaults.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The preferences the player carries, over the standard user defaults, with the test sandbox:
// when the launch switch "testSandbox" is on, every read and write goes to an in-memory store that
// starts empty, so a self-test run never reads or changes the user's stored preferences.
class PrefStore {
public:
    // Decides the sandbox from the user defaults' "testSandbox".
    explicit PrefStore(UserDefaults& standard);
    PrefStore(UserDefaults& standard, bool sandbox);

    // True when "testSandbox" reads as a true flag: a stored flag, or a text that, trimmed and
    // lower-cased, is "1", "true", "yes" or "y".
    static bool sandboxFrom(const UserDefaults& standard);

    bool sandbox() const { return sandbox_; }

    std::optional<PrefValue> object(std::string_view key) const;
    // In the sandbox only a stored text is a text; outside it, numbers and flags read as their text.
    std::optional<std::string> string(std::string_view key) const;
    // Stores the value, or removes the key when it is absent. Returns false when the value was
    // refused (non-finite number, text that is not UTF-8) or could not be stored.
    bool set(const std::optional<PrefValue>& value, std::string_view key);

    // Typed reads with the reader's default for an absent key or a value of another kind.
    bool flag(std::string_view key, bool fallback) const;
    double number(std::string_view key, double fallback) const;

    // "recent": file URLs stored as their paths, other URLs as their text. Reading turns a text
    // that begins with "/" into a file URL and parses any other; texts that are no URL are dropped.
    std::vector<Url> recent() const;
    void setRecent(const std::vector<Url>& urls);

    // The carried preferences with their defaults.
    // "theme": the stored raw theme name, "system" when absent; a name that is no theme is the
    // caller's to map to the first theme.
    std::string theme() const;
    // "themeOrder": the stored list for the theme order to resolve; nothing when absent.
    std::optional<std::vector<std::string>> themeOrder() const;
    bool lyricsAutoSearch() const { return flag("lyricsAutoSearch", false); }
    bool onlineCovers() const { return flag("onlineCovers", true); }
    bool onlineCoversITunes() const { return flag("onlineCoversITunes", false); }
    // "resume" or "fresh" (every other text).
    std::string startupMode() const;
    // "minimize" or "quit" (every other text).
    std::string windowCloseAction() const;
    // 5, 10, 15 or 30; any other value reads as 15.
    double seekStepSeconds() const;
    bool loopSeamAlign() const { return flag("loopSeamAlign", true); }
    bool autoEqEnabled() const { return flag("autoEqEnabled", false); }
    double autoEqStrength() const { return number("autoEqStrength", 1.0); }
    // The JSON documents of the headphone correction; nothing when absent or not data.
    std::optional<std::string> autoEqEntry() const { return data("autoEqEntry"); }
    std::optional<std::string> autoEqCurve() const { return data("autoEqCurve"); }
    std::optional<std::string> autoEqRecent() const { return data("autoEqRecent"); }
    bool adopted21x9() const { return flag("adopted21x9", false); }

    std::optional<std::string> data(std::string_view key) const;

private:
    UserDefaults& standard_;
    bool sandbox_;
    mutable std::mutex mutex_;
    std::map<std::string, PrefValue, std::less<>> memory_;
};

} // namespace quarl
