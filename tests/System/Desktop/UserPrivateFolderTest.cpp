// The private folder: made 0700, links and foreign folders refused.
#include "System/Desktop/UserPrivateFolder.h"

#include "Support/TempFolder.h"

#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace quarl {
namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR at a folder for one test and puts the old value back afterwards.
class RuntimeDirScope {
public:
    explicit RuntimeDirScope(const fs::path& folder) : old_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QString::fromStdString(folder.string())));
    }
    ~RuntimeDirScope() { qputenv("XDG_RUNTIME_DIR", old_); }

private:
    QByteArray old_;
};

mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(UserPrivateFolder, IsMadeInTheRuntimeFolderForThisUserOnly) {
    const test::TempFolder runtime;
    const RuntimeDirScope scope(runtime.path());
    const auto folder = userPrivateFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->toStdString(), (runtime / "QuarlPlayer").string());
    EXPECT_EQ(modeOf(runtime / "QuarlPlayer"), 0700u);
}

TEST(UserPrivateFolder, AnOpenFolderIsTightenedAndALinkIsRefused) {
    const test::TempFolder runtime;
    const RuntimeDirScope scope(runtime.path());
    fs::create_directory(runtime / "QuarlPlayer");
    ::chmod((runtime / "QuarlPlayer").c_str(), 0777);
    ASSERT_TRUE(userPrivateFolder());
    EXPECT_EQ(modeOf(runtime / "QuarlPlayer"), 0700u);

    // A link planted in its place (to a folder elsewhere) is never followed.
    fs::remove(runtime / "QuarlPlayer");
    fs::create_directory(runtime / "elsewhere");
    fs::create_directory_symlink(runtime / "elsewhere", runtime / "QuarlPlayer");
    EXPECT_FALSE(userPrivateFolder());
}

} // namespace
} // namespace quarl
