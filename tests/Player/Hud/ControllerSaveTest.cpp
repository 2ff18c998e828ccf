// The controller and its documents: session and history saves, resume positions, sandbox.
#include "Support/ControllerHarness.h"
#include "Support/DocumentTestSupport.h"
#include "Support/Opening.h"

#include "PlayerCore/Documents/PlayHistoryStore.h"
#include "PlayerCore/Documents/SessionStore.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <QtGlobal>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

bool fileExists(const std::filesystem::path& p) {
    return std::filesystem::exists(p);
}

// Qt's message handler is a plain function pointer and cannot carry state, so the texts go into
// this shared list. Each test that uses it clears it first.
QStringList captured;
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message) {
    captured << message;
}

} // namespace

TEST(ControllerSave, TenQuickChangesWriteTheSessionOnceASecondAfterTheLast) {
    Harness h;
    auto& c = h.make();
    const auto session = c.places().session;
    EXPECT_EQ(session, h.path("support/session.json"));
    for (int i = 0; i < 10; ++i) {
        // Each call has to push the save back. Had the first call's timer stayed, it would have
        // fired at 1.0 s, before the first check below.
        c.scheduleSave();
        h.clock.advance(0.05);
    }
    // The last call came at +0.45 s; its save is due at +1.45 s.
    h.clock.advance(0.94);
    // The clock stands at 1.44 s here, just short of the due time. Waiting first means a write
    // begun too early would be on disk and be seen.
    c.waitForSaves();
    EXPECT_FALSE(fileExists(session));
    // At 1.46 s the due time has passed.
    h.clock.advance(0.02);
    c.waitForSaves();
    ASSERT_TRUE(fileExists(session));
    // With the file gone, any further write within the next 10 s would bring it back and show.
    std::filesystem::remove(session);
    h.clock.advance(10);
    c.waitForSaves();
    EXPECT_FALSE(fileExists(session)) << "only one write for the whole burst";
}

TEST(ControllerSave, SaveNowWritesTheHistoryAndCancelsItsPendingSave) {
    Harness h;
    auto& c = h.make();
    ASSERT_TRUE(c.places().history);
    const auto history = *c.places().history;
    // Noting a play only schedules the save, so there is no file yet.
    c.history()->notePlayed(MediaItem(h.file("a.mp3")));
    EXPECT_FALSE(fileExists(history));
    c.saveNow();
    c.waitForSaves();
    EXPECT_TRUE(fileExists(history));
    EXPECT_TRUE(fileExists(c.places().session));
    std::filesystem::remove(history);
    // Well past the 0.4 s delay, so a timer that survived saveNow would have written the removed
    // file again.
    h.clock.advance(1);
    c.waitForSaves();
    EXPECT_FALSE(fileExists(history)) << "the pending 0.4 s history save was cancelled";
    EXPECT_EQ(PlayHistoryStore::load(h.path("support/play-history.json")).value.items.size(), 0u);
}

TEST(ControllerSave, HistoryIsSavedFourTenthsOfASecondAfterAPlay) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    // The play is noted when the engine reports the file loaded, so the delay counts from here:
    // nothing at 0.39 s, written by 0.41 s.
    h.send(fileLoaded(h.path("a.mp3").string()));
    const auto history = *c.places().history;
    h.clock.advance(0.39);
    c.waitForSaves();
    EXPECT_FALSE(fileExists(history));
    h.clock.advance(0.02);
    c.waitForSaves();
    EXPECT_TRUE(fileExists(history));
    EXPECT_EQ(PlayHistoryStore::load(history).value.items.size(), 1u);
}

TEST(ControllerSave, FreshStartWritesTheStoredQueueBackUntilTheUserFillsTheQueue) {
    Harness h;
    {
        // The inner block ends the life of this reference before the reset below destroys the
        // controller it refers to.
        auto& c = h.make();
        openAndWait(c, {h.file("a.mp3"), h.file("b.mp3")}, false);
        // Nothing waits for this save explicitly, so the test also relies on it being on disk by
        // the time the next controller loads the session.
        c.saveNow();
    }
    h.controller.reset();
    auto& c = h.make(); // startupMode missing: fresh
    EXPECT_TRUE(c.queue().isEmpty());
    c.transport()->cycleRepeat(); // all → one
    // The live queue is empty, yet this save must not empty the document: the two items come from
    // the stored queue, while the repeat mode is the one just chosen.
    c.saveNow();
    c.waitForSaves();
    SessionState stored = SessionStore::load(c.places().session).value;
    ASSERT_EQ(stored.queue.items().size(), 2u);
    EXPECT_EQ(stored.queue.repeatMode(), RepeatMode::one);

    // Filling the queue ends that protection. After this the live queue is what gets saved, even
    // when it is cleared to nothing.
    openAndWait(c, {h.file("c.mp3")}, false);
    c.saveNow();
    c.queueing()->clearQueue(false);
    c.saveNow();
    c.waitForSaves();
    EXPECT_TRUE(SessionStore::load(c.places().session).value.queue.items().empty())
        << "the snapshot is gone for good";
}

