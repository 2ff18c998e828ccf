#pragma once
// ParamCard: the parameter cards that open above the play bar, their raw values and titles.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The parameter cards that open above the play bar.
enum class ParamCard { loop, speedPitch, subtitle, autoEq };

inline constexpr std::array<ParamCard, 4> allParamCards{ParamCard::loop, ParamCard::speedPitch,
                                                        ParamCard::subtitle, ParamCard::autoEq};

// The raw value of each card: the case name.
inline constexpr std::array<EnumText<ParamCard>, 4> paramCardTexts{{
    {ParamCard::loop, "loop"},
    {ParamCard::speedPitch, "speedPitch"},
    {ParamCard::subtitle, "subtitle"},
    {ParamCard::autoEq, "autoEq"},
}};

constexpr std::string_view toString(ParamCard card) {
    return textIn(paramCardTexts, card, "loop");
}

template <> constexpr std::optional<ParamCard> fromString<ParamCard>(std::string_view text) {
    return valueIn(paramCardTexts, text);
}

constexpr std::string_view title(ParamCard card) {
    switch (card) {
    case ParamCard::loop:
        return "区间循环";
    case ParamCard::speedPitch:
        return "变速与变调";
    case ParamCard::subtitle:
        return "字幕搜索";
    case ParamCard::autoEq:
        return "耳机校正";
    }
    return "区间循环";
}

} // namespace quarl
