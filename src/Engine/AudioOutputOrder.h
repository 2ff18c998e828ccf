// Which audio outputs libmpv may try when it opens one.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quarl {

// libmpv tries PipeWire first. Where no PipeWire server listens (a desktop on PulseAudio or ALSA,
// a build machine with the client library but no daemon), that probe starts a client thread,
// fails to connect and tears it down again on every output it opens; that failure path of
// libpipewire 0.3 under mpv 0.35 is known to crash the process now and then. So where the server's
// socket is absent the engine names libmpv's other outputs itself, in libmpv's own order.
struct AudioOutputOrder {
    // The environment's value of a variable, if set.
    using Environment = std::function<std::optional<std::string>(const char*)>;
    // Whether a listening socket exists at this path.
    using SocketCheck = std::function<bool(const std::string&)>;

    // libmpv's outputs that it probes on its own, PipeWire left out.
    static constexpr const char* withoutPipeWire = "pulse,alsa,jack,sdl";

    // Where libpipewire would connect: PIPEWIRE_REMOTE (a name, or an absolute path) in
    // PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR; "pipewire-0" by default. Empty when no folder is set.
    static std::string pipeWireSocket(const Environment& env);

    // The "ao" option to set, or nothing to leave libmpv's own order (PipeWire is there).
    static std::optional<std::string> choose(const Environment& env, const SocketCheck& socketExists);

    // The same for this process: its environment and the file system.
    static std::optional<std::string> forThisProcess();
};

} // namespace quarl
