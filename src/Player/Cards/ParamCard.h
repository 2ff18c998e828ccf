#pragma once
// ParamCard: the parameter cards that open above the play bar, one row each: raw value, titles and
// whether the card waits for media.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quarl {

// The parameter cards that open above the play bar.
enum class ParamCard { loop, speedPitch, subtitle, autoEq };

// One card. Its toggle command and its menu are a row of the menus' card table (Menus/CardTable),
// its panel a view of the card stack.
struct ParamCardRow {
    ParamCard card;
    // The raw value, stored in session documents and read by the views ("speedPitch").
    std::string_view text;
    std::string_view title;
    // The title where the cards are named side by side ("变速变调").
    std::string_view shortTitle;
    // The card counts as none until media was started.
    bool needsMedia;
};

// Every card, in the order of the menus.
inline constexpr std::array<ParamCardRow, 4> paramCards{{
    {ParamCard::loop, "loop", "区间循环", "区间循环", true},
    {ParamCard::speedPitch, "speedPitch", "变速与变调", "变速变调", true},
    {ParamCard::subtitle, "subtitle", "字幕搜索", "字幕搜索", true},
    {ParamCard::autoEq, "autoEq", "耳机校正", "耳机校正", false},
}};

inline constexpr std::array<ParamCard, paramCards.size()> allParamCards = [] {
    std::array<ParamCard, paramCards.size()> cards{};
    for (std::size_t i = 0; i < paramCards.size(); ++i) {
        cards[i] = paramCards[i].card;
    }
    return cards;
}();

inline constexpr std::array<EnumText<ParamCard>, paramCards.size()> paramCardTexts = [] {
    std::array<EnumText<ParamCard>, paramCards.size()> texts{};
    for (std::size_t i = 0; i < paramCards.size(); ++i) {
        texts[i] = {paramCards[i].card, paramCards[i].text};
    }
    return texts;
}();

// The row of a card.
constexpr const ParamCardRow& paramCardRow(ParamCard card) {
    for (const ParamCardRow& r : paramCards) {
        if (r.card == card) {
            return r;
        }
    }
    return paramCards.front();
}

constexpr std::string_view toString(ParamCard card) {
    return textIn(paramCardTexts, card, "loop");
}

template <> constexpr std::optional<ParamCard> fromString<ParamCard>(std::string_view text) {
    return valueIn(paramCardTexts, text);
}

constexpr std::string_view title(ParamCard card) {
    return paramCardRow(card).title;
}

} // namespace quarl
