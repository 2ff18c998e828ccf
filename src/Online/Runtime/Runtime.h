#pragma once
// Runtime: the folder where the player keeps what its online and speech-to-text features install,
// download or make, and the per-media key that names the files made for one media file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// The runtime folder and its sub-folders ("autoeq", "subtitles", "lyrics", "models/", "whisper/").
// Nothing is cached: every call reads the setting and the file system afresh, so a changed setting
// or folder counts from the next call. Safe to call from any thread.
class Runtime {
public:
    // `rootSetting` gives the "runtimeRoot" user default (none: unset); `selfTestOut`, in self-test
    // mode, the test output folder under which the runtime folder then lives.
    explicit Runtime(std::function<std::optional<std::string>()> rootSetting = {},
                     std::optional<std::filesystem::path> selfTestOut = std::nullopt);

    // The setting's path as given, whatever it names; else "<testOut>/runtime" in self-test mode;
    // else "$XDG_DATA_HOME/com.kelmo.quarlplayer/runtime" (~/.local/share when unset). Not created.
    std::filesystem::path root() const;
    // root / name, after trying to create it with its parents; a failure shows at the first read or
    // write inside it.
    std::filesystem::path dir(std::string_view name) const;
    // The first model file present under "models/", in the fixed order of preference.
    std::optional<std::filesystem::path> whisperModel() const;
    std::optional<std::filesystem::path> vadModel() const;

    // The file name without its last extension, "-", and the low 32 bits of the FNV-1a 64 hash of
    // the full path as 8 lower-case hexadecimal digits: "/tmp/a.mp3" gives "a-9d5f78cf".
    static std::string key(const std::filesystem::path& mediaFile);

private:
    std::optional<std::filesystem::path> firstModel(std::initializer_list<std::string_view> names) const;

    std::function<std::optional<std::string>()> rootSetting_;
    std::optional<std::filesystem::path> selfTestOut_;
};

} // namespace quarl
