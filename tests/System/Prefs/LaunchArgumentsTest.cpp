// Splitting the command line into switches, files and the rest.
#include "System/Prefs/LaunchArguments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace quarl {
namespace {

// One command line and the three lists it is split into. A switch that is valid only on the
// command line shows up in none of them.
struct Case {
    // Also becomes part of the test's name, so it must be unique in the table and made of letters
    // and digits only.
    const char* name;
    std::vector<std::string> arguments; // without the program name
    std::map<std::string, std::string> values;
    std::vector<std::string> files;
    std::vector<std::string> ignored;
};

// GoogleTest finds this overload by the argument's type and prints the case name in failures in
// place of the raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class LaunchArgumentCases : public ::testing::TestWithParam<Case> {};

TEST_P(LaunchArgumentCases, SplitsSwitchesFilesAndTheRest) {
    const Case& c = GetParam();
    // The parser takes the first argument as the program, so one is put in front of each case's
    // list.
    std::vector<std::string> arguments{"/usr/bin/quarlplayer"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const LaunchArguments parsed = LaunchArguments::parse(arguments);
    EXPECT_EQ(parsed.values(), c.values);
    EXPECT_EQ(parsed.files(), c.files);
    EXPECT_EQ(parsed.ignored(), c.ignored);
    EXPECT_EQ(parsed.program(), "/usr/bin/quarlplayer");
}

// A known key takes the next argument as its value, whatever that looks like: in "-testOut
// -selfTest YES" the value is "-selfTest", and YES is left over as a file. Only "--" is not taken
// as a value. An unknown key is set aside without its neighbour, so "-foo bar" leaves "bar" as a
// file. After the first "--" all arguments are files, a second "--" included.
INSTANTIATE_TEST_SUITE_P(
    Table, LaunchArgumentCases,
    ::testing::Values(
        Case{"knownKeysAndAFile",
             {"-testOut", "/out", "-selfTest", "YES", "song.mp3"},
             {{"testOut", "/out"}, {"selfTest", "YES"}},
             {"song.mp3"},
             {}},
        Case{"unknownKeyIsSetAsideAndItsNeighbourIsAFile", {"-foo", "bar"}, {}, {"bar"}, {"-foo"}},
        Case{"valueThatLooksLikeASwitchIsAValue",
             {"-testOut", "-selfTest", "YES"},
             {{"testOut", "-selfTest"}},
             {"YES"},
             {}},
        Case{"everythingAfterDoubleDashIsAFile",
             {"-testSandbox", "1", "--", "-sessionPath", "/x", "--"},
             {{"testSandbox", "1"}},
             {"-sessionPath", "/x", "--"},
             {}},
        Case{"switchWithoutValueAtTheEnd", {"a.mp3", "-testOut"}, {}, {"a.mp3"}, {"-testOut"}},
        Case{"switchRightBeforeDoubleDashTakesNoValue",
             {"-testOut", "--", "-selfTest"},
             {},
             {"-selfTest"},
             {"-testOut"}},
        Case{"firstOccurrenceWins", {"-theme", "ocean", "-theme", "forest"}, {{"theme", "ocean"}}, {}, {}},
        Case{"doubleDashKeyIsNoSwitch", {"--selfTest", "YES"}, {}, {"YES"}, {"--selfTest"}},
        Case{"keysAreCaseSensitive", {"-selftest", "YES"}, {}, {"YES"}, {"-selftest"}},
        Case{"loneDashAndEmptyArgumentsAreSetAside", {"-", "", "b.flac"}, {}, {"b.flac"}, {"-", ""}},
        Case{"emptyValueIsAValue", {"-testURL", ""}, {{"testURL", ""}}, {}, {}},
        Case{"commandLineOnlySwitchStaysOutOfTheDefaults", {"-emptyMarkStyle", "none"}, {}, {}, {}},
        Case{"selfTestSwitches",
             {"-onlyCards", "1", "-exitOnly", "viewer,lifted"},
             {{"onlyCards", "1"}, {"exitOnly", "viewer,lifted"}},
             {},
             {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LaunchArgumentsTest, CommandLineOnlySwitchIsReadFromTheCommandLine) {
    const auto parsed = LaunchArguments::parse(
        std::vector<std::string>{"app", "-emptyMarkStyle", "disc", "-emptyMarkStyle", "note"});
    // The first occurrence wins here too, so "disc" is kept and "note" is dropped.
    EXPECT_EQ(parsed.commandLineValue("emptyMarkStyle"), "disc");
    // The ordinary lookup does not know the switch, so it cannot slip into the preferences as a
    // launch value.
    EXPECT_FALSE(parsed.value("emptyMarkStyle"));
}

TEST(LaunchArgumentsTest, QtSeesOnlyTheProgramName) {
    // "-platform" and "-reverse" are options that Qt itself would act on if it were handed the
    // full command line.
    const char* argv[] = {"quarlplayer", "-platform", "offscreen", "-selfTest", "1", "--", "-reverse"};
    LaunchArguments parsed = LaunchArguments::parse(7, argv);
    // Qt's application classes take the count by reference and use it for as long as they live, so
    // the parsed object supplies a lasting integer and not a copy.
    int& argc = parsed.qtArgc();
    char** qtArgv = parsed.qtArgv();
    ASSERT_EQ(argc, 1);
    EXPECT_STREQ(qtArgv[0], "quarlplayer");
    // The array ends with a null pointer, as C requires of argv.
    EXPECT_EQ(qtArgv[1], nullptr);
    EXPECT_EQ(parsed.value("selfTest"), "1");
    // "-platform" is no known key, so it takes no value and "offscreen" counts as a file.
    // "-reverse" comes after "--" and is a file as well.
    EXPECT_EQ(parsed.files(), (std::vector<std::string>{"offscreen", "-reverse"}));
}

TEST(LaunchArgumentsTest, EveryPreferenceKeyIsKnown) {
    for (const char* key : {"theme", "themeOrder", "recent", "adopted21x9", "autoEqRecent", "sessionPath",
                            "playHistoryPath", "simulateOffline", "AppleInterfaceStyle", "zqAfterVideo",
                            "offlineFeedURL", "testURL", "openThemePicker"}) {
        EXPECT_TRUE(LaunchArguments::isKnownKey(key)) << key;
    }
    // The two key sets are kept apart: a command-line switch must not be reported as a preference
    // key.
    EXPECT_FALSE(LaunchArguments::isKnownKey("emptyMarkStyle"));
    EXPECT_TRUE(LaunchArguments::isCommandLineKey("emptyMarkStyle"));
}

} // namespace
} // namespace quarl
