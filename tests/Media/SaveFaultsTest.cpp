// Tag saves of MP3, FLAC and M4A files in a process of their own, failed with EIO, ENOSPC or
// EACCES, or killed, at every file system call of the save in turn: the file is always either
// the old one or the fully saved one, a save that did not complete never says it did, a folder
// that could not be flushed is said, the start-up clean-up leaves no temporary of a killed save
// behind, and neither does the next save.
#include "Support/ChildProcess.h"
#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace quarl;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// One run of the save driver; its first line ("saved N …", "refused N …" or "unsure N …"), empty
// when killed.
struct SaveRun {
    bool saved = false;
    bool refused = false;
    bool unsure = false;
    long calls = 0;
    std::string line;
};

// The driver with `args` and the shim armed to fail (or kill at) the `at`-th call.
SaveRun drive(std::vector<std::string> driverArgs, long at, int error, bool kill,
             const std::vector<std::string>& environment = {}) {
    std::vector<std::string> args{"env", std::string("LD_PRELOAD=") + QUARL_FAULT_SHIM};
    args.insert(args.end(), environment.begin(), environment.end());
    if (at > 0) {
        args.push_back("QUARL_FAULT_AT=" + std::to_string(at));
        args.push_back("QUARL_FAULT_ERRNO=" + std::to_string(error));
        if (kill) {
            args.push_back("QUARL_FAULT_KILL=1");
        }
    }
    args.push_back(QUARL_SAVE_DRIVER);
    args.insert(args.end(), driverArgs.begin(), driverArgs.end());
    const test::ChildResult result = test::runChild(args);
    SaveRun run;
    run.line = result.output.substr(0, result.output.find('\n'));
    std::istringstream words(run.line);
    std::string word;
    words >> word >> run.calls;
    run.saved = word == "saved";
    run.refused = word == "refused";
    run.unsure = word == "unsure";
    return run;
}

SaveRun save(const fs::path& file, const fs::path& backups, long at = 0, int error = EIO, bool kill = false) {
    return drive({file.string(), backups.string()}, at, error, kill);
}

// The clean-up the application runs at start.
void cleanAtStart(const fs::path& backups) {
    ASSERT_EQ(drive({"--clean", backups.string()}, 0, 0, false).line, "cleaned");
}

using test::namesIn;

const char* replacedButUnsure = "新标签已经写进文件，但系统没能确认它已存到磁盘上";
const char* backupUnsure = "新标签已经写进文件，但系统没能确认原文件的备份已存到磁盘上";

// The writers' temporaries in a folder.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".")) {
            found.push_back(name);
        }
    }
    return found;
}

class SaveFaults : public ::testing::TestWithParam<std::string> {};

TEST_P(SaveFaults, EveryStepFailedOrKilledLeavesTheOldOrTheSavedFile) {
    const std::string ext = GetParam();
    test::TempFolder folder;
    const fs::path original = folder / ("original." + ext);
    std::vector<std::string> args{"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5:sample_rate=8000",
                                  "-metadata", "title=Old", "-metadata", "artist=Someone"};
    if (ext == "m4a") {
        args.insert(args.end(), {"-c:a", "aac", "-b:a", "16k"});
    } else if (ext == "mp3") {
        args.insert(args.end(), {"-c:a", "libmp3lame", "-b:a", "16k", "-id3v2_version", "3"});
    }
    args.push_back(original.string());
    ASSERT_TRUE(test::makeMedia(args));
    const std::string before = readAll(original);
    fs::create_directories(folder / "music");
    const fs::path file = folder / "music" / ("song." + ext);
    const fs::path backups = folder / "backups";

    // The save without faults: what a saved file holds, and how many calls it makes.
    writeAll(file, before);
    const SaveRun clean = save(file, backups);
    ASSERT_TRUE(clean.saved) << clean.line;
    ASSERT_GT(clean.calls, 3);
    const std::string saved = readAll(file);
    ASSERT_NE(saved, before);

    const fs::path journal = folder / "tag-save-journal";
    std::set<std::string> unsureSaves;
    const int errors[] = {EIO, ENOSPC, EACCES};
    for (long at = 1; at <= clean.calls; ++at) {
        for (const bool kill : {false, true}) {
            SCOPED_TRACE("call " + std::to_string(at) + (kill ? " killed" : " failed"));
            fs::remove_all(backups);
            writeAll(file, before);
            const SaveRun run = save(file, backups, at, errors[at % 3], kill);
            const std::string now = readAll(file);
            ASSERT_TRUE(now == before || now == saved) << "a torn or corrupt file, after: " << run.line;
            if (kill) {
                EXPECT_FALSE(run.saved || run.refused || run.unsure);
                // The next start removes every temporary of the killed save, and its note.
                cleanAtStart(backups);
                EXPECT_TRUE(temporaries(file.parent_path()).empty());
                EXPECT_TRUE(temporaries(backups).empty());
                EXPECT_TRUE(namesIn(journal).empty());
                EXPECT_TRUE(readAll(file) == before || readAll(file) == saved);
                // The next save completes and leaves nothing of the killed one.
                writeAll(file, before);
                const SaveRun next = save(file, backups);
                ASSERT_TRUE(next.saved) << next.line;
                EXPECT_EQ(readAll(file), saved);
                EXPECT_TRUE(temporaries(file.parent_path()).empty());
                EXPECT_TRUE(temporaries(backups).empty());
                continue;
            }
            ASSERT_TRUE(run.saved || run.refused || run.unsure) << run.line;
            // Said as it is: saved means saved, refused means untouched, unsure means the new
            // file is in place and only its staying on disk is in doubt.
            EXPECT_EQ(run.saved || run.unsure, now == saved) << run.line;
            if (run.unsure) {
                const bool named = run.line.find(replacedButUnsure) != std::string::npos ||
                                   run.line.find(backupUnsure) != std::string::npos;
                EXPECT_TRUE(named) << run.line;
                EXPECT_NE(run.line.find(std::strerror(errors[at % 3])), std::string::npos) << run.line;
                unsureSaves.insert(run.line.find(backupUnsure) != std::string::npos ? "backup" : "file");
            }
            EXPECT_TRUE(temporaries(file.parent_path()).empty()) << run.line;
            EXPECT_TRUE(temporaries(backups).empty()) << run.line;
            EXPECT_TRUE(namesIn(journal).empty()) << run.line;
            if (run.refused) {
                EXPECT_EQ(run.line.find("音频数据不一致"), std::string::npos)
                    << "a failing call is reported as its own error: " << run.line;
            }
            std::error_code noBackups;
            for (const auto& entry : fs::directory_iterator(backups, noBackups)) {
                EXPECT_EQ(readAll(entry.path()), before) << "a backup that is not the old file";
            }
        }
    }
    // The flush of the backup's folder and of the music folder failed at some call each, and
    // each was said.
    EXPECT_EQ(unsureSaves, (std::set<std::string>{"backup", "file"}));
    // The music folder is flushed last: a full disk or a failing one there leaves the saved file.
    for (const int error : {EIO, ENOSPC}) {
        fs::remove_all(backups);
        writeAll(file, before);
        const SaveRun run = save(file, backups, clean.calls, error);
        EXPECT_TRUE(run.unsure) << run.line;
        EXPECT_NE(run.line.find(replacedButUnsure), std::string::npos) << run.line;
        EXPECT_NE(run.line.find(std::strerror(error)), std::string::npos) << run.line;
        EXPECT_EQ(readAll(file), saved);
    }
}

