// Tests of AutoEqBrands.
#include "PlayerCore/Audio/AutoEq.h"

#include <gtest/gtest.h>

using namespace quarl;
using AutoEq::BrandIndex;
using AutoEq::Entry;

TEST(AutoEqBrands, BrandOfAModelName) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Koss", "Koss"},
        {"", ""},
        {"Sennheiser HD 600", "Sennheiser"},
        {"Final Audio", "Final"}, // a suffix as last word leaves the model
        {"Final Audio E3000", "Final Audio"},
        {"Bang & Olufsen Beoplay H95", "Bang & Olufsen"},
        {"Campfire Audio Lab Andromeda", "Campfire Audio Lab"}, // suffixes chain
        {"Campfire AUDIO Andromeda", "Campfire AUDIO"},         // matched ignoring case, written as is
        {"Drop  +  THX Panda", "Drop + THX"},                   // several blanks count as one
        {"House of Marley Positive Vibration", "House of Marley"},
        {"Audio-Technica ATH-M50x", "Audio-Technica"},
        {"Google Pixel Buds Pro", "Google"},
        {"Foo &", "Foo"},       // a joiner at the end is not taken
        {"Foo & Bar", "Foo &"}, // at least one word stays for the model
    };
    for (const auto& [name, brand] : cases) {
        EXPECT_EQ(AutoEq::brand(name), brand) << name;
    }
}

TEST(AutoEqBrands, Letters) {
    EXPECT_EQ(AutoEq::letter("sony"), "S");
    EXPECT_EQ(AutoEq::letter("1MORE"), "#");
    EXPECT_EQ(AutoEq::letter("Éclair"), "#");
    EXPECT_EQ(AutoEq::letter("索尼"), "#");
    EXPECT_EQ(AutoEq::letter(""), "#");
}

TEST(AutoEqBrands, BrandIndex) {
    const std::vector<Entry> entries = {
        Entry("Sony WH-1000XM4", "a", "1"),
        Entry("Sony WH-1000XM4", "b", "2"), // one model, two sources
        Entry("SONY MDR-7506", "a", "3"),
        Entry("sony IER-M9", "a", "4"),
        Entry("AKG K371", "a", "5"),
        Entry("akg K702", "a", "6"),
        Entry("1MORE Triple Driver", "a", "7"),
        Entry("Google Pixel Buds", "a", "8"),
        Entry("Bang & Olufsen H9", "a", "9"),
        Entry("beyerdynamic DT 770", "a", "10"),
        Entry("Audeze LCD-2", "a", "11"),
        Entry("apple AirPods", "a", "12"),
        Entry("Apple AirPods Pro", "a", "13"),
        Entry("Zeos Z1", "a", "14"),
    };
    const BrandIndex index = AutoEq::brandIndex(entries);
    std::vector<std::string> major;
    for (const auto& b : index.major) {
        major.push_back(b.name);
    }
    // Major order; the index's written form; Google Pixel never is a brand of its own.
    EXPECT_EQ(major,
              (std::vector<std::string>{"Apple", "Sony", "AKG", "beyerdynamic", "Bang & Olufsen", "Audeze"}));
    // Sony: "Sony" twice, "SONY" and "sony" once; three distinct names.
    EXPECT_EQ(index.major[1], (BrandIndex::Brand{"Sony", 3}));
    // AKG: equal counts, the first in code-point order wins (capitals first).
    EXPECT_EQ(index.major[2], (BrandIndex::Brand{"AKG", 2}));
    EXPECT_EQ(index.major[0], (BrandIndex::Brand{"Apple", 2}));
    EXPECT_EQ(index.major[0].id(), "apple");
    EXPECT_EQ(index.letters(), (std::vector<std::string>{"A", "B", "G", "S", "Z", "#"}));
    std::vector<std::string> a;
    for (const auto& b : index.sections[0].brands) {
        a.push_back(b.name);
    }
    EXPECT_EQ(a, (std::vector<std::string>{"AKG", "Apple", "Audeze"}));
    std::vector<std::string> b;
    for (const auto& brand : index.sections[1].brands) {
        b.push_back(brand.name);
    }
    EXPECT_EQ(b, (std::vector<std::string>{"Bang & Olufsen", "beyerdynamic"})); // case-insensitive order
    EXPECT_EQ(index.sections.back().brands, (std::vector<BrandIndex::Brand>{{"1MORE", 1}}));
    EXPECT_EQ(AutoEq::brandIndex({}), BrandIndex{});
    EXPECT_EQ(AutoEq::brandIndex(entries), index);
}

TEST(AutoEqBrands, ModelsAndModelNames) {
    const std::vector<Entry> entries = {
        Entry("Sony WH-1000XM10", "a", "1"), Entry("sony WH-1000XM9", "b", "2"),
        Entry("Sony WH-1000XM9", "a", "3"),  Entry("Sony WH-1000XM9", "a", "r", "4"),
        Entry("Sonyx Z", "a", "5"),          Entry("AKG K371", "a", "6"),
    };
    std::vector<std::string> ids;
    for (const auto& e : AutoEq::models(entries, "SONY")) {
        ids.push_back(e.path);
    }
    // 9 before 10; names equal ignoring case are ordered by display source ("a" < "a · r" < "b").
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "4", "2", "1"}));
    EXPECT_EQ(AutoEq::modelName(entries[1], "Sony"), "WH-1000XM9");
    EXPECT_EQ(AutoEq::modelName(entries[4], "Sony"), "Sonyx Z");
    EXPECT_EQ(AutoEq::modelName(Entry("Koss", "a", "7"), "Koss"), "Koss");
    EXPECT_EQ(AutoEq::modelName(Entry("Bang & Olufsen H9", "a", "8"), "bang & olufsen"), "H9");
    EXPECT_EQ(AutoEq::modelName(Entry("Sony  WH", "a", "9"), "Sony"), " WH"); // one space only
}
