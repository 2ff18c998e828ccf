// CardBackFacts: the facts, subtitle and chips the back of a lifted carousel card shows.
#include "PlayerCore/ViewMath/Carousel/CardBackFacts.h"

#include "PlayerCore/Foundation/TimeFormat.h"

namespace quarl::CardBackFacts {

namespace {

struct ExtraTag {
    const char* label;
    const char* key;
    const char* fallback; // nullptr: none
};

// The order of the entries is the order in which facts() lists them.
constexpr ExtraTag extraTagKeys[] = {
    {"专辑艺人", "album_artist", "albumartist"},
    {"音轨", "track", nullptr},
    {"年份", "date", "year"},
    {"流派", "genre", nullptr},
};

} // namespace

std::vector<Fact> facts(const FileProperties* properties) {
    std::vector<Fact> list;
    if (!properties) {
        return list;
    }
    for (const ExtraTag& tag : extraTagKeys) {
        auto found = properties->tags.find(tag.key);
        // The fallback depends on the first key being absent, not on its value: an empty "date"
        // still counts as found, so "year" is not read and the empty check below leaves the line
        // out.
        if (found == properties->tags.end() && tag.fallback) {
            found = properties->tags.find(tag.fallback);
        }
        if (found != properties->tags.end() && !found->second.empty()) {
            list.emplace_back(tag.label, found->second);
        }
    }
    // The rows are appended as they are; unlike the tags above, they are not checked for empty
    // values.
    list.insert(list.end(), properties->rows.begin(), properties->rows.end());
    return list;
}

std::string subtitle(const MediaItem& item) {
    std::string text;
    const auto add = [&text](const std::optional<std::string>& part) {
        if (part && !part->empty()) {
            // The separator is added only once something has been written, so an item without a
            // known artist shows its album alone, with no leading dot.
            text += text.empty() ? *part : " · " + *part;
        }
    };
    add(item.knownArtist());
    add(item.album);
    return text;
}

std::optional<std::string> durationChip(const MediaItem& item) {
    if (!item.duration) {
        return std::nullopt;
    }
    return TimeFormat::clock(item.duration);
}

bool offersLyrics(bool hasLyrics, size_t lineCount, const MediaItem* current, const MediaItem& item) {
    // The pointer is tested before it is dereferenced, so with nothing playing the answer is
    // false. Items are matched by path, so two separate MediaItem objects for the same path count
    // as the same item.
    return hasLyrics && lineCount > 0 && current && current->url.path() == item.url.path();
}

bool showsEditButton(const MediaItem& item) { return item.url.isFileUrl() && item.kind == MediaKind::audio; }

} // namespace quarl::CardBackFacts
