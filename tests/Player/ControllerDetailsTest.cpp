// Tests of the controller's item details: one read per path, tags applied to the queue and Now
// Playing, the prefetch window, unreadable files, and the properties card commands.

#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace quarl {
namespace {

using testing::Harness;

// Lets the worker pool's results arrive until `done` holds (waits on events, not on time).
template <typename Done> void waitFor(Done done) {
    // `done` is tested first, so a condition already met returns at once. Otherwise the thread
    // sleeps until events come and tests again after each batch, which means that `done` must be
    // brought about by something handled on this thread.
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Makes half a second of sine tone as an MP3 with ffmpeg, so the tests read real tags from a real
// file. Each tag is a "key=value" text with its own -metadata option. The name may contain a
// folder, which is created first.
Url song(Harness& h, const std::string& name, std::vector<std::string> tags) {
    const auto file = h.path(name);
    std::filesystem::create_directories(file.parent_path());
    std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "libmp3lame"};
    for (const std::string& tag : tags) {
        args.push_back("-metadata");
        args.push_back(tag);
    }
    // ffmpeg applies options to the output that follows them, so the path has to come last.
    args.push_back(file.string());
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // a Url cannot do.
    EXPECT_TRUE(test::makeMedia(args));
    return Url::fromFilePath(file.string());
}

TEST(ControllerDetails, TagsReachTheQueueAndNowPlaying) {
    Harness h;
    auto& c = h.make();
    // The file name differs from the title tag, so "Tagged Title" can have come only from the tag.
    const Url url =
        song(h, "music/01 - file name.mp3", {"title=Tagged Title", "artist=The Artist", "album=The Album"});
    testing::openAndWait(c, {url}, true);
    ASSERT_NE(c.current(), nullptr);
    // The id is copied and current() is asked again for each check, so no item pointer is held
    // while the read's result is applied to the queue.
    const std::string path = c.current()->id();
    waitFor([&] { return c.covers()->details(*c.current()) != nullptr; });

    EXPECT_FALSE(c.covers()->isLoadingDetails(path));
    EXPECT_EQ(c.current()->title, "Tagged Title");
    EXPECT_EQ(c.current()->artist, "The Artist");
    EXPECT_EQ(c.current()->album, "The Album");
    ASSERT_TRUE(c.duration().has_value()); // the engine had reported none yet
    EXPECT_EQ(c.covers()->fileProperties().count(path), 1u);
    EXPECT_FALSE(c.covers()->details(*c.current())->coverImage.has_value()); // the cache keeps no picture
    ASSERT_NE(h.nowPlaying, nullptr);
    ASSERT_FALSE(h.nowPlaying->updates.empty());
    // Only the last update counts, as earlier ones may have gone out before the tags arrived.
    const NowPlayingInfo& last = h.nowPlaying->updates.back();
    EXPECT_EQ(last.title, "Tagged Title");
    EXPECT_EQ(last.artist, "The Artist");
    EXPECT_EQ(last.album, "The Album");
}

TEST(ControllerDetails, AFilesOwnCoverIsStoredAndAFileWithoutOneGetsAGeneratedCover) {
    Harness h;
    auto& c = h.make();
    // One song with an attached picture, one without; the cover beside neither.
    ASSERT_TRUE(test::makePicture(h.path("pic.png"), 64, 48));
    std::filesystem::create_directories(h.path("music"));
    // Input 0 is the tone and input 1 the picture. The two -map options take one stream from each,
    // and the attached_pic disposition marks the picture as a cover and not as a video track.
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
    // Waits for the art and not for the details, because the file without a picture has its cover
    // generated, which may finish after the read.
    waitFor([&] { return c.covers()->art(with).has_value() && c.covers()->art(without).has_value(); });

    EXPECT_EQ(c.covers()->fileCoverIDs().count(with.id()), 1u);
    // A generated cover must stay out of this set: an id in it makes the controller report the
    // cover as the file's own and refuse to search again.
    EXPECT_EQ(c.covers()->fileCoverIDs().count(without.id()), 0u);
    const CoverArt own = *c.covers()->art(with);
    EXPECT_FALSE(own.isGenerated);
    EXPECT_EQ(own.origin, "file");
    EXPECT_TRUE(c.covers()->art(without)->isGenerated);
}

TEST(ControllerDetails, OneReadPerPath) {
    Harness h;
    auto& c = h.make();
    const Url url = song(h, "a.mp3", {"title=A"});
    testing::openAndWait(c, {url}, false);
    const MediaItem item = c.queue().items().at(0);
    c.covers()->ensureDetails(item);
    // No event is handled between the two calls, so nothing can have changed in between; the
    // second must not start another read.
    c.covers()->ensureDetails(item);
    // Connecting after the calls still catches the first result, which is applied only once
    // waitFor handles events.
    int applied = 0;
    QObject::connect(c.covers(), &CoverControl::detailsChanged, [&](const QString&) { ++applied; });
    waitFor([&] { return c.covers()->details(item) != nullptr; });
    c.covers()->ensureDetails(item); // already read: nothing starts
    EXPECT_FALSE(c.covers()->isLoadingDetails(item.id()));
    // A later, unrelated read proves that no second read of the first file was applied meanwhile.
    const Url other = song(h, "b.mp3", {"title=B"});
    testing::openAndWait(c, {other}, false);
    // Opening adds to the queue, so b.mp3 is at index 1. Its read needs no ensureDetails here, as
    // opening leads to it.
    waitFor([&] { return c.covers()->details(c.queue().items().at(1)) != nullptr; });
    // One signal for a.mp3 and one for b.mp3; a second read of the first file would make it 3.
    EXPECT_EQ(applied, 2);
}

TEST(ControllerDetails, UnreadableFileKeepsItsNameAndTheQueueGoesOn) {
    Harness h;
    auto& c = h.make();
    // 64 zero bytes are no MP3, so only the name is left to go by: "02 - Singer - Broken" loses
    // its number and singer and gives the title "Broken".
    const Url broken = h.file("music/02 - Singer - Broken.mp3", std::string(64, '\0'));
    const Url good = song(h, "music/good.mp3", {"title=Good"});
    testing::openAndWait(c, {broken, good}, true);
    // An unreadable file gets a details entry too, so it counts as read and waiting for both items
    // ends.
    waitFor([&] {
        return c.covers()->details(c.queue().items().at(0)) && c.covers()->details(c.queue().items().at(1));
    });
    EXPECT_EQ(c.queue().items().at(0).title, "Broken");
    EXPECT_FALSE(c.queue().items().at(0).formatLine.has_value());
    EXPECT_EQ(c.queue().items().at(1).title, "Good");
}

TEST(ControllerDetails, PrefetchWindowReadsFiveEitherSide) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> urls;
    for (int i = 0; i < 14; ++i) {
        // The names run from 100 to 113, all with three digits, so order by name and order by
        // index are the same.
        urls.push_back(h.file("m/" + std::to_string(100 + i) + ".mp3", std::string(64, '\0')));
    }
    testing::openAndWait(c, urls, false);
    // Let whatever the opening started finish, then forget nothing: look only at what is read.
    waitFor([&] {
        for (const MediaItem& item : c.queue().items()) {
            if (c.covers()->isLoadingDetails(item.id())) {
                return false;
            }
        }
        return true;
    });
    // Items read during the opening are noted, because they have details without being in the
    // window.
    std::set<size_t> readBefore;
    for (size_t i = 0; i < c.queue().items().size(); ++i) {
        if (c.covers()->details(c.queue().items()[i])) {
            readBefore.insert(i);
        }
    }
    c.covers()->prefetchAround(10);
    // No events are handled after prefetchAround, so a read it started may still show as loading;
    // loading and loaded therefore both count.
    for (size_t i = 0; i < c.queue().items().size(); ++i) {
        // Five either side of 10 is 5 to 15, cut off at the last index, 13. Items 0 to 4 must stay
        // unread unless the opening had read them.
        const bool inWindow = i >= 5 && i <= 13;
        const MediaItem& item = c.queue().items()[i];
        EXPECT_EQ(c.covers()->isLoadingDetails(item.id()) || c.covers()->details(item) != nullptr,
                  inWindow || readBefore.count(i))
            << i;
    }
}

