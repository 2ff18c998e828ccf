// Tests of AutoEqIndex.
#include "PlayerCore/Audio/AutoEq.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unordered_set>

using namespace quarl;
using AutoEq::Entry;

TEST(AutoEqIndex, ParsesItemLines) {
    const std::string text =
        "# Index\n"
        "\n"
        "Some prose with - [not](an) by item\n"
        "- [Sennheiser HD 600](./oratory1990/over-ear/Sennheiser%20HD%20600) by oratory1990\n"
        " \t- [AKG K371](./Rtings/over-ear/AKG%20K371) by Rtings on HMS II.3 \n"
        "- [Sony WH-1000XM4](./crinacle/GRAS%2043AG-7%20over-ear/Sony%20WH-1000XM4) by crinacle "
        "on GRAS 43AG-7 on a stand\n"
        "- [No by](./x/y)by nobody\n"
        "- [Cut off](./x/y) by\n"
        "- [Ends on](x/y) by someone on\n"
        "- [Bad%](./a/100%25%zz) by s\n"
        "- [Bad bytes](./a/%FF%FE) by s\n"
        "- [](plain/path) by s\n"
        "- [Twice](./t) by s\n"
        "- [Twice](./t) by s\n";
    const auto entries = AutoEq::parseIndex(text);
    // Eleven lines start as items and nine survive. One has no blank before "by", another has no
    // source after it. The prose line does not count, because its bracket is not at the start. The
    // assertion also guards the indexing below.
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0],
              Entry("Sennheiser HD 600", "oratory1990", "oratory1990/over-ear/Sennheiser HD 600"));
    // The blank and tab before the dash and the blank at the end of the line are trimmed, so
    // neither stops the match nor ends up in the rig.
    EXPECT_EQ(entries[1], Entry("AKG K371", "Rtings", "HMS II.3", "Rtings/over-ear/AKG K371"));
    // The rig keeps a second " on ".
    EXPECT_EQ(entries[2].rig, "GRAS 43AG-7 on a stand");
    EXPECT_EQ(entries[2].path, "crinacle/GRAS 43AG-7 over-ear/Sony WH-1000XM4");
    // A source ending in " on" (trimmed) has no rig; a path without "./" is only decoded.
    EXPECT_EQ(entries[3], Entry("Ends on", "someone on", "x/y"));
    // Malformed escapes and invalid UTF-8 leave the path undecoded.
    EXPECT_EQ(entries[4].path, "a/100%25%zz");
    // These escapes are well formed, but FF and FE never occur in UTF-8, so the decoded bytes
    // would not be text.
    EXPECT_EQ(entries[5].path, "a/%FF%FE");
    // An empty name does not disqualify a line.
    EXPECT_EQ(entries[6].name, "");
    EXPECT_EQ(entries[6].path, "plain/path");
    EXPECT_EQ(entries[7], Entry("Twice", "s", "t"));
    // Repeated lines are kept; the parser does not merge entries.
    EXPECT_EQ(entries[8], entries[7]);
    EXPECT_TRUE(AutoEq::parseIndex("nothing here\n# Title").empty());
}

TEST(AutoEqIndex, DisplaySourceAndIdentity) {
    // With three strings the last is the path and there is no rig; with four the rig comes before
    // the path.
    const Entry plain("A", "oratory1990", "p/a");
    const Entry rigged("A", "crinacle", "711", "p/a");
    EXPECT_EQ(plain.displaySource(), "oratory1990");
    EXPECT_EQ(rigged.displaySource(), "crinacle · 711");
    // The two differ in source and rig but share an id, so an id does not identify a measurement
    // by itself. Equality compares more, as the set below shows.
    EXPECT_EQ(plain.id(), rigged.id());
    // A missing rig and an empty one are different values.
    EXPECT_NE(Entry("A", "s", std::nullopt, "p"), Entry("A", "s", std::string(), "p"));
    // Hash and equality have to agree here: the second `plain` collapses into the first, while
    // `rigged` stays separate despite the equal id.
    std::unordered_set<Entry> set = {plain, rigged, plain};
    EXPECT_EQ(set.size(), 2u);
}

