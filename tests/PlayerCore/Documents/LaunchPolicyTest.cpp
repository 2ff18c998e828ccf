// Tests of LaunchPolicy.
#include "PlayerCore/Documents/LaunchPolicy.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// Fills the session with recognisable values, such as position 77, volume 33 and current index 5
// of 12, so that a test can tell a field that was kept from one that was reset.
SessionState twelveItems() {
    SessionState session;
    std::vector<MediaItem> items;
    for (int i = 0; i < 12; ++i) {
        items.emplace_back(Url::fromFilePath("/m/" + std::to_string(i) + ".mp3"));
    }
    session.queue.replace(items, 5);
    session.queue.setRepeatMode(RepeatMode::one);
    session.queue.setShuffle(true);
    session.volume = 33;
    session.muted = true;
    session.eq.enabled = true;
    session.customPresets.push_back(EQPreset("custom-1", "Mine", {{20, 1}}, false));
    session.resume.record("/m/v.mkv|1|1", 60, 600, MediaKind::video, {});
    session.lastPosition = 77;
    return session;
}

// With false as the second argument the items, current index, play order, seed and position are
// reset, while repeat mode and shuffle survive inside the otherwise fresh queue. The order must be
// empty even though shuffle is on, because there is nothing to shuffle. Volume, mute, equalizer,
// presets and resume records are carried over from the loaded session.
TEST(LaunchPolicy, FreshStartKeepsOnlyRepeatAndShuffleOfTheQueue) {
    const SessionState loaded = twelveItems();
    const SessionState prepared = LaunchPolicy::preparedSession(loaded, false);
    EXPECT_TRUE(prepared.queue.isEmpty());
    EXPECT_FALSE(prepared.queue.currentIndex());
    EXPECT_EQ(prepared.queue.repeatMode(), RepeatMode::one);
    EXPECT_TRUE(prepared.queue.shuffle());
    EXPECT_TRUE(prepared.queue.order().empty());
    EXPECT_EQ(prepared.queue.seed(), PlayQueue::initialSeed);
    EXPECT_EQ(prepared.lastPosition, 0);
    EXPECT_EQ(prepared.volume, loaded.volume);
    EXPECT_EQ(prepared.muted, loaded.muted);
    EXPECT_EQ(prepared.eq, loaded.eq);
    EXPECT_EQ(prepared.customPresets, loaded.customPresets);
    EXPECT_EQ(prepared.resume, loaded.resume);
}

// The queue is compared as a whole, so its order and seed have to survive too if they take part in
// its equality. The last position still drops from 77 to 0.
TEST(LaunchPolicy, ResumedStartKeepsTheQueueButNotThePosition) {
    const SessionState loaded = twelveItems();
    const SessionState prepared = LaunchPolicy::preparedSession(loaded, true);
    EXPECT_EQ(prepared.queue, loaded.queue);
    EXPECT_EQ(prepared.queue.currentIndex(), 5);
    EXPECT_EQ(prepared.lastPosition, 0);
}

TEST(LaunchPolicy, OnlyFileUrlsAreOpenedInTheirOrder) {
    const Url a = Url::fromFilePath("/m/a.mp3");
    const Url b = Url::fromFilePath("/m/b.mp3");
    const Url web = *Url::parse("https://example.org/a.mp3");
    const Url other = *Url::parse("quarlplayer://open?x");
    // This is a filter and not a set: the web and custom-scheme URLs drop out, the order stays,
    // and the second a is kept.
    EXPECT_EQ(LaunchPolicy::explicitOpenURLs({a, web, b, other, a}), (std::vector<Url>{a, b, a}));
}

} // namespace
