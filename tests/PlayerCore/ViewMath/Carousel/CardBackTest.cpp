// Tests of the card back's facts, subtitle and chips, and of the lyric lines' current index and looks.
#include "PlayerCore/ViewMath/Carousel/CardBackFacts.h"
#include "PlayerCore/ViewMath/Carousel/LyricsLineStyle.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {
// Checks what the back of a card displays: fact rows from tags and file properties, a subtitle, a
// duration chip, lyrics and an edit button. It also checks how a playback position selects a lyric
// line and how the distance from that line sets each row's look. This helper builds the local
// audio items used for the card checks; parsed lyrics feed the line checks separately.
MediaItem song(const std::string& path) { return MediaItem(Url::fromFilePath(path), MediaKind::audio, "歌"); }
} // namespace

TEST(CardBackFacts, TagRowsWithFallbacksThenPropertyRows) {
    struct Case {
        std::map<std::string, std::string> tags;
        std::vector<CardBackFacts::Fact> want;
    } cases[] = {
        {{{"albumartist", "群星"}}, {{"专辑艺人", "群星"}}},
        {{{"album_artist", ""}, {"albumartist", "群星"}}, {}}, // present but empty: no row, no fallback
        {{{"date", "2001"}, {"year", "1999"}}, {{"年份", "2001"}}},
        {{{"year", "1999"}}, {{"年份", "1999"}}},
        {{{"genre", "Jazz"}, {"track", "3"}, {"album_artist", "A"}},
         {{"专辑艺人", "A"}, {"音轨", "3"}, {"流派", "Jazz"}}},
    };
    // Rows come out in a fixed order, not in the map's key order: the last case yields album
    // artist, track, genre although genre sorts before track. Where both date and year exist, date
    // wins.
    for (const Case& c : cases) {
        FileProperties props;
        props.tags = c.tags;
        EXPECT_EQ(CardBackFacts::facts(&props), c.want);
    }
    FileProperties props;
    props.tags = {{"genre", "Pop"}};
    props.rows = {{"音频", "FLAC"}, {"时长", "3:00"}};
    // Property rows follow the tag rows and keep their own order.
    EXPECT_EQ(CardBackFacts::facts(&props),
              (std::vector<CardBackFacts::Fact>{{"流派", "Pop"}, {"音频", "FLAC"}, {"时长", "3:00"}}));
    EXPECT_TRUE(CardBackFacts::facts(nullptr).empty());
}

TEST(CardBackFacts, SubtitleChipsLyricsAndEditButton) {
    MediaItem item = song("/music/track.flac");
    // Both fields are cleared explicitly, so the empty subtitle doesn't depend on what the
    // constructor sets.
    item.artist.reset();
    item.album.reset();
    EXPECT_EQ(CardBackFacts::subtitle(item), "");
    item.artist = "歌手";
    item.album = "专辑";
    EXPECT_EQ(CardBackFacts::subtitle(item), "歌手 · 专辑");
    item.artist.reset();
    EXPECT_EQ(CardBackFacts::subtitle(item), "专辑");

    item.duration.reset();
    EXPECT_FALSE(CardBackFacts::durationChip(item));
    // Fractions of a second are cut off: 185.7 gives 3:05, where rounding would give 3:06.
    item.duration = 185.7;
    EXPECT_EQ(CardBackFacts::durationChip(item), "3:05");

    const MediaItem other = song("/music/other.flac");
    EXPECT_TRUE(CardBackFacts::offersLyrics(true, 3, &item, item));
    EXPECT_FALSE(CardBackFacts::offersLyrics(true, 3, &other, item)); // not the playing item
    EXPECT_FALSE(CardBackFacts::offersLyrics(true, 0, &item, item));
    EXPECT_FALSE(CardBackFacts::offersLyrics(false, 3, &item, item));
    EXPECT_FALSE(CardBackFacts::offersLyrics(true, 3, nullptr, item));

    EXPECT_TRUE(CardBackFacts::showsEditButton(item));
    EXPECT_FALSE(CardBackFacts::showsEditButton(MediaItem(Url::fromFilePath("/v/film.mkv"), MediaKind::video)));
    // A remote address is refused even for audio; the accepted item is a local audio file.
    EXPECT_FALSE(CardBackFacts::showsEditButton(MediaItem(*Url::parse("http://example.invalid/a.mp3"), MediaKind::audio)));
}

TEST(LyricsLineStyle, CurrentLineLeadsItsTimeStampBy0_15) {
    // The second stamp has no text but still counts as a line, so the third line has index 2.
    const Lyrics lyrics = Lyrics::parse("[00:10.00]一\n[00:12.00]\n[00:15.00]三\n");
    ASSERT_TRUE(lyrics.isSynced);
    struct Case {
        double position;
        std::optional<size_t> index;
    } cases[] = {{9.8, std::nullopt}, {9.85, 0}, {11.84, 0}, {11.85, 1}, {100, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(LyricsLineStyle::currentIndex(lyrics, c.position), c.index) << c.position;
    }
    EXPECT_FALSE(LyricsLineStyle::currentIndex(Lyrics::parse("plain\ntext"), 50));
    EXPECT_FALSE(LyricsLineStyle::currentIndex(Lyrics{}, 50));
    EXPECT_EQ(LyricsLineStyle::shownText(""), "\u266A");
    EXPECT_EQ(LyricsLineStyle::shownText("一"), "一");
}

TEST(LyricsLineStyle, RowLooks) {
    using Row = LyricsLineStyle::Row;
    // Without a current line, rows share one neutral look that ignores distance.
    EXPECT_EQ(LyricsLineStyle::row(4, std::nullopt), (Row{false, 1, 0.8, 0}));
    EXPECT_EQ(LyricsLineStyle::row(4, 4), (Row{true, 1.12, 1, 0}));
    EXPECT_EQ(LyricsLineStyle::row(5, 4), (Row{false, 1, 0.38, 0.25}));
    EXPECT_EQ(LyricsLineStyle::row(0, 4), (Row{false, 1, 0.38, 1.0}));
    // The last value grows by 0.25 per line of distance and is capped: 16 lines away would give 4,
    // held to 1.2.
    EXPECT_EQ(LyricsLineStyle::row(20, 4), (Row{false, 1, 0.38, 1.2}));
}
