// Which audio outputs the engine lets libmpv try: PipeWire only where its server's socket exists.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "Engine/AudioOutputOrder.h"
#include "Engine/MPVEngine.h"

using namespace quarl;

namespace {

AudioOutputOrder::Environment environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const char* name) -> std::optional<std::string> {
        const auto found = values.find(name);
        return found != values.end() ? std::optional<std::string>(found->second) : std::nullopt;
    };
}

// Sets (or clears) an environment variable for one scope and puts the old value back.
struct ScopedVariable {
    std::string name;
    std::optional<std::string> old;
    ScopedVariable(const char* variable, const std::optional<std::string>& value) : name(variable) {
        if (const char* was = std::getenv(variable)) {
            old = was;
        }
        value ? ::setenv(variable, value->c_str(), 1) : ::unsetenv(variable);
    }
    ~ScopedVariable() { old ? ::setenv(name.c_str(), old->c_str(), 1) : ::unsetenv(name.c_str()); }
};

// A Unix socket listening at `path` while it lives, as a sound server's is.
struct ListeningSocket {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    explicit ListeningSocket(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 1) == 0;
    }
    ~ListeningSocket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    bool ok = false;
};

} // namespace

TEST(AudioOutputOrder, FindsTheSocketWhereLibpipewireLooks) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string socket;
    };
    const Case cases[] = {
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, "/run/user/1000/pipewire-0"},
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"PIPEWIRE_RUNTIME_DIR", "/srv/pw"}}, "/srv/pw/pipewire-0"},
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"PIPEWIRE_REMOTE", "pipewire-1"}}, "/run/user/1000/pipewire-1"},
        {{{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"PIPEWIRE_REMOTE", "/tmp/pw.sock"}}, "/tmp/pw.sock"},
        {{{"XDG_RUNTIME_DIR", ""}, {"PIPEWIRE_REMOTE", ""}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioOutputOrder::pipeWireSocket(environment(c.env)), c.socket);
    }
}

TEST(AudioOutputOrder, LeavesOutPipeWireOnlyWhereItsServerIsAbsent) {
    const auto env = environment({{"XDG_RUNTIME_DIR", "/run/user/1000"}});
    EXPECT_EQ(AudioOutputOrder::choose(env, [](const std::string& path) { return path == "/run/user/1000/pipewire-0"; }),
              std::nullopt);
    EXPECT_EQ(AudioOutputOrder::choose(env, [](const std::string&) { return false; }),
              std::optional<std::string>("pulse,alsa,jack,sdl"));
    // No runtime folder: libpipewire cannot connect either.
    EXPECT_EQ(AudioOutputOrder::choose(environment({}), [](const std::string&) { return true; }),
              std::optional<std::string>("pulse,alsa,jack,sdl"));
}

// The real engine: libmpv's "ao" reads back the list without PipeWire while no server listens in
// the runtime folder, and libmpv's own order once one does. The names are libmpv's (an unknown one
// would make libmpv refuse the whole option and keep probing PipeWire).
TEST(AudioOutputOrder, TheEngineSetsItOnLibmpv) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const std::string folder = runtime.path().toStdString();
    ScopedVariable remote("PIPEWIRE_REMOTE", std::nullopt);
    ScopedVariable dir("PIPEWIRE_RUNTIME_DIR", folder);
    MPVEngine::Settings settings;
    settings.extraOptions = {{"vo", "null"}};
    {
        MPVEngine engine(settings);
        ASSERT_NE(engine.handle(), nullptr);
        EXPECT_EQ(engine.getString("ao"), std::optional<std::string>("pulse,alsa,jack,sdl"));
    }
    ListeningSocket server(folder + "/pipewire-0");
    ASSERT_TRUE(server.ok);
    {
        MPVEngine engine(settings);
        ASSERT_NE(engine.handle(), nullptr);
        EXPECT_EQ(engine.getString("ao").value_or(""), "");
    }
}
