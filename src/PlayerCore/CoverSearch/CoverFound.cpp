// CoverFound: where a cover found online came from.
#include "PlayerCore/CoverSearch/CoverFound.h"

#include "PlayerCore/CoverSearch/StrictJson.h"

namespace quarl {

// Writes a cover's origin as one JSON object and reads it back, rejecting the whole text when a
// member does not fit.
std::string CoverFound::encode() const {
    nlohmann::ordered_json json{{"source", source}, {"album", album}, {"link", link}};
    // Tests presence, not the value: a known false is written too.
    if (hiRes) {
        json["hiRes"] = *hiRes;
    }
    // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<CoverFound> CoverFound::decode(std::string_view text) {
    using namespace strictjson;
    return decodeBody(text, [](const nlohmann::json& o) {
        CoverFound found{requiredText(o, "source"), requiredText(o, "album"), requiredText(o, "link"),
                         std::nullopt};
        if (const nlohmann::json* hiRes = present(o, "hiRes")) {
            if (!hiRes->is_boolean()) {
                throw Mismatch{};
            }
            found.hiRes = hiRes->get<bool>();
        }
        return found;
    });
}

} // namespace quarl
