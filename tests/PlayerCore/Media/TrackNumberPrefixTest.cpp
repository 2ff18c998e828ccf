// Tests of TrackNumberPrefix: the leading track number of a file name, read plainly for ASCII
// names, agrees with the pattern it stands for on every short name over the characters that
// matter to it.
#include "PlayerCore/Media/TrackNumberPrefix.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;

namespace {

size_t patternLength(const std::string& name) {
    static const text::Regex prefix(R"(^\s*\d{1,3}\s*[-.、 ]\s*)");
    const auto match = prefix.firstMatch(name);
    return match && match->begin == 0 ? match->end : 0;
}

} // namespace

TEST(TrackNumberPrefix, CommonNames) {
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"03 - Song", 5}, {"01.Intro", 3}, {"1、Intro", 4}, {"2024 Live", 0}, {"  7  -  x", 8},
        {"12 ", 3},        {"12", 0},       {"A - B", 0},    {"０７ 歌", 7},     {"", 0},
    };
    for (const auto& [name, length] : cases) {
        EXPECT_EQ(trackNumberPrefixLength(name), length) << name;
    }
}

TEST(TrackNumberPrefix, AgreesWithThePatternOnEveryShortName) {
    // Digits, blanks and separators of both kinds, and two plain letters.
    const std::vector<std::string> alphabet = {"0", "7", " ", "-", ".", "a", "_", "\t", "、", "\u3000", "１"};
    std::vector<std::string> names = {""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& name : names) {
            for (const std::string& c : alphabet) {
                longer.push_back(name + c);
            }
        }
        for (const std::string& name : longer) {
            ASSERT_EQ(trackNumberPrefixLength(name), patternLength(name)) << "[" << name << "]";
        }
        names = std::move(longer);
    }
}
