// The library concern built alone over its named dependencies (the covers, the queue model, the
// clock, the HUD, the documents' writer and places, the playlists document): a playlist made from
// the queue is shown with its items' details read, played through a request, and refused when its
// document could not be read.
#include "Player/ConcernParts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

TEST(LibraryAlone, APlaylistFromTheQueueIsShownReadAndPlayedThroughARequest) {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<LibraryControl> library = parts.makeLibrary(*covers);
    parts.queue.replace({MediaItem(parts.file("a.flac")), MediaItem(parts.file("b.flac"))}, 0);
    std::vector<std::pair<size_t, int>> played; // (items, row) of each request
    QObject::connect(
        library.get(), &LibraryControl::playRequested,
        [&played](const std::vector<MediaItem>& items, int row) { played.emplace_back(items.size(), row); });

    const std::string id = library->createPlaylistFromQueue().toStdString();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(library->viewingPlaylistID(), std::optional(id));
    ASSERT_TRUE(library->library().list(id).has_value());
    EXPECT_EQ(library->library().list(id)->items.size(), 2u);
    EXPECT_EQ(parts.hud.message()->text, "新建歌单：2 首");
    EXPECT_TRUE(covers->isLoadingDetails(parts.queue.queue().items()[1].id())) << "the shown rows are read";
    EXPECT_TRUE(library->isLibrarySavePending());

    library->playUserPlaylist(QString::fromStdString(id), 1);
    library->playUserPlaylist(QString::fromStdString(id), 2); // no such row
    EXPECT_EQ(played, (std::vector<std::pair<size_t, int>>{{2, 1}}));
}

TEST(LibraryAlone, APlaylistsDocumentThatCouldNotBeReadIsNeverEdited) {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    LibraryControl library(*covers, parts.queue, parts.clock, parts.hud, parts.writer, parts.places,
                           parts.playlists, false, parts.tags, true);
    parts.queue.replace({MediaItem(parts.file("a.flac"))}, 0);
    EXPECT_TRUE(library.createPlaylistFromQueue().isEmpty());
    EXPECT_TRUE(library.library().lists.empty());
    EXPECT_EQ(parts.hud.message()->text, "歌单文件读不了，这次不能修改歌单");
    EXPECT_FALSE(library.isLibrarySavePending());
}
