// FuzzUserDefaults: "preferences.json" bytes read by the preference store from a private folder,
// then every known key read in each of its forms.
#include "System/Prefs/LaunchArguments.h"
#include "System/Prefs/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One folder per process (parallel fuzzing runs several), removed when the process ends.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarl-fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    const std::filesystem::path file = folder.path / "preferences.json";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        quarl::UserDefaults defaults({}, file);
        for (std::string_view key : quarl::LaunchArguments::knownKeys()) {
            if (const auto value = defaults.storedObject(key)) {
                (void)quarl::prefvalue::asFlag(*value);
                (void)quarl::prefvalue::asNumber(*value);
                (void)quarl::prefvalue::asText(*value);
                if (const auto* texts = std::get_if<std::vector<std::string>>(&*value)) {
                    (void)quarl::prefvalue::urlsFromTexts(*texts);
                }
            }
            (void)defaults.string(key);
            (void)defaults.switchOn(key);
        }
    }
    // A damaged file is moved aside under a new name each time: clear the folder for the next input.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path)) {
        std::error_code ignored;
        std::filesystem::remove(entry.path(), ignored);
    }
    return 0;
}