// The packet check of an M4A copy, with each of its reads failing in turn: a failing read is
// reported as a read of that file, never as a difference of the audio.
TEST(SaveFaults, AFailingReadInThePacketCheckIsAReadError) {
    test::TempFolder folder;
    const fs::path original = folder / "original.m4a";
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-metadata",
                                 "title=Old", "-c:a", "aac", "-b:a", "128k", original.string()}));
    const fs::path copy = folder / "copy.m4a";
    fs::copy_file(original, copy);
    const SaveRun clean = drive({"--same", original.string(), copy.string()}, 0, 0, false);
    ASSERT_TRUE(clean.line.starts_with("same ")) << clean.line;
    ASSERT_GT(clean.calls, 3);
    for (long at = 1; at <= clean.calls; ++at) {
        const SaveRun run = drive({"--same", original.string(), copy.string()}, at, EIO, false);
        SCOPED_TRACE("read " + std::to_string(at) + ": " + run.line);
        EXPECT_FALSE(run.line.starts_with("differ"));
        if (!run.line.starts_with("same")) {
            EXPECT_TRUE(run.line.starts_with("failed"));
            EXPECT_NE(run.line.find(std::strerror(EIO)), std::string::npos);
        }
    }
}

// An M4A save checks its new bytes in a temporary beside the file. When that temporary cannot be
// removed afterwards (EIO), the journal keeps its note, so the clean-up at the next start removes
// it; the note goes with it.
TEST(SaveFaults, AnM4ATemporaryThatCouldNotBeRemovedIsRemovedAtTheNextStart) {
    test::TempFolder folder;
    fs::create_directories(folder / "music");
    const fs::path file = folder / "music" / "song.m4a";
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5:sample_rate=8000",
                                 "-metadata", "title=Old", "-c:a", "aac", "-b:a", "16k", file.string()}));
    const fs::path backups = folder / "backups";
    const fs::path journal = folder / "tag-save-journal";
    const SaveRun run = drive({file.string(), backups.string()}, 0, 0, false, {"QUARL_FAULT_REMOVE=.varel-"});
    ASSERT_TRUE(run.saved) << run.line;
    ASSERT_EQ(temporaries(file.parent_path()).size(), 1u) << "the removal failed";
    EXPECT_EQ(namesIn(journal).size(), 1u) << "the note of the temporary that is still there stays";

    // A clean-up whose removal fails as well keeps the note for the next one.
    ASSERT_EQ(drive({"--clean", backups.string()}, 0, 0, false, {"QUARL_FAULT_REMOVE=.varel-"}).line, "cleaned");
    EXPECT_EQ(temporaries(file.parent_path()).size(), 1u);
    EXPECT_EQ(namesIn(journal).size(), 1u);

    cleanAtStart(backups);
    EXPECT_TRUE(temporaries(file.parent_path()).empty());
    EXPECT_TRUE(namesIn(journal).empty());
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveFaults, ::testing::Values("mp3", "flac", "m4a"));

} // namespace
