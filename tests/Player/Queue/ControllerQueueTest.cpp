// The controller and the queue: opening files, folders and playlists, removing and moving.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Drives a controller from the harness and checks the queue, the message shown, the recent list
// and what the engine was asked to do. Files go in through openAndWait, and edits then go through
// queueing() or transport(). Tests that count loads or commands call clearRecords first, so the
// traffic of the opening is left out; others read only the latest load. The helper below reduces
// the queue to last path components in row order, so one comparison covers both membership and
// order.
std::vector<std::string> titles(const PlayerController& c) {
    std::vector<std::string> list;
    for (const auto& item : c.queue().items()) {
        list.push_back(item.url.lastPathComponent());
    }
    return list;
}

} // namespace

TEST(ControllerQueue, OpenReportsEveryOutcome) {
    Harness h;
    auto& c = h.make();
    // The first four are written to disk. `missing` is only a path with no file behind it, which
    // is what makes its step end with nothing playable.
    Url a = h.file("a.mp3");
    Url b = h.file("b.mp3");
    Url film = h.file("film.mp4");
    Url subs = h.file("film.srt");
    Url missing = Url::fromFilePath(h.path("gone.mp3").string());

    struct Step {
        std::vector<Url> urls;
        bool playNow;
        std::string symbol;
        std::string text;
    };
    // The steps share one controller, so each row depends on the queue left by the rows before it.
    // a.mp3 is new in the third step and already there in the fourth; of {a, b} in the sixth only
    // b.mp3 is new, hence a count of 1. Reordering the rows changes the expected texts.
    const std::vector<Step> steps{
        {{}, true, "exclamationmark.circle", "没有可播放的文件"},
        {{missing}, true, "exclamationmark.circle", "没有可播放的文件"},
        {{a}, true, "plus.circle", "已添加 1 项"},
        {{a}, true, "checkmark.circle", "这首已经在列表里了"},
        {{subs}, true, "exclamationmark.circle", "没有可播放的文件"}, // an audio file is current
        {{a, b}, false, "plus.circle", "已添加 1 项 · 在卡片和列表的最后"},
        {{a, b}, true, "checkmark.circle", "这些已经都在列表里了"},
        {{film, subs}, true, "plus.circle", "已添加 1 项"}, // the subtitle file is ignored
    };
    for (const Step& step : steps) {
        h.clock.advance(1.3); // the last message, which may be a failure, has had its time
        openAndWait(c, step.urls, step.playNow);
        // An assertion that ends the test, because the next lines dereference the message.
        ASSERT_TRUE(c.hud()->message());
        EXPECT_EQ(c.hud()->message()->symbol, step.symbol) << step.text;
        EXPECT_EQ(c.hud()->message()->text, step.text);
    }
    // a.mp3 was given four times and b.mp3 twice, yet each has one row, and neither the missing
    // file nor the subtitle file left one.
    EXPECT_EQ(titles(c), (std::vector<std::string>{"a.mp3", "b.mp3", "film.mp4"}));
    // The last step played the film, and the part below rests on that: the list {subs} refused in
    // the fifth step, while audio was current, is accepted once a video is.
    EXPECT_TRUE(c.isVideo());

    // A lone subtitle file while a video plays is loaded and selected.
    h.engine->clearRecords();
    openAndWait(c, {subs}, true);
    EXPECT_EQ(c.hud()->message()->text, "已加载字幕");
    EXPECT_EQ(c.hud()->message()->symbol, "captions.bubble");
    ASSERT_EQ(h.engine->commands.size(), 1u);
    EXPECT_EQ(h.engine->commands[0], (std::vector<std::string>{"sub-add", subs.path(), "select"}));
}

TEST(ControllerQueue, AlreadyQueuedFileWithPlayNowJumpsToItsEntry) {
    Harness h;
    auto& c = h.make();
    Url a = h.file("a.mp3");
    Url b = h.file("b.mp3");
    openAndWait(c, {a, b}, true);
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));
    // Drops the load of a.mp3 made by the first open, so the single load counted below can only
    // come from the second.
    h.engine->clearRecords();
    openAndWait(c, {b}, true);
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    // Both files are queued already, so nothing is added. The open becomes a jump from row 0 to
    // row 1, with one load for b.mp3.
    ASSERT_EQ(h.engine->loads.size(), 1u);
    EXPECT_EQ(h.engine->loads[0].target, b.path());
}