TEST(ControllerSave, ResumeStartUpBringsTheQueueBackAndVolumeFollowsTheSession) {
    Harness h;
    {
        auto& c = h.make();
        openAndWait(c, {h.file("a.mp3"), h.file("b.mp3")}, false);
        c.transport()->setVolume(33, false);
        c.transport()->setMuted(true);
        c.saveNow();
    }
    h.controller.reset();
    // Set before make(), since the choice between resume and fresh is made as the controller
    // starts.
    h.prefs.setText("startupMode", "resume");
    auto& c = h.make();
    EXPECT_EQ(c.queue().items().size(), 2u);
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 33);
    EXPECT_TRUE(c.transport()->muted());
    // The restored values must also reach the engine, not just the control's own state.
    ASSERT_TRUE(h.engine->lastWrite("volume"));
    EXPECT_EQ(std::get<double>(*h.engine->lastWrite("volume")), 33);
    EXPECT_EQ(std::get<bool>(*h.engine->lastWrite("mute")), true);
    EXPECT_EQ(c.carousel()->physics().count(), 2);
}

TEST(ControllerSave, AResumedQueueContinuesItsCurrentItemAtTheSavedPosition) {
    Harness h;
    {
        auto& c = h.make();
        openAndWait(c, {h.file("a.mp3"), h.file("b.mp3")}, false);
        c.transport()->play(1, 31.5); // a short song: the resume book keeps no position for it
        c.saveNow();
    }
    h.controller.reset();
    h.prefs.setText("startupMode", "resume");
    auto& c = h.make();
    c.transport()->play();
    // The load made before the restart is not counted, so this single load is the resumed one.
    ASSERT_EQ(h.engine->loads.size(), 1u);
    EXPECT_EQ(h.engine->loads[0].target, h.file("b.mp3").path());
    EXPECT_EQ(h.engine->loads[0].start, std::optional<double>(31.5));
    // The position is shown from the saved value at once, with no report from the engine sent in
    // this test.
    EXPECT_DOUBLE_EQ(c.transport()->position(), 31.5);

    // Only the first start continues: after the queue ended, play starts again at 0 s.
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // repeat off: the queue ends with this song
    h.send(endFile("eof"));
    h.send(idle());
    h.engine->flags["idle-active"] = true;
    c.transport()->play();
    ASSERT_GE(h.engine->loads.size(), 2u);
    // A load without a start and one with a start of 0 mean the same here, so both pass.
    EXPECT_EQ(h.engine->loads.back().start.value_or(0.0), 0.0);

    // A fresh start-up has no queue to continue.
    h.controller.reset();
    h.prefs.setText("startupMode", "fresh");
    auto& fresh = h.make();
    fresh.transport()->play();
    // No queue came back, so play has nothing to load and the saved position goes unused.
    EXPECT_TRUE(h.engine->loads.empty());
}

TEST(ControllerSave, TheEnginesDefaultsReportedBeforeTheRestoredVolumeDoNotReplaceIt) {
    Harness h;
    {
        auto& c = h.make();
        c.transport()->setVolume(37, false);
        c.transport()->setMuted(true);
        c.saveNow();
    }
    h.controller.reset();
    // The start-up mode is not set to resume, so the volume and mute state come back without the
    // queue.
    auto& c = h.make();
    // libmpv reports the values it read when the player began observing them, before the restored
    // ones were written: its defaults, then the write.
    h.send(property("volume", 100));
    h.send(flagProperty("mute", false));
    // Both early reports are passed over. Had they been taken, the save below would have stored
    // 100 over the user's 37.
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 37);
    EXPECT_TRUE(c.transport()->muted());
    c.saveNow();
    c.waitForSaves();
    EXPECT_DOUBLE_EQ(SessionStore::load(c.places().session).value.volume, 37) << "a quit now keeps it";
    // The engine now reports the restored values themselves, which shows that the writes have
    // arrived.
    h.send(property("volume", 37));
    h.send(flagProperty("mute", true));
    // From then on the engine's reports are followed again.
    h.send(property("volume", 64));
    h.send(flagProperty("mute", false));
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 64);
    EXPECT_FALSE(c.transport()->muted());
}

TEST(ControllerSave, AVolumeChosenBeforeTheEngineAnswersIsTheOneThatStays) {
    Harness h;
    {
        auto& c = h.make();
        c.transport()->setVolume(37, false);
        c.saveNow();
    }
    h.controller.reset();
    auto& c = h.make();
    c.transport()->setVolume(50, false);
    // 100 and 37 both describe the engine before the user's 50 reached it, so neither may replace
    // it. The report of 50 settles the matter, and the 20 after it is followed as a real change.
    h.send(property("volume", 100));
    h.send(property("volume", 37));
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 50);
    h.send(property("volume", 50));
    h.send(property("volume", 20));
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 20);
}

