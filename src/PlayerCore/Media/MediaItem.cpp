// MediaItem: one playable file or stream with the few tag values the lists, covers and documents need.
#include "PlayerCore/Media/MediaItem.h"

#include "PlayerCore/Covers/CoverRerolls.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Media/TrackNumberPrefix.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Url.h"

#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace quarl {

namespace {

// Removes one leading track number with its separator ("03 - ", "1、", "01.").
std::string withoutTrackPrefix(const std::string& text) {
    return text.substr(trackNumberPrefixLength(text));
}

// Gives at least one part, so callers may use front() without a check. "A - B - C" gives "A", "B"
// and "C"; a hyphen without blanks on both sides, as in "A-B", does not split.
std::vector<std::string> splitAtDash(const std::string& text) {
    static constexpr std::string_view separator = " - ";
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

} // namespace

Url MediaItem::locationOf(const Url& url) {
    if (!url.isFileUrl()) {
        return url;
    }
    const std::string given = url.path();
    if (given.empty()) {
        return url;
    }
    std::error_code ec;
    // The working folder is asked for only when the path is relative. An absolute path leaves the
    // error code clear, so a missing working folder cannot affect it.
    const std::string here = given.front() == '/' ? std::string() : std::filesystem::current_path(ec).string();
    if (ec) {
        return url;
    }
    const std::optional<Url> normal = Url::fromLocalPath(given, here);
    // A path that is already normal returns the URL it came in, so its own spelling is kept and a
    // second call changes nothing.
    return !normal || normal->path() == given ? url : *normal;
}

MediaItem::MediaItem(Url url_, std::optional<MediaKind> kind_, std::optional<std::string> title_,
                     std::optional<std::string> artist_, std::optional<std::string> album_,
                     std::optional<double> duration_, std::optional<int> trackNumber_,
                     std::optional<int> discNumber_, std::optional<std::string> formatLine_)
    : url(locationOf(url_)), artist(std::move(artist_)), album(std::move(album_)), duration(duration_),
      trackNumber(trackNumber_), discNumber(discNumber_), formatLine(std::move(formatLine_)) {
    // Both fallbacks read the member `url`, already normalised in the initialiser list, and not
    // the parameter. An unknown extension counts as audio. A given title is kept even when empty;
    // only an absent one is taken from the file name.
    kind = kind_ ? *kind_ : MediaFormats::kind(url.pathExtension()).value_or(MediaKind::audio);
    title = title_ ? std::move(*title_) : titleFromFilename(url);
}

std::string MediaItem::idOf(const Url& url) {
    // Non-file URLs use the whole text, so query and host count. Pure ASCII is already in NFC and
    // skips the conversion.
    std::string id = url.isFileUrl() ? url.path() : url.absoluteString();
    // Normalising would turn every invalid byte into U+FFFD and so merge different file names.
    return text::isAscii(id) || !text::isValidUtf8(id) ? id : text::nfc(id);
}

std::string MediaItem::id() const {
    return idOf(url);
}

std::optional<std::string> MediaItem::knownArtist() const {
    // An empty tag counts as missing, so the file name gets its chance.
    if (artist && !artist->empty()) {
        return artist;
    }
    return artistFromFilename(url);
}

std::string MediaItem::displayArtist() const {
    return knownArtist().value_or("未知艺人");
}

std::string MediaItem::baseCoverSeed() const {
    // Tracks of one album with the same artist share a seed and so a cover. The artist is part of
    // it so that albums of the same name by different artists differ. The "album|" and "track|"
    // prefixes keep an album and a track with equal names apart. Changing this text changes the
    // key that coverSeed looks up.
    if (album && !album->empty()) {
        return "album|" + *album + "|" + displayArtist();
    }
    return "track|" + title + "|" + displayArtist();
}

std::string MediaItem::coverSeed(const CoverRerolls& rerolls) const {
    return rerolls.seed(baseCoverSeed());
}

std::string MediaItem::titleFromFilename(const Url& url) {
    std::string base = url.baseName();
    // This must precede the split: "Artist_-_Song" holds the separator " - " only once its
    // underscores are blanks.
    for (char& c : base) {
        if (c == '_') {
            c = ' ';
        }
    }
    // The track number goes first, or its own dash would count as the artist separator: "03 -
    // Artist - Song" becomes "Artist - Song" and then two parts, not three.
    const std::vector<std::string> parts = splitAtDash(withoutTrackPrefix(base));
    if (parts.size() < 2) {
        return text::trimSpaces(parts.front());
    }
    // Only the first separator parts artist from title; later ones are put back, so "A - B - C"
    // gives the title "B - C".
    std::string joined = parts[1];
    for (size_t i = 2; i < parts.size(); ++i) {
        joined += " - ";
        joined += parts[i];
    }
    return text::trimSpaces(joined);
}

std::optional<std::string> MediaItem::artistFromFilename(const Url& url) {
    const std::vector<std::string> parts = splitAtDash(withoutTrackPrefix(url.baseName()));
    // Without a separator the whole name is the title, as in titleFromFilename, and there is no
    // artist to report.
    if (parts.size() < 2) {
        return std::nullopt;
    }
    return text::trimSpaces(parts.front());
}

// Stricter than comparing id(): two items for the same file are unequal when one tag differs, and
// an absent tag differs from an empty one. A new field has to be added here, and may be added to
// the hash below.
bool MediaItem::operator==(const MediaItem& other) const {
    return url == other.url && kind == other.kind && title == other.title && artist == other.artist &&
           album == other.album && duration == other.duration && trackNumber == other.trackNumber &&
           discNumber == other.discNumber && formatLine == other.formatLine;
}

} // namespace quarl

namespace {

void combine(size_t& seed, size_t value) {
    // The shifts of the running seed make the order of calls matter, so the same text as artist or
    // as album leads to different mixing. Unsigned arithmetic wraps, so overflow is well defined.
    seed ^= value + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
}

template <typename T> size_t hashOptional(const std::optional<T>& value) {
    // The "+ 1" separates absent from present: a value whose own hash is 0 gives 1, while an
    // absent one gives 0.
    return value ? std::hash<T>{}(*value) * 31 + 1 : 0;
}

} // namespace

size_t std::hash<quarl::MediaItem>::operator()(const quarl::MediaItem& item) const noexcept {
    // Equal items must hash alike, so only fields compared by operator== may be mixed in.
    size_t seed = std::hash<quarl::Url>{}(item.url);
    combine(seed, static_cast<size_t>(item.kind));
    combine(seed, std::hash<std::string>{}(item.title));
    combine(seed, hashOptional(item.artist));
    combine(seed, hashOptional(item.album));
    // 0.0 and −0.0 are equal numbers, so they must hash alike.
    std::optional<double> duration = item.duration;
    if (duration && *duration == 0.0) {
        duration = 0.0;
    }
    combine(seed, hashOptional(duration));
    combine(seed, hashOptional(item.trackNumber));
    combine(seed, hashOptional(item.discNumber));
    combine(seed, hashOptional(item.formatLine));
    return seed;
}
