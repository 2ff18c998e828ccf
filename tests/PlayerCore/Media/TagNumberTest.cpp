// Tests of track and disc numbers written as "n" or "n/m".

#include "PlayerCore/Media/TagNumber.h"

#include <gtest/gtest.h>

namespace quarl {
namespace {

// The text before the first slash must be a whole number, so "3//12" gives 3 but "3 / 12" fails on
// its blank. Eleven nines overflow int and twenty overflow 64 bits too; both give nothing, not a
// truncated value.
TEST(TagNumber, Table) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"3/12", 3},
        {"07", 7},
        {"5", 5},
        {"+4", 4},
        {"-1", -1},
        {"3//12", 3},
        {"/12", std::nullopt},
        {"", std::nullopt},
        {"/", std::nullopt},
        {"3 / 12", std::nullopt},
        {" 3", std::nullopt},
        {"x/12", std::nullopt},
        {"3a", std::nullopt},
        {"99999999999", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(tagNumber(text), number) << "\"" << text << "\"";
    }
}

} // namespace
} // namespace quarl
