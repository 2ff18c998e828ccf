// Tests of the controller's item details: one read per path, tags applied to the queue and Now
// Playing, the prefetch window, unreadable files, and the properties card commands.

#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"

#include "PlayerCore/Documents/SessionStore.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <fstream>

#include <gtest/gtest.h>

namespace quarl {
namespace {

using testing::Harness;
using testing::waitFor;

Url song(Harness& h, const std::string& name, std::vector<std::string> tags) {
    const auto file = h.path(name);
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "libmp3lame"};
    for (const std::string& tag : tags) {
        args.push_back("-metadata");
        args.push_back(tag);
    }
    args.push_back(file.string());
    EXPECT_TRUE(test::makeMedia(args));
    return Url::fromFilePath(file.string());
}

TEST(ControllerDetails, TagsReachTheQueueAndNowPlaying) {
    Harness h;
    auto& c = h.make();
    const Url url =
        song(h, "music/01 - file name.mp3", {"title=Tagged Title", "artist=The Artist", "album=The Album"});
    testing::openAndWait(c, {url}, true);
    ASSERT_NE(c.current(), nullptr);
    const std::string path = c.current()->id();
    ASSERT_TRUE(waitFor([&] { return c.covers()->details(*c.current()) != nullptr; }));

    EXPECT_FALSE(c.covers()->isLoadingDetails(path));
    EXPECT_EQ(c.current()->title, "Tagged Title");
    EXPECT_EQ(c.current()->artist, "The Artist");
    EXPECT_EQ(c.current()->album, "The Album");
    ASSERT_TRUE(c.transport()->duration().has_value()); // the engine had reported none yet
    EXPECT_EQ(c.covers()->fileProperties().count(path), 1u);
    EXPECT_FALSE(c.covers()->details(*c.current())->coverImage.has_value()); // the cache keeps no picture
    ASSERT_NE(h.nowPlaying, nullptr);
    ASSERT_FALSE(h.nowPlaying->updates.empty());
    const NowPlayingInfo& last = h.nowPlaying->updates.back();
    EXPECT_EQ(last.title, "Tagged Title");
    EXPECT_EQ(last.artist, "The Artist");
    EXPECT_EQ(last.album, "The Album");
}

// A song read once keeps its tags when a playlist file queues it again as a bare entry: the cards,
// the play bar, the desktop's media controls and the session all read the queued item, while the
// card's back reads the details already cached.
TEST(ControllerDetails, ASongReadBeforeKeepsItsTagsWhenAPlaylistFileQueuesItAgain) {
    Harness h;
    auto& c = h.make();
    const Url a = song(h, "music/a.mp3", {"title=Song A", "artist=Singer A", "album=Album A"});
    const Url b = song(h, "music/b.mp3", {"title=Song B", "artist=Singer B", "album=Album B"});
    testing::openAndWait(c, {a, b}, true);
    ASSERT_TRUE(waitFor([&] { return c.queue().items().size() == 2 && c.covers()->details(c.queue().items()[1]); }));
    ASSERT_EQ(c.queue().items()[1].artist, "Singer B");

    // An M3U with relative entries and EXTINF lines of its own naming.
    std::filesystem::path list = h.path("list.m3u");
    {
        std::ofstream out(list);
        out << "#EXTM3U\n#EXTINF:1,Someone Else - Other Name\nmusic/b.mp3\n#EXTINF:1,Another\nmusic/a.mp3\n";
    }
    testing::openAndWait(c, {Url::fromFilePath(list.string())}, true);
    ASSERT_TRUE(waitFor([&] { return c.queue().items().size() == 2 && c.queue().items()[0].id() == b.path(); }));
    h.send(testing::fileLoaded(b.path())); // the engine has loaded the list's first song
    QCoreApplication::processEvents(); // what the opening queued
    for (const MediaItem& item : c.queue().items()) {
        EXPECT_FALSE(c.covers()->isLoadingDetails(item.id())) << "read once, from the cache now";
    }
    const MediaItem& first = c.queue().items()[0];
    EXPECT_EQ(first.title, "Song B");
    EXPECT_EQ(first.artist, "Singer B");
    EXPECT_EQ(first.album, "Album B");
    EXPECT_EQ(c.queue().items()[1].artist, "Singer A");
    ASSERT_NE(c.current(), nullptr);
    EXPECT_EQ(c.current()->artist, "Singer B");
    // The desktop's media controls are told the tags too, once the song has loaded.
    EXPECT_TRUE(waitFor([&] {
        return !h.nowPlaying->updates.empty() && h.nowPlaying->updates.back().artist == "Singer B";
    }));
    ASSERT_FALSE(h.nowPlaying->updates.empty());
    EXPECT_EQ(h.nowPlaying->updates.back().artist, "Singer B");
    EXPECT_EQ(h.nowPlaying->updates.back().album, "Album B");
    c.saveNow();
    c.waitForSaves();
    const auto saved = SessionStore::load(c.places().session).value.queue.items();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].artist, "Singer B");
    EXPECT_EQ(saved[0].album, "Album B");
    EXPECT_EQ(saved[1].album, "Album A");
}

