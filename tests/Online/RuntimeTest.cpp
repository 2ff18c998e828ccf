// Tests of Runtime: where the runtime folder is, its sub-folders, the model files and media keys.
#include "Online/Runtime/Runtime.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using quarl::Runtime;
using quarl::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// The order of preference is the setting, then the folder given to the constructor, then the
// per-user data folder; the checks remove one source at a time to reach the next.
TEST(Runtime, RootFromTheSettingElseTheTestFolderElseTheDataFolder) {
    TempFolder temp{"runtime"};
    // The lambda below captures this variable by reference, so resetting it later changes what the
    // same Runtime object sees.
    std::optional<std::string> setting = (temp.path() / "missing").string();
    const Runtime runtime([&] { return setting; }, temp.path() / "out");
    // The setting wins even when it names nothing yet; nothing is created.
    EXPECT_EQ(runtime.root(), temp.path() / "missing");
    EXPECT_FALSE(fs::exists(temp.path() / "missing"));
    // Read afresh on every call.
    setting.reset();
    EXPECT_EQ(runtime.root(), temp.path() / "out" / "runtime");

    // A later setenv may invalidate the pointer from getenv, so the old value is copied into a
    // string first.
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_DATA_HOME", (temp.path() / "data").c_str(), 1);
    EXPECT_EQ(Runtime().root(), temp.path() / "data" / "com.kelmo.quarlplayer" / "runtime");
    // Unset and empty are different states, so a variable that was absent is removed again; later
    // tests in this process then see the environment unchanged.
    if (old) {
        setenv("XDG_DATA_HOME", old->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(Runtime, DirCreatesItsFolderAndSwallowsFailures) {
    TempFolder temp{"runtime"};
    const Runtime runtime([&] { return std::optional((temp.path() / "root").string()); });
    // Neither folder exists yet, so this call has to create the root too. Writing the file
    // "lyrics" below depends on that.
    EXPECT_EQ(runtime.dir("autoeq"), temp.path() / "root" / "autoeq");
    EXPECT_TRUE(fs::is_directory(temp.path() / "root" / "autoeq"));
    // A file in the way: the URL comes back all the same.
    std::ofstream(temp.path() / "root" / "lyrics") << "x";
    EXPECT_EQ(runtime.dir("lyrics"), temp.path() / "root" / "lyrics");
    EXPECT_FALSE(fs::is_directory(temp.path() / "root" / "lyrics"));
}

TEST(Runtime, ModelsInTheirOrderOfPreference) {
    TempFolder temp{"runtime"};
    const Runtime runtime([&] { return std::optional(temp.path().string()); });
    EXPECT_EQ(runtime.whisperModel(), std::nullopt);
    fs::create_directories(temp.path() / "models");
    // Empty files are enough, since the lookup goes by name.
    std::ofstream(temp.path() / "models" / "ggml-base.bin");
    std::ofstream(temp.path() / "models" / "ggml-small.bin");
    // With base and small both present, small wins. Adding the turbo model then changes the answer
    // of the same object, so the folder is looked at on each call.
    EXPECT_EQ(runtime.whisperModel(), temp.path() / "models" / "ggml-small.bin");
    std::ofstream(temp.path() / "models" / "ggml-large-v3-turbo.bin");
    EXPECT_EQ(runtime.whisperModel(), temp.path() / "models" / "ggml-large-v3-turbo.bin");
    EXPECT_EQ(runtime.vadModel(), std::nullopt);
    std::ofstream(temp.path() / "models" / "ggml-silero-v5.1.2.bin");
    EXPECT_EQ(runtime.vadModel(), temp.path() / "models" / "ggml-silero-v5.1.2.bin");
}

TEST(Runtime, MediaKeys) {
    EXPECT_EQ(Runtime::key("/tmp/a.mp3"), "a-9d5f78cf");
    // Only the last extension is dropped, so the earlier dot stays. A result of 0 from rfind with
    // start 0 means "begins with".
    EXPECT_EQ(Runtime::key("/music/Live.Track.flac").rfind("Live.Track-", 0), 0u);
    EXPECT_EQ(Runtime::key("/music/noext").rfind("noext-", 0), 0u);
    // Equal file names in different folders must not share a key, or their results would overwrite
    // each other.
    EXPECT_NE(Runtime::key("/a/song.mp3"), Runtime::key("/b/song.mp3"));
    EXPECT_EQ(Runtime::key("/a/歌.mp3"), Runtime::key("/a/歌.mp3"));
    for (const char* path : {"/tmp/a.mp3", "/x/y.flac", "/音乐/晴天.m4a"}) {
        const std::string key = Runtime::key(path);
        // The last hyphen is the separator, because the name in front may contain hyphens of its
        // own.
        const std::string hex = key.substr(key.rfind('-') + 1);
        EXPECT_EQ(hex.size(), 8u) << key;
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
    }
}

} // namespace
