#pragma once
// The one preference interface: the preference file with its launch layer (`UserDefaults`) and the
// test sandbox in memory (`SandboxPreferenceStore`) stand behind it.

#include "PlayerCore/Foundation/Url.h"
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/PrefValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The user preferences as the player reads and writes them. A stored value is read only with the
// type it was stored with; a value given for this run on the command line is a text and is read by
// the preferences' text rules (truth rule for flags, strict decimal numbers).
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    // The value of a key as it is, whatever its type; nothing when absent.
    virtual std::optional<PrefValue> object(std::string_view key) const = 0;
    // Stores the value, or removes the key when the value is absent. Returns false when the value
    // was refused (non-finite number, text that is not UTF-8) or could not be stored.
    virtual bool set(const std::optional<PrefValue>& value, std::string_view key) = 0;
    // Whether the key's value was given on this run's command line.
    virtual bool givenAtLaunch(std::string_view key) const;

    // Reads by name: nothing when absent or of another type.
    std::optional<bool> flag(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<std::vector<std::string>> texts(std::string_view key) const;
    // A JSON document stored as data.
    std::optional<std::string> data(std::string_view key) const;
    bool contains(std::string_view key) const { return object(key).has_value(); }

    // Reads of a table key: a value of the key's type that the key takes, else the key's default
    // (false, 0 or an empty text for a key without one). Numbers are finite.
    bool flag(const PrefKey& key) const;
    double number(const PrefKey& key) const;
    std::string text(const PrefKey& key) const;
    std::optional<std::vector<std::string>> texts(const PrefKey& key) const { return texts(key.name); }
    std::optional<std::string> data(const PrefKey& key) const { return data(key.name); }

    void setFlag(std::string_view key, bool value) { set(PrefValue(value), key); }
    void setNumber(std::string_view key, double value) { set(PrefValue(value), key); }
    void setText(std::string_view key, const std::string& value) { set(PrefValue(value), key); }
    void setTexts(std::string_view key, const std::vector<std::string>& value) { set(PrefValue(value), key); }
    void setData(std::string_view key, const std::string& bytes) { set(PrefValue(PrefData{bytes}), key); }
    void remove(std::string_view key) { set(std::nullopt, key); }

    // The "recent" list: file paths and URL texts (texts that are neither are dropped).
    std::vector<Url> recent() const;
    void setRecent(const std::vector<Url>& urls);
};

} // namespace quarl
