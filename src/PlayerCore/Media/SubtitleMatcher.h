#pragma once
// SubtitleMatcher: picks the subtitle files that belong to one media file, best first for a
// Chinese-speaking user.

#include "PlayerCore/Foundation/Url.h"

#include <vector>

namespace quarl {

// Picks the subtitle files that belong to one media file, best first for a Chinese-speaking user:
// bilingual, simplified, traditional, other Chinese, then the rest.
namespace SubtitleMatcher {

// The candidates with a subtitle extension whose stem is the media's stem, or begins with it
// followed by ".", "_" or a blank (compared lower-cased, by name only), sorted stably by score.
std::vector<Url> sidecars(const Url& media, const std::vector<Url>& candidates);

// 5 bilingual, 4 simplified Chinese, 3 traditional Chinese, 2 other Chinese, 1 anything else.
int score(const Url& subtitle);

} // namespace SubtitleMatcher

} // namespace quarl
