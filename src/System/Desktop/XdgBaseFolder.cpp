// xdgBaseFolder: one of the user's base folders (cache, data) as the XDG base-directory rules name it.
#include "System/Desktop/XdgBaseFolder.h"

#include <cstdlib>

namespace quarl {

std::filesystem::path xdgBaseFolder(const char* variable, const std::filesystem::path& underHome) {
    // A relative value is ignored, as the rules ask.
    if (const char* set = std::getenv(variable); set && *set && std::filesystem::path(set).is_absolute()) {
        return set;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / underHome;
}

} // namespace quarl
