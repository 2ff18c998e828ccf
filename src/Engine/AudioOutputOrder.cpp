/*
 * Decides, from the environment and one socket check, whether libmpv keeps its own output order or
 * is given a list without PipeWire.
 */
#include "Engine/AudioOutputOrder.h"

#include <cstdlib>
#include <sys/stat.h>

namespace quarl {

std::string AudioOutputOrder::pipeWireSocket(const Environment& env) {
    // An empty variable counts as unset, so the defaults still apply and `remote.front()` has a
    // character to read.
    const auto nonEmpty = [&env](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = env(name);
        return value && !value->empty() ? value : std::nullopt;
    };
    const std::string remote = nonEmpty("PIPEWIRE_REMOTE").value_or("pipewire-0");
    if (remote.front() == '/') {
        return remote;
    }
    std::optional<std::string> folder = nonEmpty("PIPEWIRE_RUNTIME_DIR");
    if (!folder) {
        folder = nonEmpty("XDG_RUNTIME_DIR");
    }
    // With only XDG_RUNTIME_DIR=/run/user/1000 set, this gives "/run/user/1000/pipewire-0".
    return folder ? *folder + "/" + remote : std::string();
}

std::optional<std::string> AudioOutputOrder::choose(const Environment& env, const SocketCheck& socketExists) {
    const std::string socket = pipeWireSocket(env);
    // An unknown path counts as no server.
    if (!socket.empty() && socketExists(socket)) {
        return std::nullopt;
    }
    return std::string(withoutPipeWire);
}

std::optional<std::string> AudioOutputOrder::forThisProcess() {
    return choose(
        [](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value ? std::optional<std::string>(value) : std::nullopt;
        },
        [](const std::string& path) {
            struct stat info {};
            // A plain file left at the path does not count; it must be a socket.
            return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
        });
}

} // namespace quarl
