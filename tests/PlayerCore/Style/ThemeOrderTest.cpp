// Tests of ThemeOrder.
#include "PlayerCore/Style/ThemeOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;

namespace {

using Order = std::vector<AppTheme>;
using Raw = std::vector<std::string>;

// Turns an order into its stored strings, so that it can be compared with saved lists and a
// failure prints theme names.
Raw names(const Order& order) {
    return ThemeOrder::rawValues(order);
}

} // namespace

// Pins the complete default sequence. The tests below take their expected lists from it, so a new
// or moved theme has to be entered here first.
TEST(ThemeOrder, DefaultOrder) {
    EXPECT_EQ(names(ThemeOrder::defaultOrder()),
              (Raw{"system", "followCover", "white", "black", "midnight", "mistViolet", "celadon",
                   "duskAmber", "deepSea", "sakura", "moss", "sandGold", "moonGrey", "inkBlue", "rouge",
                   "aurora", "smoke", "varel", "zhuqing"}));
    // The helpers below skip these four entries with a plain 4, so a change of the head's length
    // must be carried over to them.
    EXPECT_EQ(ThemeOrder::head.size(), 4u);
    EXPECT_EQ(ThemeOrder::head[1], AppTheme::followCover);
}

TEST(ThemeOrder, ResolveRepairsStoredOrders) {
    const Raw defaults = names(ThemeOrder::defaultOrder());
    // The colour themes from midnight to zhuqing, with an optional cut before one of them.
    auto colours = [&](const std::string& upTo = "zhuqing") {
        Raw out;
        for (auto it = defaults.begin() + 4; it != defaults.end(); ++it) {
            // The name is added before the test, so the list includes upTo: colours("varel")
            // leaves out only zhuqing, the last entry.
            out.push_back(*it);
            if (*it == upTo) {
                break;
            }
        }
        return out;
    };
    auto join = [](std::initializer_list<Raw> parts) {
        Raw out;
        for (const Raw& part : parts) {
            out.insert(out.end(), part.begin(), part.end());
        }
        return out;
    };

    struct Case {
        const char* what;
        std::optional<Raw> saved;
        Raw expected;
    };
    // The results fit one rule: unknown names and repeats are dropped, then each missing theme
    // goes right after the theme before it in the default order, or to the front if it has none.
    // With white and system saved, black and the colours follow white, and followCover follows
    // system.
    const Case cases[] = {
        {"none", std::nullopt, defaults},
        {"empty", Raw{}, defaults},
        {"default", defaults, defaults},
        {"zhuqing alone", Raw{"zhuqing"}, defaults},
        {"zhuqing then system", Raw{"zhuqing", "system"},
         join({{"zhuqing", "system", "followCover", "white", "black"}, colours("varel")})},
        {"unknown and repeated", Raw{"black", "nosuchtheme", "black", "white"},
         join({{"system", "followCover", "black"}, colours(), {"white"}})},
        {"white then system", Raw{"white", "system"},
         join({{"white", "black"}, colours(), {"system", "followCover"}})},
        {"only unknown", Raw{"Varel", "", "dark"}, defaults},
        {"case differs", Raw{"ZHUQING", "zhuqing", "Zhuqing"}, defaults},
        {"reversed head", Raw{"black", "white", "followCover", "system"},
         join({{"black"}, colours(), {"white", "followCover", "system"}})},
    };
    for (const Case& c : cases) {
        const Order order = ThemeOrder::resolve(c.saved);
        EXPECT_EQ(names(order), c.expected) << c.what;
        // Whatever was saved, the result holds as many entries as there are themes, so none is
        // lost or listed twice.
        EXPECT_EQ(order.size(), 19u) << c.what;
    }
}

TEST(ThemeOrder, MoveDraggedTheme) {
    const Order& d = ThemeOrder::defaultOrder();
    const Raw defaults = names(d);
    // Builds an expected list from a rewritten start plus the defaults from index skip onwards.
    // Both uses pass 4, because those moves change only the first four entries.
    auto with = [&](std::initializer_list<std::string> head, std::size_t skip) {
        Raw out(head);
        out.insert(out.end(), defaults.begin() + static_cast<long>(skip), defaults.end());
        return out;
    };
    // The dragged theme takes the index its target had. Moving up, white lands before system;
    // moving down in the next check, system lands after white, at index 2.
    EXPECT_EQ(names(ThemeOrder::move(d, AppTheme::white, AppTheme::system)),
              with({"white", "system", "followCover", "black"}, 4));
    EXPECT_EQ(names(ThemeOrder::move(d, AppTheme::system, AppTheme::white)),
              with({"followCover", "white", "system", "black"}, 4));

    // Zhuqing goes from the last index to 4, midnight moves on to 5, and varel becomes the last
    // entry.
    const Order moved = ThemeOrder::move(d, AppTheme::zhuqing, AppTheme::midnight);
    EXPECT_EQ(moved[3], AppTheme::black);
    EXPECT_EQ(moved[4], AppTheme::zhuqing);
    EXPECT_EQ(moved[5], AppTheme::midnight);
    EXPECT_EQ(moved.back(), AppTheme::varel);

    EXPECT_EQ(ThemeOrder::move(d, AppTheme::moss, AppTheme::moss), d);
    const Order partial{AppTheme::white, AppTheme::black};
    // If the target or the dragged theme is not in the list, the order comes back unchanged and
    // nothing is added.
    EXPECT_EQ(ThemeOrder::move(partial, AppTheme::white, AppTheme::varel), partial);
    EXPECT_EQ(ThemeOrder::move(partial, AppTheme::varel, AppTheme::white), partial);
    EXPECT_EQ(ThemeOrder::move(partial, AppTheme::black, AppTheme::white),
              (Order{AppTheme::black, AppTheme::white}));
}

TEST(ThemeOrder, RawValuesRoundTripThroughResolve) {
    const Order order = ThemeOrder::move(ThemeOrder::defaultOrder(), AppTheme::aurora, AppTheme::followCover);
    // A complete order needs no repair, so resolve must keep the user's arrangement and not pull
    // aurora back to its default place.
    EXPECT_EQ(ThemeOrder::resolve(ThemeOrder::rawValues(order)), order);
    // Nothing is filled in here; completing a short list is left to resolve.
    EXPECT_TRUE(ThemeOrder::rawValues({}).empty());
}
