#pragma once
// The test sandbox's preferences: kept in memory, starting with the run's launch switches alone, never
// touching the preferences file.

#include "System/Prefs/PreferenceStore.h"
#include "System/Prefs/UserDefaults.h"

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
    // Takes the flag, number and text keys given on this run's command line, read as `defaults`
    // reads them, so that "-key value" reaches the sandboxed run; stored values are never taken.
    void takeLaunchValues(const UserDefaults& defaults);

private:
    mutable std::mutex mutex_;
    std::map<std::string, PrefValue, std::less<>> memory_;
};

} // namespace quarl