TEST(ControllerQueue, FoldersExpandInNaturalOrderWithoutHiddenFiles) {
    Harness h;
    // By plain character order "10" would come before "2", so the expected order shows that
    // numbers compare by value. `.hidden.mp3` has a playable extension and is left out for its
    // leading dot; `inner.mp3` has an ordinary name and is left out for the folder it is in.
    h.file("album/10.mp3");
    h.file("album/2.mp3");
    h.file("album/.hidden.mp3");
    h.file("album/.secret/inner.mp3");
    h.file("album/notes.txt");
    h.file("album/sheet.cue");
    h.file("album/disc 2/1.flac");
    // expand is called on the class, so no controller is made and the harness only supplies the
    // folder.
    auto expanded = QueueControl::expand({Url::fromFilePath(h.path("album").string())});
    std::vector<std::string> names;
    for (const Url& url : expanded) {
        // Cuts off the folder's path and the separator after it, which is the + 1, so that a file
        // in a subfolder still shows where it was: "disc 2/1.flac".
        names.push_back(url.path().substr(h.path("album").string().size() + 1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"2.mp3", "10.mp3", "disc 2/1.flac"}));
    // A file given twice is listed twice; nothing is de-duplicated here.
    Url two = Url::fromFilePath(h.path("album/2.mp3").string());
    EXPECT_EQ(QueueControl::expand({two, two}).size(), 2u);
}

TEST(ControllerQueue, OpenRemembersTheGivenUrlsAsRecent) {
    Harness h;
    auto& c = h.make();
    Url a = h.file("a.mp3");
    // This is only a path, so it can be made before the next line creates the folder by writing a
    // file into it.
    Url folder = Url::fromFilePath(h.path("album").string());
    h.file("album/x.mp3");
    Url subs = h.file("a.srt");
    openAndWait(c, {a, folder, subs}, true);
    // The list keeps what was given, not what it expands to: the folder stands for itself rather
    // than for x.mp3. The subtitle file is left out, and one open keeps its URLs in the given
    // order.
    EXPECT_EQ(c.history()->recent(), (std::vector<Url>{a, folder}));
    EXPECT_EQ(h.prefs.texts("recent"), (std::vector<std::string>{a.path(), folder.path()}));
    // Opened without playing, these still count as recent. The 2 entries from before and 14 more
    // make 16, of which the list holds 12, with the last opened, n13.mp3, in front.
    for (int i = 0; i < 14; ++i) {
        openAndWait(c, {h.file("n" + std::to_string(i) + ".mp3")}, false);
    }
    EXPECT_EQ(c.history()->recent().size(), 12u);
    EXPECT_EQ(c.history()->recent().front().lastPathComponent(), "n13.mp3");
}

TEST(ControllerQueue, ASinglePlaylistFileBecomesTheQueue) {
    Harness h;
    auto& c = h.make();
    h.file("music/one.mp3");
    h.file("music/two.flac");
    // The upper-case extension must still be recognised. Entries are relative to the list's own
    // folder, and missing.mp3 names no file there, so 2 of the 3 entries are queued.
    Url list = h.file("music/LIST.M3U8", "#EXTM3U\none.mp3\nmissing.mp3\ntwo.flac\n");
    openAndWait(c, {list}, true);
    EXPECT_EQ(titles(c), (std::vector<std::string>{"one.mp3", "two.flac"}));
    EXPECT_EQ(c.hud()->message()->text, "已载入 2 项");
    EXPECT_EQ(c.history()->recent(), (std::vector<Url>{list}));
    ASSERT_FALSE(h.engine->loads.empty());
    // The load carries an explicit 0, so the playlist's first item starts from the beginning.
    EXPECT_EQ(h.engine->loads.back().start, std::optional<double>(0));

    // With other files, each playlist file adds its entries in its place, all as one open; opened
    // again, they are all found in the queue, and the first of them plays again.
    Harness other;
    auto& d = other.make();
    other.file("lists/one.mp3");
    other.file("lists/two.mp3");
    Url song = other.file("song.mp3");
    // The web address is queued although there is no local file for it, unlike the missing local
    // entry above.
    Url m3u = other.file("lists/l.m3u", "one.mp3\nhttps://radio.example/live.mp3\n");
    Url pls = other.file("lists/l.pls", "[playlist]\nFile1=two.mp3\nNumberOfEntries=1\n");
    openAndWait(d, {m3u, song, pls}, true);
    // Two entries from the first list, the song, then one from the second give 4 rows in the order
    // of the arguments.
    EXPECT_EQ(titles(d), (std::vector<std::string>{"one.mp3", "live.mp3", "song.mp3", "two.mp3"}));
    EXPECT_EQ(d.hud()->message()->text, "已添加 4 项");
    EXPECT_EQ(d.queue().currentIndex(), std::optional<int>(0));
    EXPECT_EQ(d.history()->recent(), (std::vector<Url>{m3u, song, pls}));
    // Makes song.mp3 current at row 2, so that the jump to row 3 below differs both from staying
    // put and from starting over at row 0.
    d.transport()->play(2, 0.0);
    // The lists are given in the opposite order. The first entry is now two.mp3 from the .pls,
    // which sits at row 3, so that row becomes current while the queue keeps its 4 rows.
    openAndWait(d, {pls, m3u}, true);
    EXPECT_EQ(titles(d).size(), 4u);
    ASSERT_TRUE(d.hud()->message());
    EXPECT_EQ(d.hud()->message()->symbol, "checkmark.circle");
    EXPECT_EQ(d.hud()->message()->text, "这些已经都在列表里了");
    EXPECT_EQ(d.queue().currentIndex(), std::optional<int>(3)) << "the first given entry plays again";

    Harness empty;
    auto& e = empty.make();
    // A playlist without entries has its own message, not the general one for files that cannot be
    // played.
    openAndWait(e, {empty.file("nothing.pls", "[playlist]\nNumberOfEntries=0\n")}, true);
    EXPECT_EQ(e.hud()->message()->text, "列表里没有能播放的文件");
}

