#pragma once
// The tests' preference store: the sandbox's in-memory store that also counts writes.

#include "System/Prefs/SandboxPreferenceStore.h"

#include <map>
#include <string>

namespace quarl {

// Preferences in memory, as in a sandboxed run, with a count of the writes of every key.
class MemoryPreferenceStore final : public SandboxPreferenceStore {
public:
    bool set(const std::optional<PrefValue>& value, std::string_view key) override {
        ++writes_[std::string(key)];
        return SandboxPreferenceStore::set(value, key);
    }

    // How many times a key was written or removed.
    int writeCount(std::string_view key) const {
        auto found = writes_.find(key);
        return found == writes_.end() ? 0 : found->second;
    }

private:
    std::map<std::string, int, std::less<>> writes_;
};

} // namespace quarl
