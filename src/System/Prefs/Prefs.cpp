#include "System/Prefs/Prefs.h"

#include <memory>
#include <mutex>

namespace quarl {

namespace {

struct Shared {
    std::mutex mutex;
    LaunchArguments arguments;
    std::filesystem::path file = UserDefaults::standardFile();
    std::unique_ptr<UserDefaults> standard;
    std::unique_ptr<PrefStore> store;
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
        s.store = std::make_unique<PrefStore>(*s.standard);
    }
    return s;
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

PrefStore& Prefs::store() {
    return *ready().store;
}

std::optional<std::string> Prefs::startTheme() {
    if (!sandbox()) {
        return std::nullopt;
    }
    return standard().string("startTheme");
}

} // namespace quarl