TEST(AutoEqIndex, GraphicEQURLEncodesEachComponent) {
    const Entry entry("Sennheiser HD 600 + Pads & Co?#", "s", "oratory1990//over-ear/Sennheiser HD 600/");
    const auto url = entry.graphicEQURL();
    ASSERT_TRUE(url);
    // The path is split at slashes and empty parts are dropped, so the doubled and the trailing
    // slash leave no trace. Each part is encoded alone, which keeps the separators as they are,
    // and the name, encoded the same way, becomes the file name. Here + & ? and # must be escaped,
    // or ? and # would end the path.
    EXPECT_EQ(url->absoluteString(),
              std::string(AutoEq::rawBase) +
                  "oratory1990/over-ear/Sennheiser%20HD%20600/"
                  "Sennheiser%20HD%20600%20%2B%20Pads%20%26%20Co%3F%23%20GraphicEQ.txt");
    // Characters outside ASCII are escaped byte by byte from their UTF-8 form, so é becomes
    // %C3%A9. The ASCII punctuation in this name stays as written.
    const Entry unicode("Ultrasone Signature (Pro) 音'$!*,;=:@~", "s", "r/é");
    EXPECT_EQ(unicode.graphicEQURL()->absoluteString(),
              std::string(AutoEq::rawBase) +
                  "r/%C3%A9/Ultrasone%20Signature%20(Pro)%20%E9%9F%B3'$!*,;=:@~%20GraphicEQ.txt");
    EXPECT_EQ(AutoEq::indexURL().absoluteString(), std::string(AutoEq::rawBase) + "INDEX.md");
}

// The base address is a setting: every URL follows the base the caller passes.
TEST(AutoEqIndex, URLsFollowTheConfiguredBase) {
    // The base ends in a slash because the relative part is appended directly to it.
    const std::string base = "http://127.0.0.1:8642/results/";
    const Entry entry("HD 600", "s", "oratory1990/HD 600");
    EXPECT_EQ(entry.graphicEQURL(base)->absoluteString(),
              base + "oratory1990/HD%20600/HD%20600%20GraphicEQ.txt");
    EXPECT_EQ(entry.graphicEQURL(), entry.graphicEQURL(AutoEq::rawBase));
    // With a base from the caller the result can be empty, as the last line of this test shows, so
    // it is checked before use. The form without an argument yields a URL directly.
    ASSERT_TRUE(AutoEq::indexURL(base));
    EXPECT_EQ(AutoEq::indexURL(base)->absoluteString(), base + "INDEX.md");
    EXPECT_EQ(AutoEq::indexURL(base)->host(), "127.0.0.1");
    EXPECT_EQ(AutoEq::indexURL(AutoEq::rawBase), AutoEq::indexURL());
    EXPECT_FALSE(AutoEq::indexURL("no base"));
}

TEST(AutoEqIndex, SearchOrder) {
    // The paths are plain numbers so that the expected orders below can be read as ids.
    const std::vector<Entry> entries = {
        Entry("Moondrop Blessing 2 Dusk", "s", "1"), Entry("Sony WH-1000XM4", "oratory1990", "2"),
        Entry("Truthear x Crinacle Zero", "s", "3"), Entry("Zero Audio Carbo", "s", "4"),
        Entry("Moondrop Blessing 2", "s", "5"),      Entry("Audio Zero", "s", "6"),
    };
    auto ids = [](const std::vector<Entry>& found) {
        std::vector<std::string> out;
        for (const auto& e : found) {
            out.push_back(e.path);
        }
        return out;
    };
    // "zero" begins 4 and lies inside the shorter 6 and the longer 3.
    EXPECT_EQ(ids(AutoEq::search(entries, "ZERO", 60)), (std::vector<std::string>{"4", "6", "3"}));
    // Words in any order, inside other words.
    EXPECT_EQ(ids(AutoEq::search(entries, "  2 blessing  moon ", 60)), (std::vector<std::string>{"5", "1"}));
    // The limit applies after ranking: entry 1 comes first in the list, but the shorter name 5 is
    // the one kept.
    EXPECT_EQ(ids(AutoEq::search(entries, "blessing", 1)), (std::vector<std::string>{"5"}));
    // A query of blanks has no words. Requiring every word to match would then accept all names,
    // so this case has to give nothing explicitly.
    EXPECT_TRUE(AutoEq::search(entries, "   ", 60).empty());
    EXPECT_TRUE(AutoEq::search(entries, "", 60).empty());
    EXPECT_TRUE(AutoEq::search(entries, "sony", 0).empty());
    EXPECT_TRUE(AutoEq::search(entries, "oratory", 60).empty()); // only the name is searched
}