// The list's folder holds the file it names and one it does not; only the named one is queued. A
// UTF-16 list without its mark reads as Latin-1 whose every entry holds a NUL: nothing is queued,
// neither a file cut at the NUL nor the folder's own files.
TEST(ControllerQueue, PlaylistTextIsReadAsUtf8WithOrWithoutAMarkElseAsLatin1) {
    // Writes each 16-bit unit as two bytes, low byte first when littleEndian is set. The mark
    // U+FEFF is put in front of the text and goes through the same loop, so it comes out as FF FE
    // or FE FF to match; U+6B4C becomes 4C 6B or 6B 4C.
    const auto utf16 = [](std::u16string_view text, bool littleEndian, bool mark) {
        std::string bytes;
        for (const char16_t unit : (mark ? u"\uFEFF" + std::u16string(text) : std::u16string(text))) {
            const char lo = static_cast<char>(unit & 0xFF);
            const char hi = static_cast<char>(unit >> 8);
            // The braces list the two characters, so a zero byte is kept: 'm' is 6D 00 in
            // little-endian order.
            bytes += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
        }
        return bytes;
    };
    struct Case {
        std::string text;
        std::string file;
        bool queued;
    };
    // File names are written as UTF-8 whatever the list's encoding. In the third case E9 followed
    // by a dot is not valid UTF-8, so the text is read as Latin-1, where E9 is é, which is C3 A9
    // in UTF-8. The last two cases differ in byte order and mark, and only the one with a mark is
    // queued.
    const std::vector<Case> cases = {
        {"\xEF\xBB\xBF#EXTM3U\n\xE6\xAD\x8C.mp3\n", "\xE6\xAD\x8C.mp3", true}, // 歌.mp3 after a mark
        {"#EXTM3U\n\xE6\xAD\x8C.mp3\n", "\xE6\xAD\x8C.mp3", true},
        {"#EXTM3U\ncaf\xE9.mp3\n", "caf\xC3\xA9.mp3", true}, // café.mp3 in Latin-1
        {utf16(u"#EXTM3U\r\n\u6B4C.mp3\r\n", true, true), "\xE6\xAD\x8C.mp3", true},
        {utf16(u"#EXTM3U\r\n\u6B4C.mp3\r\n", false, true), "\xE6\xAD\x8C.mp3", true},
        {utf16(u"#EXTM3U\r\n\u6B4C.mp3\r\n", true, false), "\xE6\xAD\x8C.mp3", false},
    };
    for (const Case& test : cases) {
        // PrintToString escapes unprintable bytes, so a failing case can be recognised in the
        // output.
        SCOPED_TRACE(::testing::PrintToString(test.text));
        // A new harness for each case, since they all use the same folder and list name and expect
        // a queue that was empty before.
        Harness h;
        auto& c = h.make();
        h.file("music/" + test.file);
        h.file("music/unnamed.mp3");
        openAndWait(c, {h.file("music/list.m3u8", test.text)}, true);
        EXPECT_EQ(titles(c), test.queued ? std::vector<std::string>{test.file} : std::vector<std::string>{});
        if (!test.queued) {
            ASSERT_TRUE(c.hud()->message());
            EXPECT_EQ(c.hud()->message()->text, "列表里没有能播放的文件");
        }
    }
}

