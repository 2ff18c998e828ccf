// Tests of SubtitleMatcher.
#include "PlayerCore/Media/SubtitleMatcher.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// Names are appended to the folder unchanged and keep their order, so a caller can rely on
// candidate order. The folder needs its trailing slash.
std::vector<Url> files(std::initializer_list<const char*> names, const std::string& folder = "/v/") {
    std::vector<Url> out;
    for (const char* name : names) {
        out.push_back(Url::fromFilePath(folder + name));
    }
    return out;
}

std::vector<std::string> lastComponents(const std::vector<Url>& urls) {
    std::vector<std::string> out;
    for (const Url& url : urls) {
        out.push_back(url.lastPathComponent());
    }
    return out;
}

} // namespace

// "film.srt" belongs because case is ignored in the stem. "Films.srt" and "Film-x.srt" do not, as
// the stem must end there or be followed by a mark such as a dot, underscore or space. Scores run
// 5, 3, 2, then three 1s, which stay in candidate order.
TEST(SubtitleMatcher, SidecarsBelongByStemAndSortByScore) {
    const Url film = Url::fromFilePath("/v/Film.mkv");
    const auto candidates =
        files({"film.srt", "Film.cht.ass", "Film.chs&eng.ass", "Film.en.srt", "Film.nfo", "Other.srt",
               "Film.mp4", "Films.srt", "Film_zh.ass", "Film 2.VTT", "Film-x.srt"});
    EXPECT_EQ(lastComponents(SubtitleMatcher::sidecars(film, candidates)),
              (std::vector<std::string>{"Film.chs&eng.ass", "Film.cht.ass", "Film_zh.ass", "film.srt",
                                        "Film.en.srt", "Film 2.VTT"}));
    EXPECT_TRUE(SubtitleMatcher::sidecars(film, {}).empty());
    // The folder is not compared.
    EXPECT_EQ(SubtitleMatcher::sidecars(film, files({"Film.srt"}, "/elsewhere/")).size(), 1u);
}

// The best marker wins: "chs.cht" scores 4, not 3. "scene" stays at 1 because "sc" counts only as
// a whole word.
TEST(SubtitleMatcher, Scores) {
    const struct {
        const char* name;
        int score;
    } cases[] = {{"Film.zh.srt", 2},      {"Film.sc.srt", 4},      {"Film.chs.cht.srt", 4},
                 {"Film.CHS&ENG.srt", 5}, {"Film.双语.ass", 5},    {"Film.简体.ass", 4},
                 {"Film.繁體.ass", 3},    {"Film.zh-Hant.vtt", 3}, {"Film.bilingual.srt", 5},
                 {"Film.en.srt", 1},      {"Film.scene.srt", 1},   {"Chinese.srt", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(SubtitleMatcher::score(Url::fromFilePath(std::string("/v/") + c.name)), c.score) << c.name;
    }
}
