// The journal of running tag saves: a note is on disk while its save runs and gone after, and the
// start-up clean-up removes only what a killed save's note names that still is one of the
// writers' temporaries — never a user's file, a link, a folder or a running save's file.
#include "PlayerCore/Tags/TagSaveJournal.h"
#include "PlayerCore/Tags/TagWriter.h"

#include "Support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quarl;
using namespace quarl::documenttest;
namespace fs = std::filesystem;

namespace {

using test::namesIn;

// A save killed while its note was on disk: a child process writes the note and dies.
void killedSave(const fs::path& journal, const std::vector<fs::path>& temporaries) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto note = TagSaveJournal::begin(journal, temporaries);
        if (std::holds_alternative<TagSaveJournal>(note)) {
            ::_exit(0); // no destructor runs: the note stays, as after a kill
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(TagSaveJournal, TheCleanUpRemovesOnlyTheNamedTemporariesOfKilledSaves) {
    TempFolder folder;
    const fs::path music = folder / "music";
    const fs::path backups = folder / "backups";
    fs::create_directories(music);
    fs::create_directories(backups);
    const fs::path journal = TagSaveJournal::folderFor(backups);
    EXPECT_EQ(journal, folder / "tag-save-journal");

    const fs::path song = music / "song.mp3";
    writeFile(song, "the user's song");
    const fs::path tmp = music / ".song.mp3.varel-0A1B2C3D.tmp";
    const fs::path bak = backups / ".song.mp3.varel-Ab12Cd.bak";
    const fs::path link = music / ".song.mp3.varel-0A1B2C3E.tmp";
    const fs::path folderNamed = music / ".song.mp3.varel-0A1B2C3F.tmp";
    const fs::path unnamed = music / ".song.mp3.varel-11111111.tmp";
    const fs::path held = music / ".song.mp3.varel-22222222.tmp";
    writeFile(tmp, "half a file");
    writeFile(bak, "half a backup");
    fs::create_symlink(song, link);
    fs::create_directories(folderNamed);
    writeFile(unnamed, "not in any note");
    writeFile(held, "a running save's");
    const int heldFd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(heldFd, 0);
    TagWriter::holdTemporary(heldFd);
    // The killed save's note names its temporaries and, as a damaged or hostile note could, the
    // user's own song, a link, a folder and a relative path.
    killedSave(journal, {tmp, bak, song, link, folderNamed, held, fs::path("song.mp3")});

    // A save that is still running: its note and its temporary stay.
    const fs::path running = music / ".other.mp3.varel-33333333.tmp";
    writeFile(running, "being written");
    auto runningNote = TagSaveJournal::begin(journal, {running});
    ASSERT_TRUE(std::holds_alternative<TagSaveJournal>(runningNote));
    const int runningFd = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    TagWriter::holdTemporary(runningFd);
    ASSERT_EQ(namesIn(journal).size(), 2u);

    TagSaveJournal::cleanUp(journal);
    EXPECT_FALSE(fs::exists(tmp));
    EXPECT_FALSE(fs::exists(bak));
    EXPECT_EQ(readFile(song), "the user's song");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_directory(folderNamed));
    EXPECT_TRUE(fs::exists(unnamed));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(running));
    ASSERT_EQ(namesIn(journal).size(), 1u); // the running save's note

    // The running save ends, its temporary removed: its note goes with it.
    ::close(runningFd);
    ::close(heldFd);
    fs::remove(running);
    { auto ended = std::move(runningNote); }
    EXPECT_TRUE(namesIn(journal).empty());
}

} // namespace
