// Documents that cannot be saved: a read-only or full support folder and a damaged session. The
// user is told once per document, the files on disk stay as they were, and the next change after
// the folder takes writes again saves.
#include "Support/ControllerHarness.h"
#include "Support/ScratchDisk.h"
#include "Support/TempFolder.h"

#include "PlayerCore/Documents/SessionStore.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Transport/TransportControl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

using namespace quarl;
using namespace quarl::testing;
namespace fs = std::filesystem;

namespace {

const std::string sessionFailed = "没能保存播放列表和设置，之前存下的没动，下次改动时再试";
const std::string playlistsFailed = "没能保存歌单，之前存下的没动，下次改动时再试";
const std::string historyFailed = "没能保存播放记录，之前存下的没动，下次改动时再试";
const std::string sessionKept = "存着的播放列表和设置打不开，原文件留着没动，这次运行不保存";

// Every HUD text shown, in order.
struct ShownTexts {
    std::vector<std::string> texts;
    explicit ShownTexts(HudControl* hud) {
        QObject::connect(hud, &HudControl::changed, hud, [this, hud] {
            if (hud->message()) {
                texts.push_back(hud->message()->text);
            }
        });
    }
    size_t count(const std::string& text) const { return std::count(texts.begin(), texts.end(), text); }
};

// The support folder refuses writes: a read-only disk, or a full one.
enum class Refusal { readOnly, full };

// A support folder on a disk of its own that can be made read-only or full, and made whole again.
// Without the right to mount (not root), a read-only folder is one without write permission.
struct SupportDisk {
    fs::path folder;
    test::ScratchDisk disk;
    SupportDisk(fs::path at) : folder(at), disk(at, 256 * 1024) {}

    bool refuse(Refusal how) {
        if (how == Refusal::full) {
            return disk.mounted() && disk.fill("filler");
        }
        return disk.mounted() ? disk.setReadOnly(true) : ::chmod(folder.c_str(), 0555) == 0;
    }
    void heal(Refusal how) {
        if (how == Refusal::full) {
            fs::remove(folder / "filler");
        } else if (disk.mounted()) {
            disk.setReadOnly(false);
        } else {
            ::chmod(folder.c_str(), 0755);
        }
    }
};

std::map<fs::path, std::string> contentsOf(const std::vector<fs::path>& files) {
    std::map<fs::path, std::string> contents;
    for (const fs::path& file : files) {
        contents[file] = test::readAll(file);
    }
    return contents;
}

TEST(ControllerSaveFailures, ASupportFolderThatTakesNoWritesIsToldOnceAndTheNextChangeSavesAgain) {
    for (const Refusal how : {Refusal::readOnly, Refusal::full}) {
        SCOPED_TRACE(how == Refusal::readOnly ? "read-only" : "full");
        Harness h;
        SupportDisk support(h.path("support"));
        if (how == Refusal::full && !support.disk.mounted()) {
            GTEST_SKIP() << "a full disk needs a tmpfs, which only root can mount";
        }
        if (how == Refusal::readOnly && !support.disk.mounted() && ::geteuid() == 0) {
            GTEST_SKIP() << "root writes into a folder without write permission, and cannot mount here";
        }
        auto& c = h.make();
        const DocumentPlaces& places = c.places();
        ASSERT_TRUE(places.history);
        // Every document saved once, as it stands before the folder refuses.
        c.transport()->setVolume(30, false);
        c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(h.file("a.mp3"))});
        c.history()->notePlayed(MediaItem(h.file("a.mp3")));
        c.saveNow();
        c.waitForSaves();
        const std::vector<fs::path> documents{places.session, places.library, *places.history};
        const auto before = contentsOf(documents);
        for (const fs::path& document : documents) {
            ASSERT_FALSE(before.at(document).empty()) << document;
        }

        ASSERT_TRUE(support.refuse(how));
        ShownTexts shown(c.hud());
        // Two rounds of changes: each document's failure is told once, with its own full time
        // (the clock runs long enough for every waiting message).
        for (int round = 0; round < 2; ++round) {
            c.transport()->setVolume(40 + round, false);
            c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(h.file("b.mp3"))});
            c.history()->notePlayed(MediaItem(h.file("b.mp3")));
            h.clock.advance(1.1);
            c.waitForSaves();
            h.clock.advance(10);
        }
        EXPECT_EQ(shown.count(sessionFailed), 1u);
        EXPECT_EQ(shown.count(playlistsFailed), 1u);
        EXPECT_EQ(shown.count(historyFailed), 1u);
        EXPECT_EQ(contentsOf(documents), before) << "the previous documents are as they were";
        EXPECT_FALSE(c.hud()->message()) << "the failures went after their time";

        // The folder takes writes again: the next change saves, and says nothing.
        support.heal(how);
        shown.texts.clear();
        c.transport()->setVolume(61, false);
        h.clock.advance(1.1);
        c.waitForSaves();
        EXPECT_DOUBLE_EQ(SessionStore::load(places.session).value.volume, 61);
        EXPECT_TRUE(shown.texts.empty());

        // A later failure is told again.
        ASSERT_TRUE(support.refuse(how));
        c.transport()->setVolume(62, false);
        h.clock.advance(1.1);
        c.waitForSaves();
        EXPECT_EQ(shown.count(sessionFailed), 1u);
        support.heal(how);
    }
}

// A damaged session is moved aside and the player starts afresh, saving again at the first
// change; one in a folder where it cannot be moved aside stays as it is, is never saved over,
// and the user is told once.
TEST(ControllerSaveFailures, ADamagedSessionIsNeverLostAndOneThatMustStayIsToldOnce) {
    const std::string damaged = "{\"volume\":33,\"queue\":[broken";
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable folder" : "read-only folder");
        Harness h;
        SupportDisk support(h.path("support"));
        if (!writable && !support.disk.mounted() && ::geteuid() == 0) {
            GTEST_SKIP() << "root writes into a folder without write permission, and cannot mount here";
        }
        const fs::path session = h.path("support/session.json");
        {
            std::ofstream(session, std::ios::binary) << damaged;
        }
        if (!writable) {
            ASSERT_TRUE(support.refuse(Refusal::readOnly));
        }
        auto& c = h.make();
        ShownTexts shown(c.hud());
        for (int change = 0; change < 3; ++change) {
            c.transport()->setVolume(50 + change, false);
            h.clock.advance(1.1);
            c.waitForSaves();
        }
        c.saveNow();
        c.waitForSaves();
        h.clock.advance(5);
        std::vector<std::string> copies;
        for (const auto& entry : fs::directory_iterator(h.path("support"))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("session.damaged-")) {
                copies.push_back(name);
            }
        }
        if (writable) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(test::readAll(h.path("support") / copies[0]), damaged);
            EXPECT_DOUBLE_EQ(SessionStore::load(session).value.volume, 52);
            EXPECT_EQ(shown.count(sessionKept), 0u);
            EXPECT_EQ(shown.count(sessionFailed), 0u);
        } else {
            EXPECT_TRUE(copies.empty());
            EXPECT_EQ(test::readAll(session), damaged);
            EXPECT_EQ(shown.count(sessionKept), 1u);
            support.heal(Refusal::readOnly);
        }
    }
}

} // namespace
