// MusicBrainzReply: the decoded answers of the MusicBrainz release-group and recording searches.
#include "PlayerCore/CoverSearch/MusicBrainzReply.h"

#include "PlayerCore/CoverSearch/StrictJson.h"

#include <string>
#include <type_traits>

namespace quarl {

namespace {

using namespace strictjson;
using nlohmann::json;

// Turns MusicBrainz search answers into plain values. Each `decode` hands the body to
// `decodeBody`, which passes the outer object on; from there small readers call one another down
// the nesting, from recordings to releases to release groups, and from credits to artists to
// aliases. A reader given something other than the type it expects throws `Mismatch`, and since
// none of them catches it, one bad element deep inside discards the whole answer.
std::string textElement(const json& value) {
    return text(value);
}

MBArtistCredit::Artist::Alias alias(const json& value) {
    const json& o = object(value);
    return {requiredText(o, "name")};
}

MBArtistCredit::Artist artist(const json& value) {
    const json& o = object(value);
    MBArtistCredit::Artist result;
    result.name = requiredText(o, "name");
    result.aliases = optionalList(o, "aliases", alias);
    return result;
}

// The credited name and the artist's own name may differ, so both are kept; the nested artist may
// be absent.
MBArtistCredit credit(const json& value) {
    const json& o = object(value);
    MBArtistCredit result(requiredText(o, "name"));
    result.artist = optionalObject(o, "artist", artist);
    return result;
}

// The fields a release group of a search and a release's reference to one share; only the
// search's own release groups must have a title.
template <typename Group> Group releaseGroupFields(const json& o) {
    Group result;
    result.id = requiredText(o, "id");
    // The type of the `title` field picks the rule at compile time: a plain string makes the
    // member required, an optional one lets it be missing.
    if constexpr (std::is_same_v<decltype(result.title), std::string>) {
        result.title = requiredText(o, "title");
    } else {
        result.title = optionalText(o, "title");
    }
    result.primaryType = optionalText(o, "primary-type");
    result.secondaryTypes = optionalList(o, "secondary-types", textElement);
    return result;
}

// The id is taken as any text; `isCanonicalId` is a separate check.
MBReleaseGroup releaseGroup(const json& value) {
    const json& o = object(value);
    auto result = releaseGroupFields<MBReleaseGroup>(o);
    result.artistCredit = optionalList(o, "artist-credit", credit);
    return result;
}

MBReleaseGroupRef releaseGroupRef(const json& value) {
    return releaseGroupFields<MBReleaseGroupRef>(object(value));
}

MBRelease release(const json& value) {
    const json& o = object(value);
    MBRelease result;
    result.id = requiredText(o, "id");
    result.title = requiredText(o, "title");
    result.status = optionalText(o, "status");
    result.date = optionalText(o, "date");
    result.releaseGroup = optionalObject(o, "release-group", releaseGroupRef);
    return result;
}

MBRecording recording(const json& value) {
    const json& o = object(value);
    MBRecording result;
    result.title = requiredText(o, "title");
    result.length = optionalInteger(o, "length");
    result.artistCredit = optionalList(o, "artist-credit", credit);
    result.releases = optionalList(o, "releases", release);
    return result;
}

bool isLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace

// 32 digits and 4 dashes make 36 characters. Groups of 8, 4, 4 and 4 digits put the dashes at
// indexes 8, 13, 18 and 23. Upper-case digits are refused.
bool MBReleaseGroup::isCanonicalId(std::string_view id) {
    if (id.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !isLowerHex(id[i])) {
            return false;
        }
    }
    return true;
}

// An answer without "release-groups" still decodes, with the list absent.
std::optional<MBReleaseGroupSearch> MBReleaseGroupSearch::decode(std::string_view body) {
    return decodeBody(body, [](const json& o) {
        return MBReleaseGroupSearch{optionalList(o, "release-groups", releaseGroup)};
    });
}

std::optional<MBRecordingSearch> MBRecordingSearch::decode(std::string_view body) {
    return decodeBody(
        body, [](const json& o) { return MBRecordingSearch{optionalList(o, "recordings", recording)}; });
}

} // namespace quarl
