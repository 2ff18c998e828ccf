// Runtime: the folder where the player keeps what its online and speech-to-text features install,
// download or make, and the per-media key that names the files made for one media file.
#include "Online/Runtime/Runtime.h"

#include "PlayerCore/Foundation/Fnv1a64.h"
#include "System/Desktop/XdgBaseFolder.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace quarl {

namespace fs = std::filesystem;

// Works out where the runtime folder lies and what is in it. root() picks the place, and dir() and
// firstModel() build on it at each call; the two model look-ups are firstModel() with fixed name
// lists. Only dir() creates a folder, so a model look-up leaves the disk as it was. key() stands
// apart: it needs no object and touches no file.
Runtime::Runtime(std::function<std::optional<std::string>()> rootSetting, std::optional<fs::path> selfTestOut)
    : rootSetting_(std::move(rootSetting)), selfTestOut_(std::move(selfTestOut)) {}

fs::path Runtime::root() const {
    if (rootSetting_) {
        // An empty setting counts as unset; as a path it would make the sub-folders relative to
        // the working directory.
        if (const std::optional<std::string> setting = rootSetting_(); setting && !setting->empty()) {
            return fs::path(*setting);
        }
    }
    if (selfTestOut_) {
        return *selfTestOut_ / "runtime";
    }
    return xdgBaseFolder("XDG_DATA_HOME", fs::path(".local") / "share") / "com.kelmo.quarlplayer" / "runtime";
}

fs::path Runtime::dir(std::string_view name) const {
    const fs::path folder = root() / fs::path(name);
    std::error_code error;
    // The error_code overload keeps a failure from throwing, and the path is returned either way.
    fs::create_directories(folder, error);
    return folder;
}

std::optional<fs::path> Runtime::firstModel(std::initializer_list<std::string_view> names) const {
    const fs::path models = root() / "models";
    for (std::string_view name : names) {
        std::error_code error;
        if (fs::exists(models / fs::path(name), error)) {
            return models / fs::path(name);
        }
    }
    return std::nullopt;
}

std::optional<fs::path> Runtime::whisperModel() const {
    return firstModel({"ggml-large-v3-turbo-q5_0.bin", "ggml-large-v3-turbo.bin", "ggml-small.bin", "ggml-base.bin"});
}

std::optional<fs::path> Runtime::vadModel() const {
    return firstModel({"ggml-silero-v6.2.0.bin", "ggml-silero-v5.1.2.bin"});
}

std::string Runtime::key(const fs::path& mediaFile) {
    char digits[9];
    // The mask keeps the low 32 bits, so the text has 8 digits and fills the 9 bytes with its
    // final NUL; a value of 0xabc is padded to 00000abc.
    std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(fnv1a64(mediaFile.string()) & 0xffffffffULL));
    return mediaFile.stem().string() + "-" + digits;
}

} // namespace quarl
