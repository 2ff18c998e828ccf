// Tests of DocumentPlaces.
#include "PlayerCore/Documents/DocumentPlaces.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {
// Sets only the two folders and leaves the session path, history path and sandbox flag as Inputs
// has them. The folder names are fixed text, and the tests compare the resolved paths without
// creating anything.
DocumentPlaces::Inputs base() {
    DocumentPlaces::Inputs in;
    in.supportFolder = "/home/u/.local/share/QuarlPlayer";
    in.sandboxFolder = "/tmp/varel-sandbox-42";
    return in;
}
} // namespace

TEST(DocumentPlaces, SupportFolderByDefault) {
    auto p = DocumentPlaces::resolve(base());
    EXPECT_EQ(p.session, "/home/u/.local/share/QuarlPlayer/session.json");
    // The history place is optional, unlike the other places, so it is compared with an explicit
    // path here and with nullopt in the sandbox tests.
    EXPECT_EQ(p.history, std::filesystem::path("/home/u/.local/share/QuarlPlayer/play-history.json"));
    EXPECT_EQ(p.library, "/home/u/.local/share/QuarlPlayer/playlists.json");
    EXPECT_EQ(p.rerolls, "/home/u/.local/share/QuarlPlayer/cover-rerolls.json");
    EXPECT_EQ(p.customTags, "/home/u/.local/share/QuarlPlayer/custom-tags.json");
    EXPECT_EQ(p.tagBackups, "/home/u/.local/share/QuarlPlayer/tag-backups");
    EXPECT_EQ(p.customCovers, "/home/u/.local/share/QuarlPlayer/custom-covers");
}

// The stem of the session file becomes a prefix: run1.json gives run1-playlists.json. The play
// history, tag backups and custom covers take only its folder, so two session files in one folder
// would share them.
TEST(DocumentPlaces, SessionPathPutsTheDocumentsBesideIt) {
    auto in = base();
    in.sessionPath = "/data/run1.json";
    auto p = DocumentPlaces::resolve(in);
    EXPECT_EQ(p.session, "/data/run1.json");
    EXPECT_EQ(p.history, std::filesystem::path("/data/play-history.json"));
    EXPECT_EQ(p.library, "/data/run1-playlists.json");
    EXPECT_EQ(p.rerolls, "/data/run1-cover-rerolls.json");
    EXPECT_EQ(p.customTags, "/data/run1-custom-tags.json");
    EXPECT_EQ(p.tagBackups, "/data/tag-backups");
    EXPECT_EQ(p.customCovers, "/data/custom-covers");

    // An explicit history path wins over the one derived from the session's folder.
    in.playHistoryPath = "/elsewhere/h.json";
    EXPECT_EQ(DocumentPlaces::resolve(in).history, std::filesystem::path("/elsewhere/h.json"));
    in.sandbox = true;
    // The explicit path is dropped first, so that the missing history below comes from the sandbox
    // flag alone. The given session path still decides where the session and library go, ahead of
    // the sandbox folder.
    in.playHistoryPath.reset();
    p = DocumentPlaces::resolve(in);
    EXPECT_EQ(p.session, "/data/run1.json");
    EXPECT_EQ(p.history, std::nullopt);
    EXPECT_EQ(p.library, "/data/run1-playlists.json");
}

// A path that is set but empty differs from one that is not set. The session falls back to
// session.json in the support folder, yet the prefix rule still applies with the stem "session",
// giving session-playlists.json instead of playlists.json.
TEST(DocumentPlaces, EmptySessionPathKeepsTheSessionButRenamesTheOthers) {
    auto in = base();
    in.sessionPath = "";
    auto p = DocumentPlaces::resolve(in);
    EXPECT_EQ(p.session, "/home/u/.local/share/QuarlPlayer/session.json");
    EXPECT_EQ(p.library, "/home/u/.local/share/QuarlPlayer/session-playlists.json");
    EXPECT_EQ(p.rerolls, "/home/u/.local/share/QuarlPlayer/session-cover-rerolls.json");
    EXPECT_EQ(p.customTags, "/home/u/.local/share/QuarlPlayer/session-custom-tags.json");
}

// In a sandbox the history has no place at all, not even inside the sandbox folder, while the
// other documents checked here keep their plain names there.
TEST(DocumentPlaces, SandboxKeepsEverythingAwayFromTheUsersDocuments) {
    auto in = base();
    in.sandbox = true;
    auto p = DocumentPlaces::resolve(in);
    EXPECT_EQ(p.session, "/tmp/varel-sandbox-42/session.json");
    EXPECT_EQ(p.history, std::nullopt);
    EXPECT_EQ(p.library, "/tmp/varel-sandbox-42/playlists.json");
    EXPECT_EQ(p.tagBackups, "/tmp/varel-sandbox-42/tag-backups");
    // Ties the folder name used in base() to the function that builds it from a parent folder and
    // a number.
    EXPECT_EQ(DocumentPlaces::sandboxFolderFor("/tmp", 42), "/tmp/varel-sandbox-42");
}
