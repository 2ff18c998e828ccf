// SubtitleResult: one subtitle the online subtitle service offers.
#include "PlayerCore/Lyrics/SubtitleResult.h"

#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

namespace quarl {

// Converts a subtitle record to a JSON object and back, so that a stored record returns with equal
// fields. Both directions must use the same key spellings, since `fromJson` refuses an object in
// which any of the ten members cannot be read.
nlohmann::json SubtitleResult::toJson() const {
    return nlohmann::json{{"fileName", fileName},   {"language", language},
                          {"languageID", languageID}, {"format", format},
                          {"downloadLink", downloadLink}, {"downloads", downloads},
                          {"movieName", movieName}, {"year", year},
                          {"encoding", encoding},   {"matchedByHash", matchedByHash}};
}

std::optional<SubtitleResult> SubtitleResult::fromJson(const nlohmann::json& json) {
    using namespace JsonReader;
    auto fileName = stringMember(json, "fileName");
    auto language = stringMember(json, "language");
    auto languageID = stringMember(json, "languageID");
    auto format = stringMember(json, "format");
    auto downloadLink = stringMember(json, "downloadLink");
    const auto downloads = integerMember(json, "downloads");
    auto movieName = stringMember(json, "movieName");
    auto year = stringMember(json, "year");
    auto encoding = stringMember(json, "encoding");
    const auto matchedByHash = boolMember(json, "matchedByHash");
    // All members are checked before any is dereferenced, so a partial record is never returned.
    // Empty strings and a zero count are present values and pass.
    if (!fileName || !language || !languageID || !format || !downloadLink || !downloads || !movieName || !year ||
        !encoding || !matchedByHash) {
        return std::nullopt;
    }
    // The values are matched to fields by position, in declaration order. Swapping two strings
    // here or in the struct would still compile but mix up their contents.
    return SubtitleResult{std::move(*fileName),  std::move(*language), std::move(*languageID),
                          std::move(*format),    std::move(*downloadLink), *downloads,
                          std::move(*movieName), std::move(*year),     std::move(*encoding),
                          *matchedByHash};
}

} // namespace quarl
