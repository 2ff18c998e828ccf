#pragma once
// MediaKind: whether an item is heard or watched, its text form and JSON form.

#include "PlayerCore/Foundation/EnumText.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace quarl {

// Whether an item is heard or watched.
enum class MediaKind { audio, video };

// "audio" or "video": the text form, also used in the documents.
std::string_view toString(MediaKind kind);
// The kind for its text form; nothing for any other text.
template <> std::optional<MediaKind> fromString<MediaKind>(std::string_view text);

template <typename BasicJson> void to_json(BasicJson& json, MediaKind kind) {
    json = std::string(toString(kind));
}

template <typename BasicJson> void from_json(const BasicJson& json, MediaKind& kind) {
    if (!json.is_string()) {
        throw BasicJson::type_error::create(302, "media kind must be a string", &json);
    }
    const auto parsed = fromString<MediaKind>(json.template get_ref<const typename BasicJson::string_t&>());
    if (!parsed) {
        throw BasicJson::other_error::create(501, "unknown media kind", &json);
    }
    kind = *parsed;
}

} // namespace quarl
