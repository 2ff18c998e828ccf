// The process's preferences, made once on first use.
#include "System/Prefs/Prefs.h"

#include "System/Prefs/SandboxPreferenceStore.h"

#include <memory>
#include <mutex>

namespace quarl {

namespace {

struct Shared {
    std::mutex mutex;
    LaunchArguments arguments;
    std::filesystem::path file = UserDefaults::standardFile();
    std::unique_ptr<UserDefaults> standard;
    std::unique_ptr<SandboxPreferenceStore> sandbox; // only in a sandboxed run
    PreferenceStore* store = nullptr;
};

Shared& shared() {
    static Shared instance;
    return instance;
}

Shared& ready() {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (!s.store) {
        s.standard = std::make_unique<UserDefaults>(s.arguments.values(), s.file);
        if (Prefs::sandboxFrom(*s.standard)) {
            s.sandbox = std::make_unique<SandboxPreferenceStore>();
            s.sandbox->takeLaunchValues(*s.standard);
            s.store = s.sandbox.get();
        } else {
            s.store = s.standard.get();
        }
    }
    return s;
}

// The flag reading of a launch value alone; stored preferences are not looked at.
bool launchSwitchOn(const UserDefaults& defaults, std::string_view key) {
    const auto& launch = defaults.launchValues();
    const auto found = launch.find(std::string(key));
    return found != launch.end() && prefvalue::isTrueText(found->second);
}

} // namespace

bool Prefs::install(LaunchArguments arguments, std::filesystem::path file) {
    Shared& s = shared();
    std::lock_guard lock(s.mutex);
    if (s.store) {
        return false;
    }
    s.arguments = std::move(arguments);
    s.file = std::move(file);
    return true;
}

const LaunchArguments& Prefs::launchArguments() {
    return ready().arguments;
}

UserDefaults& Prefs::standard() {
    return *ready().standard;
}

PreferenceStore& Prefs::store() {
    return *ready().store;
}

bool Prefs::sandboxFrom(const UserDefaults& standard) {
    // Self-test mode always runs in the sandbox: it drives every command and must never write the
    // user's own preferences.
    return standard.switchOn(prefkeys::testSandbox.name) || launchSwitchOn(standard, prefkeys::selfTest.name);
}

bool Prefs::sandbox() {
    return ready().sandbox != nullptr;
}

std::optional<std::string> Prefs::startTheme() {
    if (!sandbox()) {
        return std::nullopt;
    }
    return standard().string(prefkeys::startTheme.name);
}

} // namespace quarl
