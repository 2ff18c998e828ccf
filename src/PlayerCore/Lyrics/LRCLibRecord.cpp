// LRCLibRecord: one record of the LRCLIB lyrics service.
#include "PlayerCore/Lyrics/LRCLibRecord.h"

#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

namespace quarl {

std::optional<LRCLibRecord> LRCLibRecord::fromJson(const nlohmann::json& json) {
    using namespace JsonReader;
    // The id is checked apart from the other members because it alone is required.
    const nlohmann::json* id = member(json, "id");
    if (!id || !id->is_number_integer()) {
        return std::nullopt;
    }
    // This conversion can still come back empty for an integer, so its result is tested below
    // before it is used.
    const auto value = asInteger(*id);
    auto trackName = optionalString(json, "trackName");
    auto artistName = optionalString(json, "artistName");
    auto albumName = optionalString(json, "albumName");
    const auto duration = optionalNumber(json, "duration");
    const auto instrumental = optionalBool(json, "instrumental");
    auto syncedLyrics = optionalString(json, "syncedLyrics");
    // `ok` tells a member of the wrong type from one that is merely absent, which passes with an
    // empty value. One bad member refuses the whole record.
    if (!value || !trackName.ok || !artistName.ok || !albumName.ok || !duration.ok || !instrumental.ok ||
        !syncedLyrics.ok) {
        return std::nullopt;
    }
    // The values are positional and must follow the order of the struct's fields; the three names
    // share a type, so swapping them would still compile.
    return LRCLibRecord{
        *value,         std::move(trackName.value), std::move(artistName.value),  std::move(albumName.value),
        duration.value, instrumental.value,         std::move(syncedLyrics.value)};
}

// A body that does not parse and a record that is refused both give nothing; the caller cannot
// tell them apart.
std::optional<LRCLibRecord> LRCLibRecord::decode(std::string_view body) {
    const auto json = JsonReader::parse(body);
    return json ? fromJson(*json) : std::nullopt;
}

std::optional<std::vector<LRCLibRecord>> LRCLibRecord::decodeArray(std::string_view body) {
    const auto json = JsonReader::parse(body);
    if (!json || !json->is_array()) {
        return std::nullopt;
    }
    std::vector<LRCLibRecord> records;
    records.reserve(json->size());
    for (const nlohmann::json& element : *json) {
        auto record = fromJson(element);
        if (!record) {
            // Records already read are discarded, so a caller never gets a partial list. An empty
            // array is a success with no records.
            return std::nullopt;
        }
        records.push_back(std::move(*record));
    }
    return records;
}

} // namespace quarl
