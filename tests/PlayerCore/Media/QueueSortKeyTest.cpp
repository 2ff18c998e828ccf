// The queue's sort keys: texts, and the orders each key gives under a stable sort.
#include "PlayerCore/Media/QueueSortKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quarl;

namespace {

MediaItem item(const std::string& file, std::optional<std::string> title = std::nullopt,
               std::optional<std::string> artist = std::nullopt, std::optional<std::string> album = std::nullopt,
               std::optional<int> disc = std::nullopt, std::optional<int> track = std::nullopt,
               std::optional<double> duration = std::nullopt) {
    return MediaItem(Url::fromFilePath("/music/" + file), std::nullopt, title, artist, album, duration, track, disc);
}

std::vector<std::string> sortedFiles(QueueSortKey key, std::vector<MediaItem> items) {
    std::stable_sort(items.begin(), items.end(),
                     [key](const MediaItem& a, const MediaItem& b) { return sortsBefore(key, a, b); });
    std::vector<std::string> files;
    for (const MediaItem& i : items) {
        files.push_back(i.url.lastPathComponent());
    }
    return files;
}

} // namespace

TEST(QueueSortKey, TextsFollowTheMenuOrder) {
    const std::vector<std::string> huds{"按标题", "按艺人", "按专辑与曲序", "按文件名", "按时长", "倒序", "随机打乱"};
    for (size_t i = 0; i < allQueueSortKeys.size(); ++i) {
        EXPECT_EQ(hudText(allQueueSortKeys[i]), huds[i]);
        EXPECT_EQ(fromString<QueueSortKey>(toString(allQueueSortKeys[i])), allQueueSortKeys[i]);
    }
}

TEST(QueueSortKey, TitlesSortNaturallyIgnoringCaseAndEqualTitlesKeepTheirOrder) {
    EXPECT_EQ(sortedFiles(QueueSortKey::title, {item("a", "Track 10"), item("b", "track 2"), item("c", "Track 1"),
                                                item("d", "track 2"), item("e", "Älpler")}),
              (std::vector<std::string>{"e", "c", "b", "d", "a"}));
}

TEST(QueueSortKey, ArtistsSortWithUnknownOnesUnderTheirPlaceholder) {
    // The key is the display artist and the title run together; no artist reads "未知艺人", which
    // the Chinese order puts with the other Chinese names, before the Latin ones.
    EXPECT_EQ(sortedFiles(QueueSortKey::artist, {item("x", "B", "Zed"), item("y", "A", std::nullopt),
                                                 item("z", "A", "Abba"), item("w", "C", "Abba")}),
              (std::vector<std::string>{"y", "z", "w", "x"}));
}

TEST(QueueSortKey, AlbumsSortByDiscTrackAndTitleWithNoAlbumFirst) {
    EXPECT_EQ(sortedFiles(QueueSortKey::album,
                          {item("t2", "x", {}, "Sea", 1, 2), item("t10", "x", {}, "Sea", 1, 10),
                           item("t1", "x", {}, "Sea", 1, 1), item("d2", "x", {}, "Sea", 2, 1),
                           item("none", "x"), item("b", "x", {}, "Bay"),
                           // Plain text order, not the natural one: capitals before small letters.
                           item("lower", "x", {}, "apple")}),
              (std::vector<std::string>{"none", "b", "t1", "t2", "t10", "d2", "lower"}));
}

TEST(QueueSortKey, FileNamesAndDurations) {
    EXPECT_EQ(sortedFiles(QueueSortKey::filename, {item("10.mp3"), item("2.mp3"), item("B.mp3"), item("a.mp3")}),
              (std::vector<std::string>{"2.mp3", "10.mp3", "a.mp3", "B.mp3"}));
    EXPECT_EQ(sortedFiles(QueueSortKey::duration,
                          {item("long", {}, {}, {}, {}, {}, 300.0), item("unknown"), item("short", {}, {}, {}, {}, {}, 5.0),
                           item("nan", {}, {}, {}, {}, {}, std::nan(""))}),
              (std::vector<std::string>{"unknown", "nan", "short", "long"}));
}

TEST(QueueSortKey, ChineseNamesSortByPinyinBeforeLatinOnes) {
    // Code-point order would give 上海, 北京, 张三, 阿里; a Chinese reader expects a, bei, shang, zhang
    // (the Chinese collation puts Chinese names first, then Latin ones).
    const std::vector<MediaItem> items{item("shang", "上海"), item("zhang", "张三"), item("bei", "北京"),
                                       item("latin", "Zebra"), item("a", "阿里")};
    EXPECT_EQ(sortedFiles(QueueSortKey::title, items),
              (std::vector<std::string>{"a", "bei", "shang", "zhang", "latin"}));
    EXPECT_EQ(sortedFiles(QueueSortKey::artist,
                          {item("s", "x", "上海乐队"), item("b", "x", "北京乐队"), item("a", "x", "阿里乐队")}),
              (std::vector<std::string>{"a", "b", "s"}));
    EXPECT_EQ(sortedFiles(QueueSortKey::filename, {item("张三.mp3"), item("北京 10.mp3"), item("北京 2.mp3")}),
              (std::vector<std::string>{"北京 2.mp3", "北京 10.mp3", "张三.mp3"}));
}
