#pragma once
// CardBackFacts: the facts, subtitle and chips the back of a lifted carousel card shows.

#include "PlayerCore/Media/FileProperties.h"
#include "PlayerCore/Media/MediaItem.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl::CardBackFacts {

using Fact = std::pair<std::string, std::string>;

// The tags that head the list ("专辑艺人", "音轨", "年份", "流派"; a fallback key is read only when the
// first key is absent), then every row of the file's properties in their own order.
std::vector<Fact> facts(const FileProperties* properties);

// The item's known artist and album, each when not empty, joined with " · ".
std::string subtitle(const MediaItem& item);

// The duration chip's text, or none.
std::optional<std::string> durationChip(const MediaItem& item);

// Whether the back offers the item's lyrics: lyrics with lines exist and belong to the playing item.
bool offersLyrics(bool hasLyrics, size_t lineCount, const MediaItem* current, const MediaItem& item);

// Whether the back has the tag editor's button: a local audio file.
bool showsEditButton(const MediaItem& item);

} // namespace quarl::CardBackFacts
