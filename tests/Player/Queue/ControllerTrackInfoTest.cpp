// Playlist files through the panels, and track information copied or shown.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "PlayerCore/Media/PlaylistFile.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Window/WindowControl.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Checks saving and loading the queue through file panels, and copying or showing a track's
// information. The harness's panels record each request in `saves` or `opens` and reply from
// `saveAnswers` or `openAnswers`. Without a waiting answer a request counts as cancelled, so an
// answer must be pushed before the call that uses it. The helper reads in binary mode, so saved
// bytes are compared without newline conversion; a file that cannot be opened reads as empty text.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ControllerTrackInfo, TheQueueIsSavedAsM3U8WhereThePanelSays) {
    Harness h;
    auto& c = h.make();
    // With an empty queue the call ends in a message before any panel is asked, so no request is
    // recorded.
    c.queueing()->savePlaylistPanel();
    EXPECT_EQ(c.hud()->message()->text, "播放列表是空的");
    EXPECT_TRUE(h.panels->saves.empty());

    openAndWait(c, {h.file("一.mp3"), h.file("two.flac"), h.file("three.mp3")}, false);
    c.queueing()->savePlaylistPanel(); // cancelled
    // A cancelled request is recorded too, which lets the proposed name and the message be checked
    // without writing a file.
    ASSERT_EQ(h.panels->saves.size(), 1u);
    EXPECT_EQ(h.panels->saves[0].proposedName, "丹霓播放列表.m3u8");
    EXPECT_EQ(h.panels->saves[0].message, "保存为 .m3u8（其他播放器也能打开）");

    const std::filesystem::path target = h.path("out/list.m3u8");
    h.panels->saveAnswers.push_back(Url::fromFilePath(target.string()));
    h.clock.advance(1.3); // the failure before has had its time
    c.queueing()->savePlaylistPanel();
    EXPECT_EQ(c.hud()->message()->symbol, "square.and.arrow.down");
    EXPECT_EQ(c.hud()->message()->text, "已保存 3 项");
    // The file must match, byte for byte, what PlaylistFile makes of the queue. The format itself
    // is not checked here.
    EXPECT_EQ(readFile(target), PlaylistFile::m3u8(c.queue().items()));

    // A folder that cannot be written: the failure is reported, not a success.
    h.file("blocker", "not a folder");
    // `blocker` is a regular file, so no folder of that name can be made and nothing can be
    // written below it.
    h.panels->saveAnswers.push_back(Url::fromFilePath(h.path("blocker/list.m3u8").string()));
    // The clock is not advanced first: the message still showing is a success, and the failure
    // replaces it at once.
    c.queueing()->savePlaylistPanel();
    EXPECT_EQ(c.hud()->message()->text, "保存失败");
}

TEST(ControllerTrackInfo, APlaylistChosenInThePanelBecomesTheQueue) {
    Harness h;
    auto& c = h.make();
    h.file("music/one.mp3");
    Url list = h.file("music/list.m3u", "one.mp3\nhttps://radio.example/live.aac\n");
    c.queueing()->loadPlaylistPanel(); // cancelled
    EXPECT_TRUE(c.queue().isEmpty());
    ASSERT_EQ(h.panels->opens.size(), 1u);
    EXPECT_EQ(h.panels->opens[0].button, "载入");
    EXPECT_EQ(h.panels->opens[0].extensions, (std::vector<std::string>{"m3u8", "m3u", "pls"}));
    EXPECT_FALSE(h.panels->opens[0].multiple);
    // An answer is a list of URLs even though this panel allows only one file.
    h.panels->openAnswers.push_back(std::vector<Url>{list});
    c.queueing()->loadPlaylistPanel();
    // Nothing is waited for here: the entries must be in the queue when the call returns. The
    // assertion also guards the index below.
    ASSERT_EQ(c.queue().count(), 2);
    EXPECT_EQ(c.queue().items()[1].title, "live.aac");
    EXPECT_EQ(c.hud()->message()->text, "已载入 2 项");
    EXPECT_EQ(c.history()->recent().front(), list);
}

TEST(ControllerTrackInfo, CopiedInformationNamesTitleArtistAlbumAndPlace) {
    Harness h;
    auto& c = h.make();
    Url file = h.file("song.mp3");
    struct Case {
        MediaItem item;
        std::string text;
    };
    // An empty album counts as none, so its " · " is dropped, and without an artist the " — " goes
    // as well. A local file is named by its plain path, while a web address keeps its escapes,
    // here %20.
    const std::vector<Case> cases{
        {MediaItem(file, std::nullopt, std::string("Song"), std::string("Artist"), std::string("")),
         "Song — Artist\n" + file.path()},
        {MediaItem(file, std::nullopt, std::string("Song"), std::string("Artist"), std::string("Album")),
         "Song — Artist · Album\n" + file.path()},
        {MediaItem(*Url::parse("https://radio.example/a%20b.mp3"), std::nullopt, std::string("Live")),
         "Live\nhttps://radio.example/a%20b.mp3"},
    };
    for (const Case& test : cases) {
        c.copyInfo(test.item);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), test.text);
        EXPECT_EQ(c.hud()->message()->text, "已拷贝曲目信息");
        EXPECT_EQ(c.hud()->message()->symbol, "doc.on.doc");
    }
    // Without an item and without a current one: nothing.
    QGuiApplication::clipboard()->setText("untouched");
    Harness empty;
    // make() hands back the controller that the harness keeps, which is why it can be read from
    // `empty` afterwards.
    empty.make().copyInfo(std::nullopt);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_FALSE(empty.controller->hud()->message());
}

TEST(ControllerTrackInfo, ShowingInformationLiftsAnAudioCardAndNamesAVideosFormat) {
    Harness h;
    auto& c = h.make();
    c.showInfo(std::nullopt); // empty queue
    EXPECT_FALSE(c.hud()->message());
    openAndWait(c, {h.file("a.mp3"), h.file("b.mp3"), h.file("film.mkv")}, true);
    // Starts from another tab, so that the switch back to the playing view can be seen.
    c.window()->setTab(MainTab::equalizer);
    c.showInfo(1);
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    EXPECT_EQ(c.carousel()->physics().target(), 1);
    // The lift falls between 0.4 s and 0.5 s after the request, so neither step can be lengthened
    // freely.
    h.clock.advance(0.4);
    EXPECT_FALSE(c.window()->isLifted()) << "the carousel moves first";
    h.clock.advance(0.1);
    EXPECT_TRUE(c.window()->isLifted());

    // Puts the card down again, so that the check after the video does not see the lift left by
    // the audio item.
    c.window()->setLifted(false);
    c.showInfo(2);
    EXPECT_EQ(c.hud()->message()->symbol, "info.circle");
    EXPECT_EQ(c.hud()->message()->text, "film");
    // Twice as long as the audio card needed at most, so a late lift would show.
    h.clock.advance(1);
    EXPECT_FALSE(c.window()->isLifted()) << "videos are not lifted";
    // Row 9 is beyond the three rows, so the request is ignored and the film's message stays.
    c.showInfo(9);
    EXPECT_EQ(c.hud()->message()->text, "film");
}
