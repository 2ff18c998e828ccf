// The history concern built alone over its named dependencies (the clock, in-memory preferences,
// the HUD, the documents' writer and the queue model): the recent list's order and limit, and what
// opening an entry asks of the others.
#include "Player/ConcernParts.h"

#include "Player/History/HistoryControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Members are initialised in the order they are declared, so parts has to stay above history,
// which is built from its members.
struct Alone {
    ConcernParts parts;
    HistoryControl history{parts.clock, parts.prefs, parts.hud, parts.writer, parts.queue, std::nullopt};

    // Gives file names without their folder, so the tests can compare them with plain literals.
    std::vector<std::string> recentNames() const {
        std::vector<std::string> names;
        for (const Url& url : history.recent()) {
            names.push_back(std::filesystem::path(url.path()).filename());
        }
        return names;
    }
};

} // namespace

TEST(HistoryAlone, TheNewestOpenGoesFirstEachOnceTwelveAtMost) {
    Alone a;
    std::vector<Url> older;
    for (int i = 0; i < 12; ++i) {
        // The numbers start at 10 so that all names have two digits: old10 to old21.
        older.push_back(a.parts.file("old" + std::to_string(10 + i) + ".flac"));
    }
    // The first Url given ranks as the newest, so the list now runs from old10 down to old21 and
    // is full.
    a.history.noteRecent(older);
    const Url again = older[3];
    // new1 comes twice but takes one place, and old13 moves up instead of being added. The list
    // becomes new1, old13, old10, old11, old12, old14 and on to old20; only old21 falls off.
    a.history.noteRecent({a.parts.file("new1.flac"), again, a.parts.file("new1.flac")});
    const std::vector<std::string> names = a.recentNames();
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "new1.flac");
    EXPECT_EQ(names[1], "old13.flac") << "an entry opened again moves up";
    EXPECT_EQ(names[2], "old10.flac");
    EXPECT_EQ(names.back(), "old20.flac") << "the oldest entry beyond twelve left";
    EXPECT_EQ(a.parts.prefs.recent().size(), 12u) << "the list is kept in the preferences";
}

TEST(HistoryAlone, OpeningAnEntryAsksTheQueueOrDropsAFileThatIsGone) {
    Alone a;
    const Url kept = a.parts.file("kept.flac");
    const Url gone = a.parts.file("gone.flac");
    a.history.noteRecent({kept, gone});
    // Removed after it was noted, so the list still holds an entry whose file is gone.
    std::filesystem::remove(gone.path());
    int files = 0;
    int remote = 0;
    QObject::connect(&a.history, &HistoryControl::openFilesRequested, [&files] { ++files; });
    QObject::connect(&a.history, &HistoryControl::openRemoteRequested, [&remote] { ++remote; });
    a.history.openRecent(kept);
    // This open must send no request: it drops the entry and shows the message checked below. That
    // leaves one file request for kept and one remote request for the stream.
    a.history.openRecent(gone);
    a.history.openRecent(*Url::parse("https://example.invalid/stream.mp3"));
    EXPECT_EQ(files, 1);
    EXPECT_EQ(remote, 1);
    // The opened stream is not in the list either, so asking for it did not note it.
    EXPECT_EQ(a.recentNames(), std::vector<std::string>({"kept.flac"}));
    ASSERT_TRUE(a.parts.hud.message().has_value());
    EXPECT_EQ(a.parts.hud.message()->text, "文件已不在原处");
}
