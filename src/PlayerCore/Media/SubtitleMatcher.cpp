// SubtitleMatcher: picks the subtitle files that belong to one media file, best first for a
// Chinese-speaking user.
#include "PlayerCore/Media/SubtitleMatcher.h"

#include "PlayerCore/Media/MediaFormats.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace quarl::SubtitleMatcher {

namespace {

// Selects subtitle files for a media file by name alone. Candidates pass an extension test and
// then a stem test, both on lower-cased names; those kept are paired with their score and sorted
// by it, and the scores are dropped from the result.
std::string stem(const Url& url) {
    return MediaFormats::lowercasedName(url.baseName());
}

bool containsAny(const std::string& text, std::initializer_list<std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(),
                       [&](std::string_view needle) { return text.find(needle) != std::string::npos; });
}

} // namespace

std::vector<Url> sidecars(const Url& media, const std::vector<Url>& candidates) {
    const std::string mediaStem = stem(media);
    std::vector<std::pair<int, Url>> kept;
    for (const Url& candidate : candidates) {
        if (!MediaFormats::subtitles().contains(MediaFormats::lowercasedName(candidate.pathExtension()))) {
            continue;
        }
        const std::string candidateStem = stem(candidate);
        // The separator test keeps neighbours apart: for the stem "film", "film.chs" belongs but
        // "film2" does not. The size test comes first so that the index after the stem is within
        // the candidate.
        const bool belongs =
            candidateStem == mediaStem ||
            (candidateStem.size() > mediaStem.size() && candidateStem.starts_with(mediaStem) &&
             (candidateStem[mediaStem.size()] == '.' || candidateStem[mediaStem.size()] == '_' ||
              candidateStem[mediaStem.size()] == ' '));
        if (belongs) {
            kept.emplace_back(score(candidate), candidate);
        }
    }
    // Stable, so files with equal scores stay in candidate order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Url> result;
    result.reserve(kept.size());
    for (auto& [points, url] : kept) {
        result.push_back(std::move(url));
    }
    return result;
}

int score(const Url& subtitle) {
    const std::string name = MediaFormats::lowercasedName(subtitle.lastPathComponent());
    // The order of the tests decides: "chs&eng" also contains "chs", and "zh-hant" also contains
    // "zh", so the narrower markers must be tried before the wider ones.
    if (containsAny(name, {"chs&eng", "双语", "bilingual"})) {
        return 5;
    }
    if (containsAny(name, {"chs", "zh-hans", ".sc.", "简"})) {
        return 4;
    }
    if (containsAny(name, {"cht", "zh-hant", "繁"})) {
        return 3;
    }
    if (containsAny(name, {"zh", "chi"})) {
        return 2;
    }
    return 1;
}

} // namespace quarl::SubtitleMatcher
