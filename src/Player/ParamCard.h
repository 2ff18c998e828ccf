/*
 * Names the parameter cards and maps each to a stable text key and a shown title, with a lookup
 * that turns a key back into its card.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The parameter cards that open above the play bar.
enum class ParamCard { loop, speedPitch, subtitle, autoEq };

// paramCardFromRaw searches this list, so a new card must be added here to be found.
inline constexpr std::array<ParamCard, 4> allParamCards{ParamCard::loop, ParamCard::speedPitch,
                                                        ParamCard::subtitle, ParamCard::autoEq};

constexpr std::string_view rawValue(ParamCard card) {
    switch (card) {
    case ParamCard::loop:
        return "loop";
    case ParamCard::speedPitch:
        return "speedPitch";
    case ParamCard::subtitle:
        return "subtitle";
    case ParamCard::autoEq:
        return "autoEq";
    }
    // Reached only by a value outside the enumerators.
    return "loop";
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

// The match is exact: "autoEq" is found, "autoeq" gives nothing.
constexpr std::optional<ParamCard> paramCardFromRaw(std::string_view text) {
    for (ParamCard card : allParamCards) {
        if (rawValue(card) == text) {
            return card;
        }
    }
    return std::nullopt;
}

} // namespace quarl
