#pragma once
// SubtitleResult: one subtitle the online subtitle service offers.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace quarl {

// One subtitle the online subtitle service offers. Missing texts of the service's record are empty,
// a missing count is 0. `downloadLink` is the record's identity in lists.
struct SubtitleResult {
    std::string fileName;     // the service's name of the subtitle file (the row title)
    std::string language;     // display name of its language
    std::string languageID;   // the service's three-letter code ("chi", "eng")
    std::string format;       // lower-case: "srt", "ass", "ssa", "vtt" or "sub"
    std::string downloadLink; // absolute address of the (normally gzip-compressed) file
    int64_t downloads = 0;
    std::string movieName;
    std::string year;
    std::string encoding;     // the service's name of the text encoding: a hint for decoding
    bool matchedByHash = false; // found by the movie hash of the local file

    const std::string& id() const { return downloadLink; }
    bool operator==(const SubtitleResult&) const = default;

    // A keyed document with the field names as keys; reading needs all ten of the right types.
    nlohmann::json toJson() const;
    static std::optional<SubtitleResult> fromJson(const nlohmann::json& json);
};

} // namespace quarl
