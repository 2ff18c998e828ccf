#pragma once
// One audio output of the engine and the parsing of the engine's device list.

#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// One audio output of the engine: its device name ("auto", "pulse/…", "pipewire/…", "alsa/…")
// and the label shown in the output menu.
struct AudioDevice {
    std::string id;
    std::string name;

    bool operator==(const AudioDevice&) const = default;

    // The output devices offered to the user, parsed from the engine's "audio-device-list" JSON
    // text: entries with a text "name"; the label is "description" when present, "跟随系统" for
    // "auto". Kept, in order: "auto" and the devices of the system's sound service, that is the
    // first of PipeWire, PulseAudio and ALSA that lists any device (so one card is not offered
    // once per driver). Anything but an array of objects gives an empty list.
    static std::vector<AudioDevice> parseList(std::string_view json);
};

} // namespace quarl
