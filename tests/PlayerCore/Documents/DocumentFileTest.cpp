// Tests of DocumentFile: temporaries left by interrupted writes.
#include "PlayerCore/Documents/DocumentFile.h"

#include "Support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <unistd.h>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

} // namespace

TEST(DocumentFile, WriteRemovesTemporariesOfInterruptedWrites) {
    TempFolder folder;
    const auto path = folder / "session.json";
    writeFile(path, "{}");
    // What killed writes leave: "." + name + "." + six letters or digits.
    for (int i = 0; i < 12; ++i) {
        writeFile(folder / (".session.json.Ab" + std::to_string(1000 + i)), "{\"volume\":");
    }
    // Other files, even ones that look alike, stay.
    const std::set<std::string> others = {".session.json.tmp",    ".session.json.abcdefg",
                                          ".playlists.json.abc123", "session.json.abc123",
                                          "session.json.bak",      ".session.json.Folder"};
    for (const auto& name : others) {
        if (name == ".session.json.Folder") {
            std::filesystem::create_directory(folder / name);
        } else {
            writeFile(folder / name, "keep");
        }
    }
    ASSERT_EQ(DocumentFile::write(path, R"({"volume":1})"), WriteError::none);
    std::set<std::string> expected = others;
    expected.insert("session.json");
    EXPECT_EQ(namesIn(folder.path()), expected);
    EXPECT_EQ(readFile(path), R"({"volume":1})");
    EXPECT_EQ(readFile(folder / "session.json.bak"), "keep");
}

TEST(DocumentFile, TemporaryBeingWrittenElsewhereIsLeftAlone) {
    TempFolder folder;
    const auto path = folder / "session.json";
    const auto busy = folder / ".session.json.Busy01";
    writeFile(busy, "{");
    // Another writer holds the lock on its temporary until its rename.
    const int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(DocumentFile::write(path, "{}"), WriteError::none);
    EXPECT_TRUE(std::filesystem::exists(busy));
    ::close(fd);
    ASSERT_EQ(DocumentFile::write(path, "{}"), WriteError::none);
    EXPECT_FALSE(std::filesystem::exists(busy));
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"session.json"});
}
