// FuzzCoverReplies: service answer bytes through the MusicBrainz and iTunes decoders, whatever
// decodes through the matching rules, and the picked ids through the check that guards the Cover
// Art Archive addresses.
#include "PlayerCore/CoverSearch/CoverLookup.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarl;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CoverQuery album{"Paper Moon", "The Lanterns", "Night Roads", 200};
    const CoverQuery single{"Paper Moon", "The Lanterns", std::nullopt, 200};
    if (const auto groups = MBReleaseGroupSearch::decode(text); groups && groups->releaseGroups) {
        for (const std::string& id : CoverLookup::pickReleaseGroups(*groups->releaseGroups, album)) {
            (void)MBReleaseGroup::isCanonicalId(id);
        }
    }
    if (const auto recordings = MBRecordingSearch::decode(text); recordings && recordings->recordings) {
        for (const CoverQuery& query : {album, single}) {
            for (const std::string& id : CoverLookup::pickFromRecordings(*recordings->recordings, query)) {
                (void)MBReleaseGroup::isCanonicalId(id);
            }
        }
    }
    if (const auto tracks = ITunesSearch::decode(text); tracks && tracks->results) {
        (void)CoverLookup::pickITunes(*tracks->results, album);
        (void)CoverLookup::pickITunes(*tracks->results, single);
    }
    (void)CoverLookup::fold(text);
    return 0;
}
