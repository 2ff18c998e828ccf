// The sandbox's in-memory preferences.
#include "System/Prefs/SandboxPreferenceStore.h"

#include "System/Prefs/UserDefaults.h"

namespace quarl {

std::optional<PrefValue> SandboxPreferenceStore::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    const auto it = memory_.find(key);
    if (it == memory_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool SandboxPreferenceStore::set(const std::optional<PrefValue>& value, std::string_view key) {
    if (value && !UserDefaults::accepts(*value)) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (!value) {
        if (const auto it = memory_.find(key); it != memory_.end()) {
            memory_.erase(it);
        }
        return true;
    }
    memory_.insert_or_assign(std::string(key), *value);
    return true;
}

} // namespace quarl
