// Parsing the engine's audio device list into the devices offered to the user.
#include "Player/Audio/AudioDevice.h"

#include <nlohmann/json.hpp>

#include <array>

namespace quarl {

namespace {

// The output drivers of Linux in mpv's naming, the system's sound service first.
constexpr std::array<std::string_view, 3> families{"pipewire", "pulse", "alsa"};

// The id must equal the family or continue with a slash right after it, so "pulse/x" belongs to
// "pulse" while "pulseaudio/x" does not. The size test comes first and keeps the index of the
// slash in range.
bool inFamily(std::string_view id, std::string_view family) {
    return id == family ||
           (id.size() > family.size() && id.substr(0, family.size()) == family && id[family.size()] == '/');
}

} // namespace

std::vector<AudioDevice> AudioDevice::parseList(std::string_view json) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an array
    // and so ends in the empty list.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_array()) {
        return {};
    }
    std::vector<AudioDevice> all;
    for (const auto& entry : doc) {
        if (!entry.is_object()) {
            // One entry that is not an object voids the whole list, whereas an object without a
            // text name is only skipped.
            return {};
        }
        auto name = entry.find("name");
        if (name == entry.end() || !name->is_string()) {
            continue;
        }
        std::string id = name->get<std::string>();
        std::string label = id;
        auto description = entry.find("description");
        if (description != entry.end() && description->is_string()) {
            label = description->get<std::string>();
        }
        // Runs after the description was read, so the fixed label wins over it.
        if (id == "auto") {
            label = "跟随系统";
        }
        all.push_back(AudioDevice{std::move(id), std::move(label)});
    }
    std::string_view family;
    // Drivers form the outer loop, so their order decides and not that of the devices: "alsa/x"
    // listed before "pulse/y" still selects "pulse".
    for (std::string_view candidate : families) {
        for (const auto& device : all) {
            if (inFamily(device.id, candidate)) {
                family = candidate;
                break;
            }
        }
        if (!family.empty()) {
            break;
        }
    }
    std::vector<AudioDevice> list;
    for (auto& device : all) {
        if (device.id == "auto" || (!family.empty() && inFamily(device.id, family))) {
            list.push_back(std::move(device));
        }
    }
    return list;
}

} // namespace quarl
