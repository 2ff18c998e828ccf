#pragma once
// RepeatMode: off, all or one, with its cycle, labels, text form and JSON form.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// Whether the queue repeats: not at all, the whole list, or the current item.
enum class RepeatMode { off, all, one };

inline constexpr std::array<RepeatMode, 3> allRepeatModes{RepeatMode::off, RepeatMode::all, RepeatMode::one};

// off → all → one → off.
RepeatMode next(RepeatMode mode);
// "不循环", "列表循环", "单曲循环".
std::string_view label(RepeatMode mode);
// "off", "all", "one": the text form, also used in the documents.
std::string_view toString(RepeatMode mode);
template <> std::optional<RepeatMode> fromString<RepeatMode>(std::string_view text);

template <typename BasicJson> void to_json(BasicJson& json, RepeatMode mode) {
    json = std::string(toString(mode));
}

template <typename BasicJson> void from_json(const BasicJson& json, RepeatMode& mode) {
    const auto parsed =
        json.is_string() ? fromString<RepeatMode>(json.template get_ref<const std::string&>()) : std::nullopt;
    if (!parsed) {
        throw BasicJson::other_error::create(501, "invalid repeat mode", &json);
    }
    mode = *parsed;
}

} // namespace quarl
