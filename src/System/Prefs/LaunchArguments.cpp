// Splitting the command line into launch switches, files and the rest.
#include "System/Prefs/LaunchArguments.h"

#include "System/Prefs/PrefKeys.h"

namespace quarl {

// The list is built once, on the first call, in the order of the key table, and later calls return
// the same object. Its views point at the names in the constant table, so they stay valid for the
// whole run.
const std::vector<std::string_view>& LaunchArguments::knownKeys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> list;
        for (const PrefKey* key : prefkeys::all) {
            if (key->launch == LaunchSwitch::defaults) {
                list.push_back(key->name);
            }
        }
        return list;
    }();
    return keys;
}

// A row carries one launch kind, so a key passes this test or isCommandLineKey, never both:
// "emptyMarkStyle" fails here and passes there.
bool LaunchArguments::isKnownKey(std::string_view key) {
    const PrefKey* row = prefkeys::find(key);
    return row && row->launch == LaunchSwitch::defaults;
}

bool LaunchArguments::isCommandLineKey(std::string_view key) {
    const PrefKey* row = prefkeys::find(key);
    return row && row->launch == LaunchSwitch::commandLine;
}

LaunchArguments LaunchArguments::parse(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    arguments.reserve(argc > 0 ? static_cast<size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) {
        // A null entry becomes an empty text, because building a std::string from a null pointer
        // is undefined; parsing then sets it aside as ignored.
        arguments.emplace_back(argv[i] ? argv[i] : "");
    }
    return parse(arguments);
}

LaunchArguments LaunchArguments::parse(const std::vector<std::string>& arguments) {
    LaunchArguments result;
    if (arguments.empty()) {
        return result;
    }
    result.program_ = arguments.front();
    size_t i = 1;
    for (; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        if (arg == "--") {
            ++i;
            break;
        }
        // This test must come before front(), which is undefined on an empty string.
        if (arg.empty()) {
            result.ignored_.push_back(arg);
            continue;
        }
        if (arg.front() != '-') {
            result.files_.push_back(arg);
            continue;
        }
        // Only one dash is removed, so "--theme" looks up "-theme", matches no key and is ignored;
        // a lone "-" looks up an empty name and ends the same way.
        const std::string key = arg.substr(1);
        const bool defaultsKey = isKnownKey(key);
        const bool commandLineKey = !defaultsKey && isCommandLineKey(key);
        if (!defaultsKey && !commandLineKey) {
            result.ignored_.push_back(arg);
            continue;
        }
        // A switch without a value (at the end, or right before "--") is set aside; "--" still ends
        // the switches.
        if (i + 1 >= arguments.size() || arguments[i + 1] == "--") {
            result.ignored_.push_back(arg);
            continue;
        }
        // Advancing the index consumes the value, so the loop never examines it as a switch or a
        // file. With "-theme a -theme b", the map keeps "a", and "b" is consumed without becoming
        // a file.
        const std::string& value = arguments[++i];
        auto& target = defaultsKey ? result.values_ : result.commandLine_;
        target.emplace(key, value); // the first occurrence wins
    }
    // After "--" the index already stands on the argument behind it; without one it equals the
    // size and nothing is added.
    for (; i < arguments.size(); ++i) {
        result.files_.push_back(arguments[i]);
    }
    return result;
}

std::optional<std::string> LaunchArguments::value(std::string_view key) const {
    const auto it = values_.find(std::string(key));
    if (it == values_.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::optional<std::string> LaunchArguments::commandLineValue(std::string_view key) const {
    const auto it = commandLine_.find(std::string(key));
    if (it == commandLine_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Calling qtArgv() first sets the count to 1, so the two accessors can be called in either order.
int& LaunchArguments::qtArgc() {
    qtArgv();
    return qtArgc_;
}

// The array points into this object's own program_ buffer and is rebuilt on each call, so a copied
// object gets pointers to its own text. The closing null follows the argv convention.
char** LaunchArguments::qtArgv() {
    qtArgv_.assign({program_.data(), nullptr});
    qtArgc_ = 1;
    return qtArgv_.data();
}

} // namespace quarl