TEST(ControllerQueue, RemovingTheCurrentRowPlaysTheNextFromTheStart) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3"), h.file("c.mp3")};
    openAndWait(c, files, true);
    c.transport()->play(2, 0.0);
    h.engine->clearRecords();
    c.queueing()->remove(0); // an earlier row: c stays current, no restart
    // c.mp3 moves from row 2 to row 1 because a row before it went; the item is the same, so no
    // load follows.
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    EXPECT_TRUE(h.engine->loads.empty());
    c.queueing()->remove(1); // the current last row: the new last row plays from 0 s
    // Of b and c, row 1 is removed and no row follows it, so the current index falls back to 0,
    // which is b.mp3, files[1].
    ASSERT_EQ(h.engine->loads.size(), 1u);
    EXPECT_EQ(h.engine->loads[0].target, files[1].path());
    EXPECT_EQ(h.engine->loads[0].start, std::optional<double>(0));
}

TEST(ControllerQueue, RemovingTheOnlyItemStopsAndClearsNowPlaying) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    // Set before the event is sent, so that the length is already there when the loaded file is
    // handled.
    h.engine->doubles["duration"] = 100;
    h.send(fileLoaded(h.path("a.mp3").string()));
    c.transport()->seekTo(30);
    h.engine->clearRecords();
    c.queueing()->remove(0);
    // The whole command list is compared, so a stop must be the only command sent.
    EXPECT_EQ(h.engine->commands, (std::vector<std::vector<std::string>>{{"stop"}}));
    EXPECT_FALSE(c.transport()->hasMedia());
    EXPECT_FALSE(c.transport()->isPlaying());
    // The length and the position stay at 100 and 30 after the last row is removed, whereas
    // clearQueue in the next test resets them to none and 0.
    EXPECT_EQ(c.transport()->duration(), std::optional<double>(100));
    EXPECT_DOUBLE_EQ(c.transport()->position(), 30);
    EXPECT_TRUE(h.nowPlaying->lastWasClear);
}

TEST(ControllerQueue, ClearingStopsAndForgetsTheTrack) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3"), h.file("b.mp3")}, true);
    // One step leads to RepeatMode::one, which must still be set after the clearing.
    c.transport()->cycleRepeat();
    c.queueing()->clearQueue(false);
    EXPECT_TRUE(c.queue().isEmpty());
    EXPECT_FALSE(c.transport()->hasMedia());
    EXPECT_EQ(c.transport()->duration(), std::nullopt);
    EXPECT_DOUBLE_EQ(c.transport()->position(), 0);
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::one);
    EXPECT_TRUE(h.nowPlaying->lastWasClear);
    EXPECT_EQ(c.carousel()->physics().count(), 0);
}

TEST(ControllerQueue, MovingKeepsTheCurrentItemAndAnEmptySetDoesNothing) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3"), h.file("c.mp3")};
    openAndWait(c, files, true);
    // Lets the work scheduled by the open run out, so that a count of 0 below speaks for the empty
    // move alone.
    h.clock.advance(5);
    h.engine->clearRecords();
    c.queueing()->move({}, 0);
    EXPECT_EQ(h.clock.scheduledCount(), 0u) << "no save scheduled";
    EXPECT_TRUE(h.engine->commands.empty());
    // The target is a gap counted before the row is taken out: 3 is the gap after the last of
    // three rows, so a.mp3 ends at row 2. It was current at row 0, and both the current index and
    // the carousel follow it there.
    c.queueing()->move({0}, 3);
    EXPECT_EQ(titles(c), (std::vector<std::string>{"b.mp3", "c.mp3", "a.mp3"}));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
    EXPECT_EQ(c.carousel()->physics().target(), 2);
}

