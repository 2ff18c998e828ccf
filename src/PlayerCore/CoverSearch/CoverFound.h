#pragma once
// CoverFound: where a cover found online came from.

#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// Where a cover found online came from; kept beside the cached image as a JSON object
// {"source","album","link"[,"hiRes"]}.
struct CoverFound {
    std::string source; // "MusicBrainz / Cover Art Archive" or "iTunes"
    std::string album;  // may be empty
    std::string link;   // the web page of the matched album
    std::optional<bool> hiRes;

    // Compact JSON; "hiRes" left out when absent.
    std::string encode() const;
    // Nothing when one of the three texts is missing, or a listed key holds another type.
    static std::optional<CoverFound> decode(std::string_view text);

    bool operator==(const CoverFound&) const = default;
};

} // namespace quarl