TEST(AutoEqIndex, AQueryOfWholeWordsFindsTheModelBeforeLongerNumbers) {
    const std::vector<Entry> entries = {
        Entry("Takstar HD 6000", "s", "takstar"),       Entry("Sennheiser HD 600 (2020)", "s", "hd600-2020"),
        Entry("Sennheiser HD 600", "s", "hd600"),      Entry("Koss HD 600 Pro X", "s", "koss"),
        Entry("Sennheiser HD 6XX", "s", "hd6xx"),      Entry("Apple AirPods Pro 2", "s", "pro2"),
        Entry("Apple AirPods Pro", "s", "pro"),
    };
    struct Case {
        const char* query;
        std::vector<std::string> order;
    };
    // The name with 6000 shows both rules. For "HD 600" it comes last, since 600 is only part of
    // its word; for "hd 6" no name has 6 as a whole word, so it leads as the shortest with 15
    // characters. The next three have 17 characters each and keep their list order, which is not
    // alphabetical.
    const Case cases[] = {
        // Names holding every word whole first (shorter first), then those holding a part of a word.
        {"HD 600", {"hd600", "koss", "hd600-2020", "takstar"}},
        {"hd  600 ", {"hd600", "koss", "hd600-2020", "takstar"}},
        {"sennheiser hd 600", {"hd600", "hd600-2020"}},
        {"AirPods Pro", {"pro", "pro2"}},
        // Only parts of words: the order by the first word and length stays.
        {"hd 6", {"takstar", "hd600", "koss", "hd6xx", "hd600-2020"}},
    };
    for (const Case& test : cases) {
        std::vector<std::string> found;
        for (const auto& e : AutoEq::search(entries, test.query, 60)) {
            found.push_back(e.path);
        }
        EXPECT_EQ(found, test.order) << test.query;
    }
}

TEST(AutoEqIndex, ABrandCountsItsModelsAsItsPageDoes) {
    // One model measured by two sources counts once, in the brand list and on the brand's page.
    const std::vector<Entry> entries = {
        Entry("Sony WH-1000XM4", "oratory1990", "a"), Entry("Sony WH-1000XM4", "crinacle", "b"),
        Entry("Sony MDR-7506", "oratory1990", "c"),   Entry("AKG K371", "crinacle", "d"),
    };
    const auto index = AutoEq::brandIndex(entries);
    // Calling front() on an empty vector is undefined, so the test has to stop here if there is no
    // major brand.
    ASSERT_FALSE(index.major.empty());
    EXPECT_EQ(index.major.front().name, "Sony");
    EXPECT_EQ(index.major.front().count, 2);
    // The count is of distinct names, 2, while the list has 3 rows. Both numbers come from the
    // same entries by separate routes, and a change to one must keep them equal.
    EXPECT_EQ(AutoEq::modelCount(AutoEq::models(entries, "Sony")), index.major.front().count);
    EXPECT_EQ(AutoEq::models(entries, "Sony").size(), 3u) << "every measurement stays a row";
    EXPECT_EQ(AutoEq::modelCount({}), 0);
}

TEST(AutoEqIndex, JsonForm) {
    const Entry plain("A", "s", "p");
    const nlohmann::json json = plain;
    // A missing rig is left out when writing rather than written as null.
    EXPECT_FALSE(json.contains("rig"));
    EXPECT_EQ(json.get<Entry>(), plain);
    const Entry rigged("A", "s", "r", "p");
    EXPECT_EQ(nlohmann::json(rigged).get<Entry>(), rigged);
    // Reading is more lenient than writing: a null rig counts as none and unknown keys are
    // ignored.
    EXPECT_EQ(
        nlohmann::json::parse(R"({"name":"A","source":"s","rig":null,"path":"p","extra":1})").get<Entry>(),
        plain);
    // In turn: a required field missing, a name of the wrong type, and a rig that is neither text
    // nor null. The last is refused rather than treated as no rig.
    for (const char* bad : {R"({"name":"A","source":"s"})", R"({"name":1,"source":"s","path":"p"})",
                            R"({"name":"A","source":"s","path":"p","rig":5})"}) {
        EXPECT_FALSE(Entry::fromJson(nlohmann::json::parse(bad))) << bad;
    }
}
