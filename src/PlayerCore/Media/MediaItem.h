#pragma once
// MediaItem: one playable file or stream with the few tag values the lists, covers and documents need.

#include "PlayerCore/Media/MediaKind.h"
#include "PlayerCore/Foundation/Url.h"

#include <nlohmann/json_fwd.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace quarl {

class CoverRerolls;

// One playable file or stream with the few tag values the lists, covers and documents need.
// A plain value: every field can be read and written on a copy. A file item made from a URL (by the
// constructor or from JSON) holds its absolute, lexically normal path (see `locationOf`).
struct MediaItem {
    Url url;
    MediaKind kind = MediaKind::audio;
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<double> duration;
    std::optional<int> trackNumber;
    std::optional<int> discNumber;
    std::optional<std::string> formatLine;

    MediaItem() = default;
    // An absent kind or title is derived from the URL (extension sets, file-name rules).
    explicit MediaItem(Url url, std::optional<MediaKind> kind = std::nullopt,
                       std::optional<std::string> title = std::nullopt,
                       std::optional<std::string> artist = std::nullopt,
                       std::optional<std::string> album = std::nullopt,
                       std::optional<double> duration = std::nullopt,
                       std::optional<int> trackNumber = std::nullopt,
                       std::optional<int> discNumber = std::nullopt,
                       std::optional<std::string> formatLine = std::nullopt);

    // The item's identity in every list: for a file URL its decoded path, for any other URL its
    // whole text (streams that differ in host or query are different items). Returned in NFC, so
    // canonically equivalent spellings of one path give the same id.
    std::string id() const;
    // The identity of a URL, as `id()` gives it for an item with that URL.
    static std::string idOf(const Url& url);
    // The URL an item keeps for `url`: a file URL's path made absolute (against the working
    // folder) and lexically normal, with no "." or ".." component and no doubled or trailing "/",
    // so that every spelling of one path is one item; links are kept as they are. Any other URL,
    // and a file URL without a path, stays as it is.
    static Url locationOf(const Url& url);

    // The tag artist when not empty, else the artist in the file name (possibly empty), else nothing.
    std::optional<std::string> knownArtist() const;
    // knownArtist, or "未知艺人".
    std::string displayArtist() const;
    // "album|<album>|<artist>" with an album, else "track|<title>|<artist>"; the key of rerolls.
    std::string baseCoverSeed() const;
    // The base seed after the user's rerolls, read from `rerolls` under its lock.
    std::string coverSeed(const CoverRerolls& rerolls) const;

    // The title from the file name: base name, "_" as blanks, a leading track number removed, the
    // part after the first " - ", trimmed of blanks and tabs.
    static std::string titleFromFilename(const Url& url);
    // The part before the first " - " of the base name (track number removed), or nothing.
    static std::optional<std::string> artistFromFilename(const Url& url);

    // Strict reading of the JSON form: nothing when a required member is missing or ill-typed,
    // the url does not parse, or the kind is unknown. An optional member that is null counts as
    // absent; unknown members are ignored.
    template <typename BasicJson> static std::optional<MediaItem> fromJson(const BasicJson& json);

    // Equal only when all nine fields are equal.
    bool operator==(const MediaItem& other) const;
};

namespace detail {

// Reads a JSON integer (or an integral float) that fits the type; nothing otherwise.
template <typename Int, typename BasicJson> std::optional<Int> jsonInteger(const BasicJson& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.template get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
            return std::nullopt;
        }
        return static_cast<Int>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.template get<int64_t>();
        if (v < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
            v > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
            return std::nullopt;
        }
        return static_cast<Int>(v);
    }
    if (value.is_number_float()) {
        const double v = value.template get<double>();
        if (!(v >= static_cast<double>(std::numeric_limits<Int>::min()) &&
              v <= static_cast<double>(std::numeric_limits<Int>::max())) ||
            v != static_cast<double>(static_cast<int64_t>(v))) {
            return std::nullopt;
        }
        return static_cast<Int>(v);
    }
    return std::nullopt;
}

template <typename BasicJson>
std::optional<std::string> optionalString(const BasicJson& json, const char* key, bool& ok) {
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        ok = false;
        return std::nullopt;
    }
    return found->template get<std::string>();
}

} // namespace detail

// The JSON form: members "url", "kind", "title", then "artist", "album", "duration",
// "trackNumber", "discNumber", "formatLine", each written only when present. With ordered_json
// the members come in this order; a non-finite duration is left out rather than written as null.
template <typename BasicJson> void to_json(BasicJson& json, const MediaItem& item) {
    json = BasicJson::object();
    json["url"] = item.url.absoluteString();
    json["kind"] = std::string(toString(item.kind));
    json["title"] = item.title;
    if (item.artist) {
        json["artist"] = *item.artist;
    }
    if (item.album) {
        json["album"] = *item.album;
    }
    if (item.duration && std::isfinite(*item.duration)) {
        json["duration"] = *item.duration;
    }
    if (item.trackNumber) {
        json["trackNumber"] = *item.trackNumber;
    }
    if (item.discNumber) {
        json["discNumber"] = *item.discNumber;
    }
    if (item.formatLine) {
        json["formatLine"] = *item.formatLine;
    }
}

template <typename BasicJson> std::optional<MediaItem> MediaItem::fromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto url = json.find("url");
    const auto kind = json.find("kind");
    const auto title = json.find("title");
    if (url == json.end() || kind == json.end() || title == json.end() || !url->is_string() ||
        !kind->is_string() || !title->is_string()) {
        return std::nullopt;
    }
    const auto parsedUrl = Url::parse(url->template get_ref<const std::string&>());
    const auto parsedKind = fromString<MediaKind>(kind->template get_ref<const std::string&>());
    if (!parsedUrl || !parsedKind) {
        return std::nullopt;
    }
    MediaItem item;
    item.url = locationOf(*parsedUrl);
    item.kind = *parsedKind;
    item.title = title->template get<std::string>();
    bool ok = true;
    item.artist = detail::optionalString(json, "artist", ok);
    item.album = detail::optionalString(json, "album", ok);
    item.formatLine = detail::optionalString(json, "formatLine", ok);
    if (const auto d = json.find("duration"); d != json.end() && !d->is_null()) {
        if (!d->is_number()) {
            return std::nullopt;
        }
        item.duration = d->template get<double>();
    }
    auto readInteger = [&](const char* key, std::optional<int>& field) {
        if (const auto n = json.find(key); n != json.end() && !n->is_null()) {
            field = detail::jsonInteger<int>(*n);
            ok = ok && field.has_value();
        }
    };
    readInteger("trackNumber", item.trackNumber);
    readInteger("discNumber", item.discNumber);
    if (!ok) {
        return std::nullopt;
    }
    return item;
}

// Throwing form for nlohmann's get<MediaItem>(): decoding errors become json exceptions.
template <typename BasicJson> void from_json(const BasicJson& json, MediaItem& item) {
    auto decoded = MediaItem::fromJson(json);
    if (!decoded) {
        throw BasicJson::other_error::create(501, "invalid media item", &json);
    }
    item = std::move(*decoded);
}

} // namespace quarl

template <> struct std::hash<quarl::MediaItem> {
    size_t operator()(const quarl::MediaItem& item) const noexcept;
};
