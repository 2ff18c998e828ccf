/*
 * Serves typed preference reads and writes by passing them on to the process-wide Prefs, with no
 * state of its own. A flag or number read first asks whether the key was given on the command
 * line: if so its text is converted, otherwise the value must already hold the asked type. Texts,
 * lists and data take the strict read alone. Writes wrap the value, and removal sends an absent
 * value through the same setter.
 */
#include "System/Prefs/PrefsPreferenceStore.h"

#include "System/Prefs/Prefs.h"

namespace quarl {

namespace {

// A value of this run's command line (outside the sandbox, where launch values reach Prefs).
bool fromCommandLine(const std::string& key) {
    // In a sandboxed run this is false for every key, so flag and number then use the strict typed
    // read.
    return !Prefs::sandbox() && Prefs::launchArguments().value(key).has_value();
}

template <typename T> std::optional<T> stored(const std::string& key) {
    auto value = Prefs::object(key);
    if (!value) {
        return std::nullopt;
    }
    if (const T* typed = std::get_if<T>(&*value)) {
        return *typed;
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> PrefsPreferenceStore::flag(const std::string& key) const {
    if (fromCommandLine(key)) {
        auto value = Prefs::object(key);
        // A launch text that cannot be read as a flag gives nothing; the stored value is not tried
        // after it.
        return value ? prefvalue::asFlag(*value) : std::nullopt;
    }
    return stored<bool>(key);
}

std::optional<double> PrefsPreferenceStore::number(const std::string& key) const {
    if (fromCommandLine(key)) {
        auto value = Prefs::object(key);
        return value ? prefvalue::asNumber(*value) : std::nullopt;
    }
    return stored<double>(key);
}

std::optional<std::string> PrefsPreferenceStore::text(const std::string& key) const {
    // A launch value is a text already, so it needs no conversion branch.
    return stored<std::string>(key);
}

std::optional<std::vector<std::string>> PrefsPreferenceStore::texts(const std::string& key) const {
    return stored<std::vector<std::string>>(key);
}

std::optional<std::string> PrefsPreferenceStore::data(const std::string& key) const {
    auto value = stored<PrefData>(key);
    return value ? std::optional<std::string>(value->bytes) : std::nullopt;
}

void PrefsPreferenceStore::setFlag(const std::string& key, bool value) {
    Prefs::set(PrefValue(value), key);
}

void PrefsPreferenceStore::setNumber(const std::string& key, double value) {
    Prefs::set(PrefValue(value), key);
}

void PrefsPreferenceStore::setText(const std::string& key, const std::string& value) {
    Prefs::set(PrefValue(value), key);
}

void PrefsPreferenceStore::setTexts(const std::string& key, const std::vector<std::string>& value) {
    Prefs::set(PrefValue(value), key);
}

void PrefsPreferenceStore::remove(const std::string& key) {
    Prefs::set(std::nullopt, key);
}

} // namespace quarl