TEST(ControllerDetails, AFilesOwnCoverIsStoredAndAFileWithoutOneGetsAGeneratedCover) {
    Harness h;
    auto& c = h.make();
    // One song with an attached picture, one without; the cover beside neither.
    ASSERT_TRUE(test::makePicture(h.path("pic.png"), 64, 48));
    std::filesystem::create_directories(h.path("music"));
    ASSERT_TRUE(
        test::makeMedia({"-f", "lavfi", "-i", "sine=duration=0.5", "-i", h.path("pic.png").string(), "-map",
                         "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v",
                         "attached_pic", "-id3v2_version", "3", h.path("music/with.mp3").string()}));
    const Url plain = song(h, "music/plain.mp3", {"title=Plain"});
    testing::openAndWait(c, {Url::fromFilePath(h.path("music/with.mp3").string()), plain}, false);
    const MediaItem with = c.queue().items().at(0);
    const MediaItem without = c.queue().items().at(1);
    c.covers()->ensureDetails(with);
    c.covers()->ensureDetails(without);
    ASSERT_TRUE(waitFor([&] { return c.covers()->art(with).has_value() && c.covers()->art(without).has_value(); }));

    EXPECT_EQ(c.covers()->fileCoverIDs().count(with.id()), 1u);
    EXPECT_EQ(c.covers()->fileCoverIDs().count(without.id()), 0u);
    const CoverArt own = *c.covers()->art(with);
    EXPECT_FALSE(own.isGenerated);
    EXPECT_EQ(own.origin, "file");
    EXPECT_TRUE(c.covers()->art(without)->isGenerated);
}

