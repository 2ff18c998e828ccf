// The sandbox's in-memory preferences.
#include "System/Prefs/SandboxPreferenceStore.h"

#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/UserDefaults.h"

namespace quarl {

std::optional<PrefValue> SandboxPreferenceStore::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // The map's std::less<> comparator lets find take the string_view without building a string
    // first.
    const auto it = memory_.find(key);
    if (it == memory_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool SandboxPreferenceStore::set(const std::optional<PrefValue>& value, std::string_view key) {
    // Uses the file store's own test, so a value with no JSON form, such as infinity, is refused
    // here too.
    if (value && !UserDefaults::accepts(*value)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!value) {
        if (const auto it = memory_.find(key); it != memory_.end()) {
            memory_.erase(it);
        }
        // Removing a key that is absent also counts as success.
        return true;
    }
    memory_.insert_or_assign(std::string(key), *value);
    return true;
}

void SandboxPreferenceStore::takeLaunchValues(const UserDefaults& defaults) {
    for (const PrefKey* key : prefkeys::all) {
        if (key->launch != LaunchSwitch::defaults || !defaults.givenAtLaunch(key->name)) {
            continue;
        }
        // Launch texts are converted to the key's type before they are kept, because this store
        // does not override givenAtLaunch and its later reads are strict. A text the key does not
        // take is stored as the key's default.
        switch (key->type) {
        case PrefType::flag:
            set(PrefValue(defaults.flag(*key)), key->name);
            break;
        case PrefType::number:
            set(PrefValue(defaults.number(*key)), key->name);
            break;
        case PrefType::text:
            set(PrefValue(defaults.text(*key)), key->name);
            break;
        case PrefType::texts:
        case PrefType::data:
            break;
        }
    }
}

} // namespace quarl
