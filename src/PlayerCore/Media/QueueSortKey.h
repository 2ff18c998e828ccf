#pragma once
// QueueSortKey: the seven ways to reorder the play queue, their HUD texts and "goes before" rules.

#include "PlayerCore/Foundation/EnumText.h"
#include "PlayerCore/Media/MediaItem.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The ways the queue can be reordered, in the order the menus list them.
enum class QueueSortKey { title, artist, album, filename, duration, reverse, scramble };

inline constexpr std::array<QueueSortKey, 7> allQueueSortKeys{
    QueueSortKey::title,    QueueSortKey::artist,  QueueSortKey::album,   QueueSortKey::filename,
    QueueSortKey::duration, QueueSortKey::reverse, QueueSortKey::scramble};

inline constexpr std::array<EnumText<QueueSortKey>, 7> queueSortKeyTexts{{
    {QueueSortKey::title, "title"},
    {QueueSortKey::artist, "artist"},
    {QueueSortKey::album, "album"},
    {QueueSortKey::filename, "filename"},
    {QueueSortKey::duration, "duration"},
    {QueueSortKey::reverse, "reverse"},
    {QueueSortKey::scramble, "scramble"},
}};

constexpr std::string_view toString(QueueSortKey key) {
    return textIn(queueSortKeyTexts, key, "title");
}

template <> constexpr std::optional<QueueSortKey> fromString<QueueSortKey>(std::string_view text) {
    return valueIn(queueSortKeyTexts, text);
}

// The HUD text of a sort: "按标题", "按艺人", "按专辑与曲序", "按文件名", "按时长", "倒序", "随机打乱".
std::string_view hudText(QueueSortKey key);

// Whether `a` goes before `b` under one of the five ordering keys (never for reverse and
// scramble, which are no orderings). Strict weak orders, so a stable sort keeps equal items.
// title, artist (display artist then title) and filename use the file manager's order in Chinese:
// Han characters by their pinyin, case ignored, digit runs by their value; album compares albums, then disc, track and title, as
// plain canonical text; duration puts the shorter first (missing counts as 0).
bool sortsBefore(QueueSortKey key, const MediaItem& a, const MediaItem& b);

} // namespace quarl