// Files carrying the same picture (the tracks of one album) share one rendering of its art, asked
// for at once or after it is held; a file with another picture gets its own.
TEST(ControllerDetails, SongsCarryingOnePictureShareItsArt) {
    Harness h;
    auto& c = h.make();
    std::filesystem::create_directories(h.path("music"));
    ASSERT_TRUE(test::makePicture(h.path("one.png"), 64, 48));
    ASSERT_TRUE(test::makePicture(h.path("two.png"), 48, 64));
    const auto withPicture = [&](const std::string& name, const std::string& picture) {
        const auto made = h.path("music/" + name + ".mp3");
        EXPECT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=0.5", "-i", h.path(picture).string(),
                                     "-map", "0:a", "-map", "1:v", "-c:a", "libmp3lame", "-c:v", "copy",
                                     "-disposition:v", "attached_pic", "-id3v2_version", "3", "-metadata",
                                     "title=" + name, made.string()}));
        return Url::fromFilePath(made.string());
    };
    const Url first = withPicture("first", "one.png");
    const Url second = withPicture("second", "one.png");
    const Url other = withPicture("other", "two.png");
    const Url later = withPicture("later", "one.png");
    testing::openAndWait(c, {first, second, other}, false);
    const std::vector<MediaItem> items = c.queue().items();
    for (const MediaItem& item : items) {
        c.covers()->ensureDetails(item);
    }
    const auto held = [&](const MediaItem& item) { return c.covers()->store().peek(item.id()); };
    ASSERT_TRUE(waitFor([&] { return held(items[0]) && held(items[1]) && held(items[2]); }));

    // The digest is the SHA-256 of the picture's bytes as the file carries them.
    const test::ChildResult sum = test::runChild({"sha256sum", h.path("one.png").string()});
    ASSERT_TRUE(sum.ok());
    ASSERT_NE(c.covers()->details(items[0]), nullptr);
    EXPECT_EQ(c.covers()->details(items[0])->coverDigest, sum.output.substr(0, 64));

    EXPECT_EQ(held(items[1])->image.cacheKey(), held(items[0])->image.cacheKey());
    EXPECT_EQ(held(items[1])->backdrop.cacheKey(), held(items[0])->backdrop.cacheKey());
    EXPECT_NE(held(items[2])->image.cacheKey(), held(items[0])->image.cacheKey());
    EXPECT_EQ(held(items[2])->image.size(), QSize(48, 64));
    EXPECT_EQ(held(items[0])->origin, "file");

    // A file queued once the art is held takes it as it is.
    testing::openAndWait(c, {later}, false);
    ASSERT_EQ(c.queue().items().size(), 4u);
    const MediaItem last = c.queue().items().back();
    c.covers()->ensureDetails(last);
    ASSERT_TRUE(waitFor([&] { return held(last) != nullptr; }));
    EXPECT_EQ(held(last)->image.cacheKey(), held(items[0])->image.cacheKey());
    EXPECT_EQ(held(last)->frosted.cacheKey(), held(items[0])->frosted.cacheKey());
}

TEST(ControllerDetails, OneReadPerPath) {
    Harness h;
    auto& c = h.make();
    const Url url = song(h, "a.mp3", {"title=A"});
    testing::openAndWait(c, {url}, false);
    const MediaItem item = c.queue().items().at(0);
    c.covers()->ensureDetails(item);
    c.covers()->ensureDetails(item);
    int applied = 0;
    QObject::connect(c.covers(), &CoverControl::detailsChanged, [&](const QString&) { ++applied; });
    ASSERT_TRUE(waitFor([&] { return c.covers()->details(item) != nullptr; }));
    c.covers()->ensureDetails(item); // already read: nothing starts
    EXPECT_FALSE(c.covers()->isLoadingDetails(item.id()));
    // A later, unrelated read proves that no second read of the first file was applied meanwhile.
    const Url other = song(h, "b.mp3", {"title=B"});
    testing::openAndWait(c, {other}, false);
    ASSERT_TRUE(waitFor([&] { return c.covers()->details(c.queue().items().at(1)) != nullptr; }));
    EXPECT_EQ(applied, 2);
}

TEST(ControllerDetails, UnreadableFileKeepsItsNameAndTheQueueGoesOn) {
    Harness h;
    auto& c = h.make();
    const Url broken = h.file("music/02 - Singer - Broken.mp3", std::string(64, '\0'));
    const Url good = song(h, "music/good.mp3", {"title=Good"});
    testing::openAndWait(c, {broken, good}, true);
    ASSERT_TRUE(waitFor([&] {
        return c.covers()->details(c.queue().items().at(0)) && c.covers()->details(c.queue().items().at(1));
    }));
    EXPECT_EQ(c.queue().items().at(0).title, "Broken");
    EXPECT_FALSE(c.queue().items().at(0).formatLine.has_value());
    EXPECT_EQ(c.queue().items().at(1).title, "Good");
}

