// FuzzLaunchArguments: command lines (arguments separated by NUL bytes) through the launch
// argument reader; Qt is only ever given the program name.
#include "System/Prefs/LaunchArguments.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"quarlplayer"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    arguments.push_back(current);
    auto launch = quarl::LaunchArguments::parse(arguments);
    if (launch.qtArgc() != 1 || launch.program() != "quarlplayer") {
        std::abort();
    }
    for (const auto& [key, value] : launch.values()) {
        if (!quarl::LaunchArguments::isKnownKey(key) || launch.value(key) != value) {
            std::abort();
        }
    }
    return 0;
}