TEST(ControllerQueue, TrackChoicesGoToTheEngineAndAreReadBackSoon) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("film.mkv")}, true);
    // No subtitle is written as the word "no", and a chosen track as its number in text form.
    c.transport()->selectSubtitle(std::nullopt);
    EXPECT_EQ(std::get<std::string>(*h.engine->lastWrite("sid")), "no");
    c.transport()->selectSubtitle(3);
    EXPECT_EQ(std::get<std::string>(*h.engine->lastWrite("sid")), "3");
    c.transport()->selectAudioTrack(2);
    EXPECT_EQ(std::get<std::string>(*h.engine->lastWrite("aid")), "2");
    // Changed only after the choices were made, so the tracks seen later must come from a delayed
    // read.
    h.engine->trackList = {track(2, MPVTrack::Kind::audio), track(3, MPVTrack::Kind::sub)};
    // 0.14 s is still too early and 0.16 s in all is enough, so the test pins the read between the
    // two.
    h.clock.advance(0.14);
    EXPECT_TRUE(c.transport()->tracks().empty());
    h.clock.advance(0.02);
    EXPECT_EQ(c.transport()->tracks().size(), 2u);
}

TEST(ControllerQueue, RevealingAWebAddressExplainsWhy) {
    Harness h;
    auto& c = h.make();
    // The item is passed directly and need not be in the queue, which is empty here.
    c.revealInFinder(MediaItem(*Url::parse("https://example.org/live.mp3")));
    EXPECT_EQ(c.hud()->message()->text, "网络地址没有本地文件");
    EXPECT_EQ(c.hud()->message()->symbol, "globe");
}

TEST(ControllerQueue, RemovingTheCurrentRowKeepsItsResumePositionUnderItsOwnKey) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3"), h.file("c.mp3")};
    openAndWait(c, files, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(files[0].path()));
    h.send(property("time-pos", 150));
    // One frame runs after the reported time and before the position is read. The tolerance of 0.5
    // s allows for small movement in between.
    h.frames.frame(1.0 / 120, h.clock.now());
    ASSERT_NEAR(c.transport()->position(), 150, 0.5);
    // The position has to be stored while a.mp3 is still the current item. Stored after b.mp3 took
    // over, the 150 s would land under b's key.
    c.queueing()->remove(0);
    ASSERT_EQ(h.engine->loads.back().target, files[1].path());
    EXPECT_EQ(c.session().resume.position(TransportControl::fileKey(MediaItem(files[1]))), std::nullopt)
        << "the removed item's position is not the next item's";
    // The key comes out the same for an item built afresh from the same URL, so the removed row
    // itself is not needed to look it up.
    auto left = c.session().resume.position(TransportControl::fileKey(MediaItem(files[0])));
    ASSERT_TRUE(left);
    EXPECT_NEAR(*left, 150, 0.5);
}

TEST(ControllerQueue, LoadingAPlaylistKeepsTheLeftItemsResumePositionUnderItsOwnKey) {
    Harness h;
    auto& c = h.make();
    Url song = h.file("song.mp3");
    openAndWait(c, {song}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(song.path()));
    h.send(property("time-pos", 150));
    h.frames.frame(1.0 / 120, h.clock.now());
    h.file("music/one.mp3");
    h.file("music/two.flac");
    // The playlist replaces the queue, so song.mp3 has no row afterwards, and its 150 s must be
    // stored under its key before the change.
    openAndWait(c, {h.file("music/list.m3u8", "one.mp3\ntwo.flac\n")}, true);
    ASSERT_EQ(titles(c), (std::vector<std::string>{"one.mp3", "two.flac"}));
    EXPECT_EQ(c.session().resume.position(TransportControl::fileKey(c.queue().items()[0])), std::nullopt)
        << "the left item's position is not the playlist's first item's";
    auto left = c.session().resume.position(TransportControl::fileKey(MediaItem(song)));
    ASSERT_TRUE(left);
    EXPECT_NEAR(*left, 150, 0.5);
}

TEST(ControllerQueue, MovingAnUnsortedSetMovesItsSmallestIndex) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> files{h.file("a.mp3"), h.file("b.mp3"), h.file("c.mp3")};
    openAndWait(c, files, false);
    // Only row 0 moves, to the gap after the last row, giving b, c, a. Moving both rows would give
    // b, a, c, and taking the first index given, 2, would leave a, b, c.
    c.queueing()->move({2, 0}, 3);
    EXPECT_EQ(titles(c), (std::vector<std::string>{"b.mp3", "c.mp3", "a.mp3"}));
}