TEST(ControllerSave, ResumeIsRecordedOnlyWithACurrentItemAndADuration) {
    Harness h;
    auto& c = h.make();
    c.transport()->saveResumeForCurrent();
    EXPECT_EQ(h.clock.scheduledCount(), 0u) << "no item: nothing recorded, nothing scheduled";
    openAndWait(c, {h.file("film.mkv")}, true);
    ASSERT_FALSE(c.transport()->duration());
    h.clock.advance(5); // let the open's own saves run
    // Compared with a count taken beforehand rather than with zero, as other work may still be
    // scheduled after the open.
    size_t before = h.clock.scheduledCount();
    c.transport()->saveResumeForCurrent();
    EXPECT_EQ(h.clock.scheduledCount(), before) << "no duration yet";
}

TEST(ControllerSave, AFailedSaveIsLoggedAndTheNextChangeSavesAgain) {
    Harness h;
    // The session's folder is blocked by a file of that name.
    std::filesystem::path blocked = h.path("blocked");
    // A regular file stands where the folder should be, so session.json cannot be created below
    // it.
    std::ofstream(blocked) << "not a folder";
    // The place is changed before make(), which builds the controller from it.
    h.places.sessionPath = (blocked / "session.json").string();
    auto& c = h.make();
    captured.clear();
    QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    c.transport()->setVolume(40, false);
    // Just over the session's delay of one second, so the scheduled save is tried.
    h.clock.advance(1.1);
    c.waitForSaves();
    // Put back before the ASSERT, which could otherwise leave the test with the capturing handler
    // still installed.
    qInstallMessageHandler(previous);
    ASSERT_FALSE(captured.isEmpty());
    EXPECT_TRUE(captured.join("\n").contains("session save failed"));

    // With the blocking file gone, the next save can create the folder itself. It takes a new
    // change to start one.
    std::filesystem::remove(blocked);
    c.transport()->setVolume(41, false);
    h.clock.advance(1.1);
    c.waitForSaves();
    EXPECT_TRUE(fileExists(blocked / "session.json"));
    EXPECT_DOUBLE_EQ(SessionStore::load(blocked / "session.json").value.volume, 41);
}

TEST(ControllerSave, SandboxRunNeverTouchesTheUsersSession) {
    Harness h;
    // Must be set before make(), as it decides where the documents go: the session moves to the
    // sandbox folder and the history gets no place at all.
    h.places.sandbox = true;
    auto& c = h.make();
    c.transport()->setVolume(12, false);
    c.saveNow();
    c.waitForSaves();
    EXPECT_FALSE(fileExists(h.path("support/session.json")));
    EXPECT_TRUE(fileExists(h.path("sandbox/session.json")));
    EXPECT_FALSE(c.places().history);
}

TEST(ControllerSave, FileKeyOfAMissingFileHasNoSizeAndNoDate) {
    MediaItem missing(Url::fromFilePath("/nonexistent/q.mp3"));
    // The key joins path, size and date with bars; a missing file gives -1 for the size and 0 for
    // the date.
    EXPECT_EQ(TransportControl::fileKey(missing), "/nonexistent/q.mp3|-1|0");
}

TEST(ControllerSave, DamagedPlaylistAndTagDocumentsThatStayInPlaceAreNotToBeOverwritten) {
    Harness h;
    // Resolved by hand because the damaged files must be in place before a controller exists to
    // ask.
    const DocumentPlaces places = DocumentPlaces::resolve(h.places);
    for (const auto& path : {places.library, places.customTags}) {
        std::filesystem::create_directories(path.parent_path());
        documenttest::writeFile(path, "\x01garbage");
        // Blocked only after the garbage is written. A damaged document that could be moved aside
        // would free its place, and this test needs it to stay.
        documenttest::blockMoveAside(path);
    }
    auto& c = h.make();
    EXPECT_FALSE(c.library()->libraryMayOverwrite());
    EXPECT_FALSE(c.customTagsMayOverwrite());

    // The counterpart: without damaged documents both answers are true, so the refusals above come
    // from the damage.
    Harness fresh;
    auto& d = fresh.make();
    EXPECT_TRUE(d.library()->libraryMayOverwrite());
    EXPECT_TRUE(d.customTagsMayOverwrite());
}

TEST(ControllerSave, ASessionInPlaceThatCannotBeReadIsKeptAndLoggedOnce) {
    Harness h;
    // A FIFO stands where the session lives: it exists but is not a document that can be read.
    const std::filesystem::path session = h.path("support/session.json");
    std::filesystem::create_directories(session.parent_path());
    // Opening a FIFO for reading normally waits until something opens it for writing, so a
    // start-up that simply opened the path could hang here.
    ASSERT_EQ(::mkfifo(session.c_str(), 0600), 0);
    captured.clear();
    // Installed before make(), as the session is read, and the trouble with it logged, during
    // start-up.
    QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    auto& c = h.make();
    c.transport()->setVolume(40, false);
    h.clock.advance(1.1);
    // The timed save and this immediate one both have their chance to write, yet the log must
    // mention the kept session once.
    c.saveNow();
    c.waitForSaves();
    qInstallMessageHandler(previous);
    // Still a FIFO, so it was neither moved aside nor replaced by a saved document.
    EXPECT_TRUE(std::filesystem::is_fifo(session));
    EXPECT_EQ(captured.filter("session kept as it is").size(), 1) << captured.join("\n").toStdString();
    EXPECT_TRUE(captured.filter("could not be read").size() == 1);
}
