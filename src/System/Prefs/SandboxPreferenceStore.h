#pragma once
// The test sandbox's preferences: kept in memory, starting empty, never touching the preferences file.

#include "System/Prefs/PreferenceStore.h"

#include <map>
#include <mutex>
#include <string>

namespace quarl {

// The preferences of a sandboxed run (self-test mode): every read and write stays in memory, so the
// run never reads or changes the user's stored preferences. It refuses what the file would refuse.
class SandboxPreferenceStore : public PreferenceStore {
public:
    std::optional<PrefValue> object(std::string_view key) const override;
    bool set(const std::optional<PrefValue>& value, std::string_view key) override;

private:
    mutable std::mutex mutex_;
    std::map<std::string, PrefValue, std::less<>> memory_;
};

} // namespace quarl
