#pragma once
// The file store of the preferences: the JSON preferences file under the launch layer of this run.

#include "System/Prefs/PrefValue.h"
#include "System/Prefs/PreferenceStore.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quarl {

// The standard user defaults of the process: the launch arguments of this run, searched first and
// never written back, over the stored preferences, a JSON file in the configuration folder.
//
// The file is one JSON object from key to value: flags, numbers, texts and lists of texts as
// themselves, data as {"data": "<base64>"}. Members of other forms are kept untouched when the
// file is rewritten. A file that does not decode is moved aside before anything is written; one
// that is there but cannot be read is left alone and not written this run.
class UserDefaults final : public PreferenceStore {
public:
    // "$XDG_CONFIG_HOME/QuarlPlayer/preferences.json", else the same under "~/.config".
    static std::filesystem::path standardFile();

    // An empty file path keeps the stored layer in memory only.
    UserDefaults(std::map<std::string, std::string> launchValues, std::filesystem::path file);

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The launch value (as a text) when the key was given, else the stored value.
    std::optional<PrefValue> object(std::string_view key) const override;
    // Stores the value in the preference file, or removes the key when the value is absent.
    // A launch value of the same key keeps shadowing it for this run. Refuses (returns false)
    // non-finite numbers and texts that are not valid UTF-8; false also when the file cannot be
    // written at once (the value stays in effect for this run). With a writer given, the file's
    // bytes go to it instead, in the order of the changes.
    bool set(const std::optional<PrefValue>& value, std::string_view key) override;
    bool givenAtLaunch(std::string_view key) const override;

    // The readings of launch switches, over either layer: text reading (texts, and numbers and
    // flags turned into their text) and flag reading (absent or unreadable: false).
    std::optional<std::string> string(std::string_view key) const;
    bool switchOn(std::string_view key) const;
    // Whether `set` takes the value: finite numbers, texts and lists of valid UTF-8, flags, data.
    static bool accepts(const PrefValue& value);

    // The stored value alone, without the launch layer: the user's own preference.
    std::optional<PrefValue> storedObject(std::string_view key) const;
    // Whether the stored layer has the key at all.
    bool hasStored(std::string_view key) const;

    // Hands every later write of the file to `writer` (the application's background writer of its
    // documents), which gets the file and its whole text; an empty one writes at once again. The
    // caller keeps the writer alive until it has taken it back.
    using FileWriter = std::function<void(const std::filesystem::path& file, std::string bytes)>;
    void writeThrough(FileWriter writer);

    const std::filesystem::path& file() const { return file_; }
    const std::map<std::string, std::string>& launchValues() const { return launch_; }

private:
    void load();
    bool save();

    std::map<std::string, std::string> launch_;
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    nlohmann::json stored_ = nlohmann::json::object();
    FileWriter writer_;
    bool writable_ = true; // false when the file cannot be read or, damaged, not moved aside
};

} // namespace quarl
