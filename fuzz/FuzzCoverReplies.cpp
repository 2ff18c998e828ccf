// FuzzCoverReplies: service answer bytes through the MusicBrainz and iTunes decoders, and whatever
// decodes through the matching rules.
#include "PlayerCore/Covers/CoverLookup.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CoverQuery album{"Paper Moon", "The Lanterns", "Night Roads", 200};
    const CoverQuery single{"Paper Moon", "The Lanterns", std::nullopt, 200};
    if (const auto groups = MBReleaseGroupSearch::decode(text); groups && groups->releaseGroups) {
        (void)CoverLookup::pickReleaseGroups(*groups->releaseGroups, album);
    }
    if (const auto recordings = MBRecordingSearch::decode(text); recordings && recordings->recordings) {
        (void)CoverLookup::pickFromRecordings(*recordings->recordings, album);
        (void)CoverLookup::pickFromRecordings(*recordings->recordings, single);
    }
    if (const auto tracks = ITunesSearch::decode(text); tracks && tracks->results) {
        (void)CoverLookup::pickITunes(*tracks->results, album);
        (void)CoverLookup::pickITunes(*tracks->results, single);
    }
    (void)CoverLookup::fold(text);
    return 0;
}
