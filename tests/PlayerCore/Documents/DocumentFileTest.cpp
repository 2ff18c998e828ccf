// Tests of DocumentFile: temporaries left by interrupted writes, what is read and how much.
#include "PlayerCore/Documents/DocumentFile.h"

#include "PlayerCore/Documents/SessionStore.h"
#include "PlayerCore/Media/PlaylistFile.h"
#include "Support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pthread.h>

#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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

namespace {

// Opens the FIFO for writing on its own thread, writes `bytes` and closes it; `release()` opens the
// reading end once so the thread never stays blocked in its open.
class FifoWriter {
public:
    FifoWriter(std::filesystem::path fifo, std::string bytes)
        : fifo_(std::move(fifo)), thread_([this, bytes = std::move(bytes)] {
              // The reader under test may open the FIFO for a moment and close it unread: the write
              // then fails with EPIPE instead of raising SIGPIPE in the test process.
              sigset_t pipe;
              sigemptyset(&pipe);
              sigaddset(&pipe, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
              const int fd = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
              if (fd >= 0) {
                  [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), bytes.size());
                  ::close(fd);
              }
          }) {}
    ~FifoWriter() { release(); }
    void release() {
        if (thread_.joinable()) {
            const int fd = ::open(fifo_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            thread_.join();
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

private:
    std::filesystem::path fifo_;
    std::thread thread_;
};

void makeSparseFile(const std::filesystem::path& path, size_t size) {
    writeFile(path, "");
    std::filesystem::resize_file(path, size);
}

} // namespace

// A FIFO named like a playlist or a document is not read (a blocking read would wait for a
// writer); here a writer is ready, so reading it anyway would succeed and show.
TEST(DocumentFile, FifoIsNeverRead) {
    TempFolder folder;
    const auto fifo = folder / "x.m3u";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const size_t cap : {DocumentFile::maxDocumentBytes, PlaylistFile::maxBytes}) {
        FifoWriter writer(fifo, "/Music/a.mp3\n");
        EXPECT_FALSE(DocumentFile::read(fifo, cap));
        writer.release();
    }
}

TEST(DocumentFile, FifoInPlaceOfTheSessionIsUnreadableAndNeverSavedOver) {
    TempFolder folder;
    const auto fifo = folder / "session.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoWriter writer(fifo, R"({"volume":5})");
    const auto loaded = SessionStore::load(fifo);
    writer.release();
    EXPECT_EQ(loaded.status, LoadStatus::unreadable);
    EXPECT_FALSE(loaded.mayOverwrite());
    EXPECT_EQ(std::filesystem::symlink_status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST(DocumentFile, ReadsUpToTheSizeCap) {
    TempFolder folder;
    EXPECT_EQ(DocumentFile::maxDocumentBytes, size_t{64} * 1024 * 1024);
    EXPECT_EQ(PlaylistFile::maxBytes, size_t{16} * 1024 * 1024);
    const auto document = folder / "big.json";
    makeSparseFile(document, DocumentFile::maxDocumentBytes + 1);
    EXPECT_FALSE(DocumentFile::read(document));
    const auto list = folder / "big.m3u";
    makeSparseFile(list, PlaylistFile::maxBytes + 1);
    EXPECT_FALSE(DocumentFile::read(list, PlaylistFile::maxBytes));
    makeSparseFile(list, PlaylistFile::maxBytes);
    const auto atCap = DocumentFile::read(list, PlaylistFile::maxBytes);
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->size(), PlaylistFile::maxBytes);
    writeFile(folder / "small.m3u", "/a.mp3\n");
    EXPECT_EQ(DocumentFile::read(folder / "small.m3u", 7), "/a.mp3\n");
    EXPECT_FALSE(DocumentFile::read(folder / "small.m3u", 6));
}