TEST(ControllerDetails, PropertiesCardCommands) {
    Harness h;
    auto& c = h.make();
    const Url a = song(h, "a.mp3", {"title=A"});
    const Url b = song(h, "b.mp3", {"title=B"});
    testing::openAndWait(c, {a, b}, false);
    // The card's commands take a QString, while the queue and the properties map use std::string
    // ids.
    const QString idA = QString::fromStdString(c.queue().items().at(0).id());
    const QString idB = QString::fromStdString(c.queue().items().at(1).id());
    c.covers()->toggleProperties(idA);
    EXPECT_EQ(c.covers()->flippedRowID(), idA.toStdString());
    waitFor([&] { return c.covers()->fileProperties().count(idA.toStdString()) != 0; });
    EXPECT_EQ(c.covers()->fileProperties().at(idA.toStdString()).rows.front().first, "音频");
    // Only one card is open at a time: toggling another row moves the card there, and toggling the
    // same row again closes it.
    c.covers()->toggleProperties(idB);
    EXPECT_EQ(c.covers()->flippedRowID(), idB.toStdString());
    c.covers()->toggleProperties(idB);
    EXPECT_FALSE(c.covers()->flippedRowID().has_value());
    // Opened again so that closeProperties has something to close.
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
    // `a` goes into the playlist that is viewed next, `b` into one that stays hidden; the two
    // differ in nothing else that matters here.
    const std::string shown = c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(a)});
    c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(b)});
    c.library()->viewPlaylist(QString::fromStdString(shown));
    // With an empty queue, the shown playlist is the only one of the two places where `a` can be
    // found.
    ASSERT_TRUE(c.queue().items().empty());

    // There is no queue item to ask for its id, so it is worked out from the url.
    const std::string idA = MediaItem::idOf(a);
    c.covers()->loadProperties(QString::fromStdString(idA));
    waitFor([&] { return c.covers()->fileProperties().count(idA) != 0; });
    EXPECT_EQ(c.covers()->fileProperties().at(idA).rows.front().first, "音频");

    const std::string idB = MediaItem::idOf(b);
    c.covers()->loadProperties(QString::fromStdString(idB));
    // Nothing should arrive, so there is no condition to wait for. The pool is left to finish and
    // the events it posted are delivered; only then does a missing entry mean something.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c.covers()->fileProperties().count(idB), 0u) << "a playlist not shown is not searched";
}

} // namespace
} // namespace quarl
