// The preference interface's typed reads, shared by every store.
#include "System/Prefs/PreferenceStore.h"

#include <cmath>

namespace quarl {

namespace {

// No conversion takes place: a stored number asked for as a bool gives nothing, the same as an
// absent key.
template <typename T> std::optional<T> storedAs(const std::optional<PrefValue>& value) {
    if (!value) {
        return std::nullopt;
    }
    if (const T* typed = std::get_if<T>(&*value)) {
        return *typed;
    }
    return std::nullopt;
}

} // namespace

// Answer for stores without a launch layer. It sends their flag and number reads down the strict
// typed path; UserDefaults overrides it.
bool PreferenceStore::givenAtLaunch(std::string_view) const {
    return false;
}

std::optional<bool> PreferenceStore::flag(std::string_view key) const {
    const auto value = object(key);
    // A launch value comes out of object() as a text, so the strict read would find no bool in it
    // and drop it. The text rules must be applied instead.
    if (value && givenAtLaunch(key)) {
        return prefvalue::asFlag(*value);
    }
    return storedAs<bool>(value);
}

std::optional<double> PreferenceStore::number(std::string_view key) const {
    const auto value = object(key);
    if (value && givenAtLaunch(key)) {
        return prefvalue::asNumber(*value);
    }
    return storedAs<double>(value);
}

std::optional<std::string> PreferenceStore::text(std::string_view key) const {
    return storedAs<std::string>(object(key));
}

std::optional<std::vector<std::string>> PreferenceStore::texts(std::string_view key) const {
    return storedAs<std::vector<std::string>>(object(key));
}

std::optional<std::string> PreferenceStore::data(std::string_view key) const {
    const auto value = storedAs<PrefData>(object(key));
    return value ? std::optional<std::string>(value->bytes) : std::nullopt;
}

bool PreferenceStore::flag(const PrefKey& key) const {
    // A value that is present but not taken by the key is treated like an absent one, so the
    // caller gets the default.
    if (const auto value = flag(key.name); value && key.takes(*value)) {
        return *value;
    }
    // get_if gives null when the fallback holds another type or none, which ends in false.
    const bool* fallback = std::get_if<bool>(&key.fallback);
    return fallback && *fallback;
}

double PreferenceStore::number(const PrefKey& key) const {
    // Finiteness is tested before takes, so a NaN or infinity never reaches the key's own check.
    if (const auto value = number(key.name); value && std::isfinite(*value) && key.takes(*value)) {
        return *value;
    }
    const double* fallback = std::get_if<double>(&key.fallback);
    return fallback ? *fallback : 0.0;
}

std::string PreferenceStore::text(const PrefKey& key) const {
    if (auto value = text(key.name); value && key.takes(std::string_view(*value))) {
        return std::move(*value);
    }
    const std::string_view* fallback = std::get_if<std::string_view>(&key.fallback);
    return fallback ? std::string(*fallback) : std::string();
}

// An absent list and one stored with another type both read as an empty list.
std::vector<Url> PreferenceStore::recent() const {
    return prefvalue::urlsFromTexts(texts(prefkeys::recent).value_or(std::vector<std::string>{}));
}

void PreferenceStore::setRecent(const std::vector<Url>& urls) {
    setTexts(prefkeys::recent.name, prefvalue::urlTexts(urls));
}

} // namespace quarl
