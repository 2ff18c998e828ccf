// Tests of TagWriter: dispatch with the payload check, whole-file reading and safe replacement.
#include "PlayerCore/Tags/TagWriter.h"

#include "PlayerCore/Tags/ID3Writer.h"
#include "Support/DocumentTestSupport.h"
#include "Support/ScratchDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quarl;
using namespace quarl::documenttest;
using namespace std::string_literals;
namespace fs = std::filesystem;
using test::namesIn;

namespace {

const std::string mp3 = "\xFF\xFB\x90\x00 audio"s;
const std::string flac = "fLaC\x80\0\0\x22"s + std::string(34, '\x11') + "\xFF\xF8 audio"s;

TagEdit titled(const std::string& title) {
    TagEdit edit;
    edit.title = title;
    return edit;
}

std::chrono::system_clock::time_point someSecond() {
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(TagWriter, DispatchesByExtensionInAnyLetterCase) {
    EXPECT_EQ(TagWriter::supportedExtensions(), (std::set<std::string>{"mp3", "flac"}));
    for (const char* ext : {"mp3", "MP3"}) {
        const auto out = TagWriter::rewrite(mp3, ext, titled("T"));
        ASSERT_TRUE(out) << ext;
        EXPECT_TRUE(out->starts_with("ID3"));
    }
    for (const char* ext : {"flac", "Flac"}) {
        const auto out = TagWriter::rewrite(flac, ext, titled("T"));
        ASSERT_TRUE(out) << ext;
        EXPECT_EQ(out->substr(0, 4), "fLaC");
    }
    for (const char* ext : {"ogg", "OGG", ""}) {
        const auto out = TagWriter::rewrite(mp3, ext, titled("T"));
        ASSERT_FALSE(out);
        EXPECT_EQ(out.error(), TagWriteError::unsupported(ext));
    }
    EXPECT_EQ(TagWriter::rewrite(mp3, "OGG", TagEdit()).error().description(),
              "这种格式暂不支持改标签（OGG）");
    // The writer's own refusal comes through unchanged.
    EXPECT_EQ(TagWriter::rewrite("ID3\x02\0\0\0\0\0\0"s, "mp3", TagEdit()).error(),
              TagWriteError::unsafeTag("ID3v2.2"));
}

// The payload check: a result whose audio part differs, even by its length, is refused. A
// second tag directly behind the first is payload, so an edit never reaches into it.
TEST(TagWriter, AudioPartMustComeThroughUnchanged) {
    const std::string first = "ID3\x03\0\0\0\0\0\x0b"s + "TPE1\0\0\0\x01\0\0\0"s;
    const std::string second = "ID3\x03\0\0\0\0\0\x0b"s + "TIT2\0\0\0\x01\0\0\0"s;
    const auto out = TagWriter::rewrite(first + second + mp3, "mp3", titled("New"));
    ASSERT_TRUE(out);
    EXPECT_EQ(*ID3Writer::payload(*out), second + mp3);
    EXPECT_EQ(TagWriteError::verifyFailed().description(), "写完核对发现音频数据不一致，已放弃，原文件没动");
}

TEST(TagWriter, ReadFileTakesRegularFilesWhole) {
    TempFolder folder;
    writeFile(folder / "a.mp3", mp3);
    auto read = TagWriter::readFile(folder / "a.mp3");
    ASSERT_TRUE(std::holds_alternative<FileSnapshot>(read));
    EXPECT_EQ(std::get<FileSnapshot>(read).bytes, mp3);
    EXPECT_EQ(std::get<FileSnapshot>(read).stamp.size, mp3.size());
    EXPECT_EQ(std::get<TagFileError>(TagWriter::readFile(folder / "missing.mp3")).step,
              TagFileError::Step::read);
    EXPECT_EQ(std::get<TagFileError>(TagWriter::readFile(folder.path())).step, TagFileError::Step::read);
    EXPECT_TRUE(std::holds_alternative<TagFileError>(TagWriter::readFile(folder / "a.mp3", 3)));
}

TEST(TagWriter, SafeReplaceBacksUpSwapsAndLeavesNoTemporary) {
    TempFolder folder;
    const fs::path media = folder / "song.mp3";
    writeFile(media, mp3);
    ::chmod(media.c_str(), 0640);
    const fs::path backups = folder / "deep" / "tag-backups";
    const auto now = someSecond();
    const std::string next = *TagWriter::rewrite(mp3, "mp3", titled("A"));

    std::vector<fs::path> made;
    for (int i = 0; i < 3; ++i) {
        auto result = TagWriter::safeReplace(media, next + std::to_string(i), backups, now);
        ASSERT_TRUE(std::holds_alternative<fs::path>(result)) << std::get<TagFileError>(result).description();
        made.push_back(std::get<fs::path>(result));
    }
    // Three saves in one second: the stamp, then -2 and -3.
    EXPECT_EQ(namesIn(backups),
              (std::vector<std::string>{"20240305-070809 song.mp3", "20240305-070809-2 song.mp3",
                                        "20240305-070809-3 song.mp3"}));
    EXPECT_EQ(made[0].filename(), "20240305-070809 song.mp3");
    EXPECT_EQ(readFile(made[0]), mp3);
    EXPECT_EQ(readFile(made[1]), next + "0");
    EXPECT_EQ(readFile(media), next + "2");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"deep", "song.mp3"}));
    struct stat info {};
    ASSERT_EQ(::stat(media.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The temporary file cannot be made (its name is one the file system refuses: the hidden
// temporary adds 20 bytes to a 237-byte name, past the 255 bytes a name may have, while the
// backup's name would still fit). It is made before the backup, so no backup is left either.
TEST(TagWriter, FailedTemporaryWriteLeavesTheFileAndNoBackup) {
    TempFolder folder;
    const std::string name = std::string(233, 's') + ".mp3";
    const fs::path media = folder / name;
    writeFile(media, mp3);
    auto result = TagWriter::safeReplace(media, "new", folder / "backups", std::chrono::system_clock::now());
    ASSERT_TRUE(std::holds_alternative<TagFileError>(result));
    EXPECT_EQ(std::get<TagFileError>(result).step, TagFileError::Step::temporary);
    EXPECT_EQ(readFile(media), mp3);
    // The journal beside the backups keeps no note of the failed save.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"backups", name, "tag-save-journal"}));
    EXPECT_TRUE(namesIn(folder / "tag-save-journal").empty());
    EXPECT_TRUE(namesIn(folder / "backups").empty());
}

// A song in a folder that takes no new file: one without write permission (as an ordinary user:
// root writes anyway, so as root the save runs as "nobody", who owns the folder and the song),
// and one on a read-only disk (a tmpfs mounted read-only; only root can mount it). The save stops
// before any backup is made and says that the folder cannot be written.
TEST(TagWriter, SongInAFolderThatCannotBeWrittenGetsNoBackupAndSaysWhy) {
    constexpr uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    for (const bool readOnlyDisk : {false, true}) {
        for (const auto& [ext, bytes] : {std::pair{"mp3", mp3}, std::pair{"flac", flac}}) {
            SCOPED_TRACE(std::string(readOnlyDisk ? "read-only disk, " : "no write permission, ") + ext);
            TempFolder folder;
            const fs::path music = folder / "music";
            test::ScratchDisk disk(music, 64 * 1024);
            if (readOnlyDisk && !disk.mounted()) {
                GTEST_SKIP() << "a read-only disk needs a tmpfs, which only root can mount";
            }
            const fs::path media = music / (std::string("song.") + ext);
            writeFile(media, bytes);
            const fs::path backups = folder / "backups";
            const bool asNobody = root && !readOnlyDisk;
            if (readOnlyDisk) {
                ASSERT_TRUE(disk.setReadOnly(true));
            } else {
                if (asNobody) {
                    ASSERT_EQ(::chown(folder.path().c_str(), nobody, nobody), 0);
                    ASSERT_EQ(::chown(music.c_str(), nobody, nobody), 0);
                    ASSERT_EQ(::chown(media.c_str(), nobody, nobody), 0);
                }
                ASSERT_EQ(::chmod(music.c_str(), 0555), 0);
            }
            if (asNobody) {
                ASSERT_EQ(::setegid(nobody), 0);
                ASSERT_EQ(::seteuid(nobody), 0);
            }
            const auto edited = TagWriter::rewrite(bytes, ext, titled("New"));
            ASSERT_TRUE(edited);
            std::vector<std::variant<fs::path, TagFileError>> attempts;
            for (int attempt = 0; attempt < 2; ++attempt) {
                attempts.push_back(TagWriter::safeReplace(media, *edited, backups, std::chrono::system_clock::now()));
            }
            if (asNobody) {
                ASSERT_EQ(::seteuid(0), 0);
                ASSERT_EQ(::setegid(0), 0);
            }
            for (const auto& result : attempts) {
                ASSERT_TRUE(std::holds_alternative<TagFileError>(result));
                const TagFileError& error = std::get<TagFileError>(result);
                EXPECT_EQ(error.step, TagFileError::Step::folderReadOnly);
                EXPECT_TRUE(error.description().starts_with("文件所在的文件夹不能写入，没有改，也没有做备份（"))
                    << error.description();
            }
            EXPECT_EQ(readFile(media), bytes);
            EXPECT_EQ(namesIn(music), (std::vector<std::string>{media.filename().string()}));
            EXPECT_TRUE(namesIn(backups).empty()) << "no backup of a save that cannot happen";
            EXPECT_TRUE(namesIn(folder / "tag-save-journal").empty());
            if (readOnlyDisk) {
                disk.setReadOnly(false);
            } else {
                ::chmod(music.c_str(), 0755);
            }
        }
    }
}

// A file that changed after it was read is not replaced: the rewrite was made from old bytes.
TEST(TagWriter, FileChangedSinceItWasReadIsLeftAlone) {
    TempFolder folder;
    const fs::path media = folder / "song.mp3";
    writeFile(media, mp3);
    const auto read = std::get<FileSnapshot>(TagWriter::readFile(media));
    writeFile(media, mp3 + "more audio");
    auto result = TagWriter::safeReplace(media, "new", folder / "backups", std::chrono::system_clock::now(),
                                         read.stamp);
    ASSERT_TRUE(std::holds_alternative<TagFileError>(result));
    EXPECT_EQ(std::get<TagFileError>(result).step, TagFileError::Step::changed);
    EXPECT_EQ(readFile(media), mp3 + "more audio");
    // Found before anything was written.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"song.mp3"}));
    // The same version as read goes through.
    const auto fresh = std::get<FileSnapshot>(TagWriter::readFile(media));
    EXPECT_TRUE(std::holds_alternative<fs::path>(TagWriter::safeReplace(
        media, "new", folder / "backups", std::chrono::system_clock::now(), fresh.stamp)));
    EXPECT_EQ(readFile(media), "new");
}

TEST(TagWriter, LinkedFileIsReplacedThroughTheLink) {
    TempFolder folder;
    fs::create_directories(folder / "real");
    writeFile(folder / "real" / "song.mp3", mp3);
    fs::create_symlink(folder / "real" / "song.mp3", folder / "link.mp3");
    auto result = TagWriter::safeReplace(folder / "link.mp3", "new", folder / "backups",
                                         std::chrono::system_clock::now());
    ASSERT_TRUE(std::holds_alternative<fs::path>(result));
    EXPECT_TRUE(fs::is_symlink(folder / "link.mp3"));
    EXPECT_EQ(readFile(folder / "real" / "song.mp3"), "new");
    EXPECT_EQ(namesIn(folder / "real"), (std::vector<std::string>{"song.mp3"}));
}

TEST(TagWriter, BackupFolderThatCannotBeMadeStopsBeforeAnyChange) {
    TempFolder folder;
    const fs::path media = folder / "song.mp3";
    writeFile(media, mp3);
    writeFile(folder / "file", "x");
    auto result =
        TagWriter::safeReplace(media, "new", folder / "file" / "backups", std::chrono::system_clock::now());
    ASSERT_TRUE(std::holds_alternative<TagFileError>(result));
    EXPECT_EQ(std::get<TagFileError>(result).step, TagFileError::Step::backupFolder);
    EXPECT_EQ(readFile(media), mp3);
    EXPECT_FALSE(std::get<TagFileError>(result).description().empty());
}

} // namespace
