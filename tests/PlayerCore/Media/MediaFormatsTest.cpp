// Tests of MediaFormats.
#include "PlayerCore/Media/MediaFormats.h"

#include <gtest/gtest.h>

using namespace quarl;

// The exact sizes make an accidental addition or loss visible; a deliberate change to a list has
// to be repeated here.
TEST(MediaFormats, SetsHoldTheirExtensions) {
    EXPECT_EQ(MediaFormats::audio().size(), 53u);
    EXPECT_EQ(MediaFormats::video().size(), 47u);
    EXPECT_EQ(MediaFormats::subtitles().size(), 14u);
    EXPECT_EQ(MediaFormats::coverNames().size(), 9u);
    // Cover names form an ordered list, and its first entry is pinned here.
    EXPECT_EQ(MediaFormats::coverNames().front(), "cover");
    EXPECT_EQ(MediaFormats::imageExts().size(), 10u);
    // An extension in both sets would have two possible kinds, so the sets must not overlap.
    for (const auto& ext : MediaFormats::audio()) {
        EXPECT_FALSE(MediaFormats::video().contains(ext)) << ext;
    }
}

TEST(MediaFormats, PlayabilityAndKind) {
    // The cases mix upper and lower case, a name without an extension and one with a plus sign.
    // Subtitles and cue sheets are known to the player but cannot be played themselves.
    const struct {
        const char* path;
        bool playable;
    } cases[] = {{"/m/Song.FLAC", true}, {"/m/disc.cue", false}, {"/m/notes.txt", false},
                 {"/m/README", false},   {"/m/clip.gif", true},  {"/m/a.mp+", true},
                 {"/m/v.M2TS", true},    {"/m/sub.srt", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(MediaFormats::isPlayable(Url::fromFilePath(c.path)), c.playable) << c.path;
    }
    // The query after the file name does not get in the way of recognising a stream.
    EXPECT_TRUE(MediaFormats::isPlayable(*Url::parse("https://example.invalid/live.mp3?x=1")));
    // A cue sheet has the kind audio although isPlayable refuses it above, so a kind alone does
    // not mean that a file can be played.
    EXPECT_EQ(MediaFormats::kind("cue"), MediaKind::audio);
    EXPECT_EQ(MediaFormats::kind("MKV"), MediaKind::video);
    EXPECT_EQ(MediaFormats::kind("txt"), std::nullopt);
    // Letter case is ignored, but nothing is trimmed: callers must pass the bare extension without
    // dot or blanks.
    EXPECT_EQ(MediaFormats::kind(".mp3"), std::nullopt);
    EXPECT_EQ(MediaFormats::kind(" mp3"), std::nullopt);
}
