// The covers concern built alone over its named dependencies (the queue model, the clock,
// in-memory preferences, the HUD, the documents' writer and places, the analyses with a stand-in
// tag read): one read per item at a time, and what a read of the current item tells the queue and
// the transport.
#include "Player/ConcernParts.h"

#include "Support/WaitFor.h"

#include "Media/MediaDetails.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

using namespace quarl;
using namespace quarl::testing;

TEST(CoversAlone, TheCurrentItemsReadUpdatesTheQueueAndTellsItsDuration) {
    ConcernParts parts;
    auto reads = std::make_shared<std::atomic<int>>(0);
    parts.analysis.readDetails = [reads](const MediaItem& item, const CustomTags&) {
        ++*reads;
        MediaDetails details;
        details.item = item;
        details.item.title = "读到的标题";
        details.item.duration = 321.0;
        return details;
    };
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    parts.queue.replace({MediaItem(parts.file("song.flac")), MediaItem(parts.file("other.flac"))}, 0);
    const MediaItem current = parts.queue.queue().items()[0];
    std::optional<double> learned;
    QObject::connect(covers.get(), &CoverControl::durationLearned,
                     [&learned](std::optional<double> seconds) { learned = seconds; });
    QSignalSpy detailsChanged(covers.get(), &CoverControl::detailsChanged);

    covers->ensureDetails(current);
    EXPECT_TRUE(covers->isLoadingDetails(current.id()));
    covers->ensureDetails(current);
    ASSERT_TRUE(waitFor([&] { return covers->details(current) != nullptr; }));
    EXPECT_EQ(reads->load(), 1) << "an item being read is not read again";
    EXPECT_FALSE(covers->isLoadingDetails(current.id()));
    EXPECT_EQ(parts.queue.queue().items()[0].title, "读到的标题");
    EXPECT_EQ(learned, std::optional(321.0));
    EXPECT_EQ(detailsChanged.count(), 1);

    // Another item's read updates its row but tells no duration.
    learned.reset();
    const MediaItem other = parts.queue.queue().items()[1];
    covers->ensureDetails(other);
    ASSERT_TRUE(waitFor([&] { return covers->details(other) != nullptr; }));
    EXPECT_EQ(parts.queue.queue().items()[1].duration, std::optional(321.0));
    EXPECT_EQ(learned, std::nullopt);
}