TEST(ControllerDetails, PrefetchWindowReadsFiveEitherSide) {
    Harness h;
    auto& c = h.make();
    // Opening reads the first 24 items; the window around 30 lies past them.
    std::vector<Url> urls;
    for (int i = 0; i < 40; ++i) {
        urls.push_back(h.file("m/" + std::to_string(100 + i) + ".mp3", std::string(64, '\0')));
    }
    testing::openAndWait(c, urls, false);
    ASSERT_TRUE(waitFor([&] { return c.queue().items().size() == urls.size(); }));
    const auto touched = [&](size_t i) {
        const MediaItem& item = c.queue().items()[i];
        return c.covers()->isLoadingDetails(item.id()) || c.covers()->details(item) != nullptr;
    };
    for (size_t i = 24; i < urls.size(); ++i) {
        ASSERT_FALSE(touched(i)) << i << " was read before the prefetch";
    }
    c.covers()->prefetchAround(30);
    for (size_t i = 24; i < urls.size(); ++i) {
        EXPECT_EQ(touched(i), i >= 25 && i <= 35) << i;
    }
    // The reads come back: the window's items have their details.
    ASSERT_TRUE(waitFor([&] {
        for (size_t i = 25; i <= 35; ++i) {
            if (!c.covers()->details(c.queue().items()[i])) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_FALSE(touched(24));
    EXPECT_FALSE(touched(36));
}

TEST(ControllerDetails, PropertiesCardCommands) {
    Harness h;
    auto& c = h.make();
    const Url a = song(h, "a.mp3", {"title=A"});
    const Url b = song(h, "b.mp3", {"title=B"});
    testing::openAndWait(c, {a, b}, false);
    const QString idA = QString::fromStdString(c.queue().items().at(0).id());
    const QString idB = QString::fromStdString(c.queue().items().at(1).id());
    c.covers()->toggleProperties(idA);
    EXPECT_EQ(c.covers()->flippedRowID(), idA.toStdString());
    ASSERT_TRUE(waitFor([&] { return c.covers()->fileProperties().count(idA.toStdString()) != 0; }));
    EXPECT_EQ(c.covers()->fileProperties().at(idA.toStdString()).rows.front().first, "音频");
    c.covers()->toggleProperties(idB);
    EXPECT_EQ(c.covers()->flippedRowID(), idB.toStdString());
    c.covers()->toggleProperties(idB);
    EXPECT_FALSE(c.covers()->flippedRowID().has_value());
    c.covers()->toggleProperties(idA);
    c.covers()->closeProperties();
    EXPECT_FALSE(c.covers()->flippedRowID().has_value());
    // An id that names no item loads nothing.
    c.covers()->loadProperties(QStringLiteral("/nowhere/x.mp3"));
    EXPECT_EQ(c.covers()->fileProperties().count("/nowhere/x.mp3"), 0u);
}

// Items that are only in the shown user playlist get their properties from a probe of their file;
// playlists not shown are not searched.
TEST(ControllerDetails, PropertiesAreFoundInTheShownUserPlaylist) {
    Harness h;
    // The read brings no properties, so only the probe can fill the card.
    h.analysis.readDetails = [](const MediaItem& item, const CustomTags&) {
        MediaDetails read;
        read.item = item;
        return read;
    };
    auto& c = h.make();
    const Url a = song(h, "a.mp3", {"title=A"});
    const Url b = song(h, "b.mp3", {"title=B"});
    const std::string shown = c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(a)});
    c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(b)});
    c.library()->viewPlaylist(QString::fromStdString(shown));
    ASSERT_TRUE(c.queue().items().empty());

    const std::string idA = MediaItem::idOf(a);
    c.covers()->loadProperties(QString::fromStdString(idA));
    ASSERT_TRUE(waitFor([&] { return c.covers()->fileProperties().count(idA) != 0; }));
    EXPECT_EQ(c.covers()->fileProperties().at(idA).rows.front().first, "音频");

    const std::string idB = MediaItem::idOf(b);
    c.covers()->loadProperties(QString::fromStdString(idB));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c.covers()->fileProperties().count(idB), 0u) << "a playlist not shown is not searched";
}

} // namespace
} // namespace quarl
