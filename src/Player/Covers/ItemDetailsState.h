#pragma once
// ItemDetailsState: the record of what was read from each queue item's file.

#include "Media/MediaDetails.h"
#include "PlayerCore/Media/FileProperties.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace quarl {

// What was read from each item's file, keyed by the item's path. Lives on the GUI thread.
struct ItemDetailsState {
    // One entry per read file, kept for the life of the cover concern; never holds the cover
    // picture or its bytes (covers live in the cover store).
    std::map<std::string, MediaDetails> details;
    // Paths with a read under way; a second read of one is never started.
    std::set<std::string> loading;
    // Bumped for a path whose file changed under a read (a tag save): a read begun under an older
    // number is dropped when it lands.
    std::map<std::string, uint64_t> generation;
    // The properties card of each item known so far.
    std::map<std::string, FileProperties> fileProperties;
    // The playlist row turned over to its properties, if any.
    std::optional<std::string> flippedRowID;
};

} // namespace quarl
