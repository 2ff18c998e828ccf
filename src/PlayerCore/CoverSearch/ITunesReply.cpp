// ITunesReply: the decoded answer of the iTunes Search service.
#include "PlayerCore/CoverSearch/ITunesReply.h"

#include "PlayerCore/CoverSearch/StrictJson.h"

namespace quarl {

namespace {

using namespace strictjson;
using nlohmann::json;

// Turns the body of an iTunes search answer into tracks: `track` reads each element of "results",
// and a listed member of the wrong type throws through to `decodeBody`, which then returns
// nothing.
ITunesTrack track(const json& value) {
    const json& o = object(value);
    ITunesTrack result;
    result.trackName = optionalText(o, "trackName");
    result.artistName = optionalText(o, "artistName");
    result.collectionName = optionalText(o, "collectionName");
    result.collectionArtistName = optionalText(o, "collectionArtistName");
    result.trackTimeMillis = optionalInteger(o, "trackTimeMillis");
    result.artworkUrl100 = optionalText(o, "artworkUrl100");
    result.collectionId = optionalInteger(o, "collectionId");
    return result;
}

} // namespace

// A missing or null "results" still decodes, to an absent list.
std::optional<ITunesSearch> ITunesSearch::decode(std::string_view body) {
    return decodeBody(body, [](const json& o) { return ITunesSearch{optionalList(o, "results", track)}; });
}

} // namespace quarl
