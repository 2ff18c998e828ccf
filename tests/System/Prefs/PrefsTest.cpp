// The preference stores: the file with its launch layer, the sandbox, the reads of table keys.
#include "System/Prefs/Prefs.h"
#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"
#include "System/Prefs/SandboxPreferenceStore.h"
#include "System/Prefs/UserDefaults.h"

#include "PlayerCore/Documents/DocumentFile.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace quarl {
namespace {

using test::TempFolder;

namespace fs = std::filesystem;

// Creates missing parent folders first. The stream is a temporary that closes at the end of its
// statement, so the text is in the file when this returns. Binary mode keeps the bytes as given.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be read gives a marker text, so a comparison fails with a readable message
// and needs no separate check.
std::string readFile(const fs::path& path) {
    return DocumentFile::read(path).value_or("<missing>");
}

// No text means that the switch is not given at all, which is a different case from a switch with
// empty text.
struct SandboxCase {
    std::optional<std::string> text;
    bool sandbox;
};

// Writes the text in quotes with its line breaks and tabs escaped, so cases that differ only in
// white space can be told apart in the test output.
void PrintTo(const SandboxCase& c, std::ostream* os) {
    if (!c.text) {
        *os << "absent";
        return;
    }
    *os << '"';
    for (const char ch : *c.text) {
        switch (ch) {
        case '\n':
            *os << "\\n";
            break;
        case '\r':
            *os << "\\r";
            break;
        case '\t':
            *os << "\\t";
            break;
        default:
            *os << ch;
        }
    }
    *os << '"';
}

class SandboxTruthRule : public ::testing::TestWithParam<SandboxCase> {};

TEST_P(SandboxTruthRule, DecidesTheSandboxFromTheLaunchText) {
    const auto& c = GetParam();
    std::map<std::string, std::string> launch;
    // For an absent text the key is left out of the map, so the launch layer has no entry for it.
    if (c.text) {
        launch["testSandbox"] = *c.text;
    }
    UserDefaults defaults(launch, {});
    EXPECT_EQ(Prefs::sandboxFrom(defaults), c.sandbox) << (c.text ? "\"" + *c.text + "\"" : "absent");
}

// White space around the text and letter case do not matter, and then the whole text must be yes,
// y, 1 or true. "  YES \n" therefore counts, while "yes please", "2" and "on" do not.
INSTANTIATE_TEST_SUITE_P(Table, SandboxTruthRule,
                         ::testing::Values(SandboxCase{"yes", true}, SandboxCase{"Y", true},
                                           SandboxCase{"1", true}, SandboxCase{"true", true},
                                           SandboxCase{"  YES \n", true}, SandboxCase{"\tTrue\r\n", true},
                                           SandboxCase{"y", true}, SandboxCase{"no", false},
                                           SandboxCase{"0", false}, SandboxCase{"", false},
                                           SandboxCase{"   ", false}, SandboxCase{"yes please", false},
                                           SandboxCase{"2", false}, SandboxCase{"on", false},
                                           SandboxCase{std::nullopt, false}));

TEST(PrefsTest, StoredFlagTurnsTheSandboxOn) {
    TempFolder dir;
    // Here the flag comes from the file as a JSON true and not from launch text, and it has the
    // same effect.
    writeFile(dir / "p.json", R"({"testSandbox": true})");
    UserDefaults defaults({}, dir / "p.json");
    EXPECT_TRUE(Prefs::sandboxFrom(defaults));
}

TEST(PrefsTest, DefaultsOfTheCarriedPreferences) {
    UserDefaults defaults({}, {});
    UserDefaults& prefs = defaults;
    EXPECT_EQ(prefs.text(prefkeys::theme), "system");
    // Rows without a default, such as this list and the data rows below, read as absent, while a
    // flag, number or text row gives its default.
    EXPECT_FALSE(prefs.texts(prefkeys::themeOrder));
    EXPECT_FALSE(prefs.flag(prefkeys::lyricsAutoSearch));
    EXPECT_TRUE(prefs.flag(prefkeys::onlineCovers));
    EXPECT_FALSE(prefs.flag(prefkeys::onlineCoversITunes));
    EXPECT_EQ(prefs.text(prefkeys::startupMode), "fresh");
    EXPECT_EQ(prefs.text(prefkeys::windowCloseAction), "quit");
    EXPECT_EQ(prefs.number(prefkeys::seekStepSeconds), 15);
    EXPECT_TRUE(prefs.flag(prefkeys::loopSeamAlign));
    EXPECT_FALSE(prefs.flag(prefkeys::autoEqEnabled));
    EXPECT_EQ(prefs.number(prefkeys::autoEqStrength), 1.0);
    EXPECT_FALSE(prefs.data(prefkeys::autoEqEntry));
    EXPECT_FALSE(prefs.data(prefkeys::autoEqCurve));
    EXPECT_FALSE(prefs.data(prefkeys::autoEqRecent));
    EXPECT_TRUE(prefs.recent().empty());
    EXPECT_FALSE(prefs.flag(prefkeys::adopted21x9));
}

TEST(PrefsTest, UnknownOrMistypedValuesReadAsTheDefault) {
    UserDefaults defaults({}, {});
    UserDefaults& prefs = defaults;
    // Setting by name does not check the choices, so 20 is kept. The check comes at reading, where
    // the row's default, 15, takes its place.
    prefs.set(PrefValue(20.0), "seekStepSeconds");
    EXPECT_EQ(prefs.number(prefkeys::seekStepSeconds), 15);
    prefs.set(PrefValue(30.0), "seekStepSeconds");
    EXPECT_EQ(prefs.number(prefkeys::seekStepSeconds), 30);
    // "close" is a text but no choice of this row. "Resume" below fails in the same way, because
    // of its capital letter.
    prefs.set(PrefValue(std::string("close")), "windowCloseAction");
    EXPECT_EQ(prefs.text(prefkeys::windowCloseAction), "quit");
    prefs.set(PrefValue(std::string("minimize")), "windowCloseAction");
    EXPECT_EQ(prefs.text(prefkeys::windowCloseAction), "minimize");
    prefs.set(PrefValue(std::string("Resume")), "startupMode");
    EXPECT_EQ(prefs.text(prefkeys::startupMode), "fresh");
    prefs.set(PrefValue(std::string("resume")), "startupMode");
    EXPECT_EQ(prefs.text(prefkeys::startupMode), "resume");
    // A flag under a text key has the wrong type, so the read gives the default and does not
    // convert it to "true".
    prefs.set(PrefValue(true), "theme");
    EXPECT_EQ(prefs.text(prefkeys::theme), "system");
    // A plain text is not data, whatever it contains. Only a value stored as PrefData is returned
    // by the data read.
    prefs.set(PrefValue(std::string("not json data")), "autoEqEntry");
    EXPECT_FALSE(prefs.data(prefkeys::autoEqEntry));
    // The default of this row is true, so a list in its place must not switch online covers off.
    prefs.set(PrefValue(std::vector<std::string>{"a"}), "onlineCovers");
    EXPECT_TRUE(prefs.flag(prefkeys::onlineCovers));
}

TEST(PrefsTest, LaunchValuesAreReadAsFlagsNumbersAndTexts) {
    UserDefaults defaults({{"lyricsAutoSearch", "YES"}, {"seekStepSeconds", "30"}, {"onlineCovers", "0"}},
                          {});
    UserDefaults& prefs = defaults;
    EXPECT_TRUE(prefs.flag(prefkeys::lyricsAutoSearch));
    EXPECT_EQ(prefs.number(prefkeys::seekStepSeconds), 30);
    EXPECT_FALSE(prefs.flag(prefkeys::onlineCovers));
    // The untyped read gives the launch text as it was typed, although the number read above turns
    // the same text into 30.
    EXPECT_EQ(prefs.string("seekStepSeconds"), "30");
}

TEST(PrefsTest, StoredValuesAreReadOnlyWithTheirOwnTypeButLaunchValuesByTheTextRules) {
    TempFolder dir;
    // Each value has a meaning but the wrong JSON type: a text for a flag, a number for a flag and
    // a text for a number.
    writeFile(dir / "p.json", R"({"onlineCovers": "false", "lyricsAutoSearch": 1, "seekStepSeconds": "30"})");
    UserDefaults stored({}, dir / "p.json");
    EXPECT_FALSE(stored.givenAtLaunch("onlineCovers"));
    // By name there is no default to fall back on, so the mistyped value is reported as absent.
    // The read by row on the next line gives true, the default, and not the "false" in the file.
    EXPECT_EQ(stored.flag("onlineCovers"), std::nullopt);
    EXPECT_TRUE(stored.flag(prefkeys::onlineCovers));
    EXPECT_FALSE(stored.flag(prefkeys::lyricsAutoSearch));
    // The stored text "30" is not converted, so the default of 15 is read.
    EXPECT_EQ(stored.number(prefkeys::seekStepSeconds), 15);
    // The launch switches' own reading takes any layer by the text rules.
    EXPECT_FALSE(stored.switchOn("onlineCovers"));
    // The stored number 1 passes the text rules as "1", while the typed read above rejects it
    // because it is not a JSON flag.
    EXPECT_TRUE(stored.switchOn("lyricsAutoSearch"));

    // The same three values now come from the launch layer, which holds nothing but text.
    // Converting them is correct there, so each one takes effect over the file's mistyped entry.
    UserDefaults launched({{"onlineCovers", "false"}, {"lyricsAutoSearch", "1"}, {"seekStepSeconds", "30"}},
                          dir / "p.json");
    EXPECT_TRUE(launched.givenAtLaunch("onlineCovers"));
    EXPECT_FALSE(launched.flag(prefkeys::onlineCovers));
    EXPECT_TRUE(launched.flag(prefkeys::lyricsAutoSearch));
    EXPECT_EQ(launched.number(prefkeys::seekStepSeconds), 30);
    EXPECT_EQ(launched.texts("themeOrder"), std::nullopt);
}

TEST(PrefsTest, SandboxTakesTheLaunchSwitchesButNoStoredValue) {
    TempFolder dir;
    const fs::path file = dir / "QuarlPlayer/preferences.json";
    writeFile(file, R"({"theme": "ocean", "lyricsLRCLibBase": "https://stored.example/"})");
    UserDefaults defaults({{"selfTest", "YES"},
                           {"lyricsLRCLibBase", "http://127.0.0.1:8123/lrclib/"},
                           {"onlineCovers", "no"},
                           {"seekStepSeconds", "30"}},
                          file);
    SandboxPreferenceStore sandbox;
    // Copies into the sandbox only what was given at launch. The file behind the defaults also has
    // a theme and another address, and neither may come along.
    sandbox.takeLaunchValues(defaults);
    // The launch address wins over the stored one, so a test run talks to the server it was told
    // to use.
    EXPECT_EQ(sandbox.text(prefkeys::lyricsLRCLibBase), "http://127.0.0.1:8123/lrclib/");
    // The launch text "no" arrives as a real flag and not as text. The sandbox reads values by
    // their own type, so a copied text would not be seen as a flag.
    EXPECT_EQ(sandbox.object("onlineCovers"), std::optional(PrefValue(false)));
    EXPECT_EQ(sandbox.number(prefkeys::seekStepSeconds), 30);
    // A stored value that was not given at launch stays out of the sandbox.
    EXPECT_EQ(sandbox.object("theme"), std::nullopt);
    // With no value in the sandbox the row's default is read, not the "ocean" in the file.
    EXPECT_EQ(sandbox.text(prefkeys::theme), "system");
}

TEST(PrefsTest, SandboxStartsEmptyAndNeverWritesTheFile) {
    TempFolder dir;
    const fs::path file = dir / "QuarlPlayer/preferences.json";
    writeFile(file, R"({"theme": "ocean", "seekStepSeconds": 30, "recent": ["/music/a.mp3"]})");
    // The whole text is kept, so the comparison at the end notices any rewrite, even one that
    // changes only the layout.
    const std::string before = readFile(file);

    UserDefaults defaults({{"testSandbox", "yes"}}, file);
    ASSERT_TRUE(Prefs::sandboxFrom(defaults));
    // The sandbox is built without the defaults or the file, so the stored theme, seek step and
    // recent list below must not show through.
    SandboxPreferenceStore sandbox;
    EXPECT_EQ(sandbox.text(prefkeys::theme), "system");
    EXPECT_EQ(sandbox.number(prefkeys::seekStepSeconds), 15);
    EXPECT_TRUE(sandbox.recent().empty());

    EXPECT_TRUE(sandbox.set(PrefValue(std::string("forest")), "theme"));
    sandbox.set(PrefValue(10.0), "seekStepSeconds");
    sandbox.setRecent({Url::fromFilePath("/tmp/b.mp3")});
    sandbox.set(PrefValue(PrefData{R"({"name":"HD 600"})"}), "autoEqEntry");
    EXPECT_EQ(sandbox.text(prefkeys::theme), "forest");
    EXPECT_EQ(sandbox.number(prefkeys::seekStepSeconds), 10);
    EXPECT_EQ(sandbox.recent().size(), 1u);
    EXPECT_EQ(sandbox.data(prefkeys::autoEqEntry), R"({"name":"HD 600"})");
    // Setting no value removes the entry, and the next read gives the default again.
    sandbox.set(std::nullopt, "theme");
    EXPECT_EQ(sandbox.text(prefkeys::theme), "system");
    // What the file would refuse, the sandbox refuses too.
    EXPECT_FALSE(sandbox.set(PrefValue(std::numeric_limits<double>::infinity()), "seekStepSeconds"));
    // The byte C3 begins a two-byte UTF-8 character whose second byte is missing, so the text is
    // not valid UTF-8 and could not be written as JSON. Infinity, refused above, has no JSON form
    // either.
    EXPECT_FALSE(sandbox.set(PrefValue(std::string("bad \xc3")), "theme"));
    // One bad entry refuses the whole list. The good entry is not stored on its own.
    EXPECT_FALSE(sandbox.set(PrefValue(std::vector<std::string>{"ok", "bad \xc3"}), "themeOrder"));
    // A refused value leaves the state as it was: the theme is still unset, and the seek step is
    // still the 10 set earlier.
    EXPECT_EQ(sandbox.text(prefkeys::theme), "system");
    EXPECT_EQ(sandbox.number(prefkeys::seekStepSeconds), 10);

    EXPECT_EQ(readFile(file), before);
    // A second reader of the same file confirms that the real preferences kept their own values
    // while the sandbox held others.
    UserDefaults reread({}, file);
    UserDefaults& real = reread;
    EXPECT_EQ(real.text(prefkeys::theme), "ocean");
    EXPECT_EQ(real.number(prefkeys::seekStepSeconds), 30);
}

TEST(PrefsTest, NumberReadsAsTextOnlyOutsideTheSandbox) {
    UserDefaults defaults({}, {});
    SandboxPreferenceStore sandbox;
    sandbox.set(PrefValue(15.0), "seekStepSeconds");
    // In the sandbox a number is only a number, so asking for text finds nothing.
    EXPECT_FALSE(sandbox.text("seekStepSeconds"));
    UserDefaults& real = defaults;
    real.set(PrefValue(15.0), "seekStepSeconds");
    // A whole number is written without a decimal part, as "15" and not "15.0". A fraction keeps
    // its digits, as 1.5 does below.
    EXPECT_EQ(real.string("seekStepSeconds"), "15");
    real.set(PrefValue(1.5), "autoEqStrength");
    EXPECT_EQ(real.string("autoEqStrength"), "1.5");
}

TEST(PrefsTest, StoredValuesSurviveARestartAndReadBackInPython) {
    TempFolder dir;
    const fs::path file = dir / "QuarlPlayer/preferences.json";
    {
        UserDefaults defaults({}, file);
        UserDefaults& prefs = defaults;
        EXPECT_TRUE(prefs.set(PrefValue(true), "lyricsAutoSearch"));
        EXPECT_TRUE(prefs.set(PrefValue(0.75), "autoEqStrength"));
        EXPECT_TRUE(prefs.set(PrefValue(std::string("霓虹")), "theme"));
        EXPECT_TRUE(prefs.set(PrefValue(std::vector<std::string>{"ocean", "system"}), "themeOrder"));
        // The length is given because the value has a zero byte inside: nine characters of JSON,
        // the zero and FF make 11. Built from the literal alone, the string would end at the zero.
        EXPECT_TRUE(prefs.set(PrefValue(PrefData{std::string("[{\"n\":1}]\0\xff", 11)}), "autoEqRecent"));
        // Not-a-number, infinity and broken UTF-8 are refused at the time of setting. The earlier
        // 0.75 and theme must still be there after the restart.
        EXPECT_FALSE(prefs.set(PrefValue(std::numeric_limits<double>::quiet_NaN()), "autoEqStrength"));
        EXPECT_FALSE(prefs.set(PrefValue(std::numeric_limits<double>::infinity()), "seekStepSeconds"));
        EXPECT_FALSE(prefs.set(PrefValue(std::string("bad \xc3")), "theme"));
    }
    // A new store on the same path stands for the restart: what it returns can only have come from
    // the file.
    UserDefaults defaults({}, file);
    UserDefaults& prefs = defaults;
    EXPECT_TRUE(prefs.flag(prefkeys::lyricsAutoSearch));
    EXPECT_EQ(prefs.number(prefkeys::autoEqStrength), 0.75);
    EXPECT_EQ(prefs.text(prefkeys::theme), "霓虹");
    EXPECT_EQ(prefs.texts(prefkeys::themeOrder), (std::vector<std::string>{"ocean", "system"}));
    EXPECT_EQ(prefs.data(prefkeys::autoEqRecent), std::string("[{\"n\":1}]\0\xff", 11));
    // The only attempt to set this key was refused, so no entry may have been written, not even an
    // empty one.
    EXPECT_FALSE(prefs.object("seekStepSeconds"));

    // The reader runs to its end, however slowly a loaded machine starts it.
    const test::ChildResult python = test::runChild({"python3", "-c", R"(
import base64, json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
print(d["lyricsAutoSearch"] is True, d["autoEqStrength"], d["theme"] == "霓虹", d["themeOrder"],
      base64.b64decode(d["autoEqRecent"]["data"])[:9].decode())
)",
                                                     file.string()});
    // Another JSON reader must accept the file. The script finds a real true for the flag, the
    // number 0.75, the theme as UTF-8, and the data as base64 under "data", of which it decodes
    // the nine readable bytes.
    EXPECT_EQ(python.status, 0) << python.errors;
    // print ends its line with a line break, which is trimmed off before the comparison.
    EXPECT_EQ(QString::fromStdString(python.output).trimmed().toStdString(),
              "True 0.75 True ['ocean', 'system'] [{\"n\":1}]");
}

TEST(PrefsTest, LaunchValuesShadowStoredValuesButAreNeverWritten) {
    TempFolder dir;
    const fs::path file = dir / "p.json";
    UserDefaults defaults({{"theme", "forest"}}, file);
    // The write succeeds although the launch value stays in effect, so the return value tells
    // about the file and not about what the next read gives.
    EXPECT_TRUE(defaults.set(PrefValue(std::string("ocean")), "theme"));
    EXPECT_EQ(defaults.string("theme"), "forest");
    ASSERT_TRUE(defaults.storedObject("theme"));
    // Reading past the launch layer gives the value just written.
    EXPECT_EQ(std::get<std::string>(*defaults.storedObject("theme")), "ocean");
    UserDefaults reread({}, file);
    // Without the launch switch the stored choice shows, which proves that "forest" was not saved
    // in its place.
    EXPECT_EQ(reread.string("theme"), "ocean");
}

TEST(PrefsTest, MembersOfOtherFormsAreKeptWhenTheFileIsRewritten) {
    TempFolder dir;
    const fs::path file = dir / "p.json";
    // An object is none of the forms a preference can have. Such a member must outlive a rewrite,
    // or settings unknown to this program would be lost on the first change.
    writeFile(file, R"({"future": {"nested": [1, 2]}, "theme": "ocean"})");
    {
        UserDefaults defaults({}, file);
        EXPECT_FALSE(defaults.object("future"));
        // Changing one unrelated key is enough to have the whole file written again.
        defaults.set(PrefValue(true), "onlineCovers");
    }
    // The file is parsed directly, because the store itself reports the unknown member as absent.
    const auto json = nlohmann::json::parse(readFile(file));
    EXPECT_EQ(json["future"], nlohmann::json::parse(R"({"nested": [1, 2]})"));
    EXPECT_EQ(json["onlineCovers"], true);
    EXPECT_EQ(json["theme"], "ocean");
}

TEST(PrefsTest, DamagedFileIsMovedAsideBeforeAnyWrite) {
    TempFolder dir;
    const fs::path file = dir / "preferences.json";
    // The closing brace is missing, so the file is not valid JSON and none of its values can be
    // used.
    writeFile(file, "{\"theme\": \"ocean\",");
    UserDefaults defaults({}, file);
    EXPECT_EQ(defaults.string("theme"), std::nullopt);
    // The write succeeds because the damaged file has been moved out of the way. Its bytes stay
    // available under the other name.
    EXPECT_TRUE(defaults.set(PrefValue(std::string("forest")), "theme"));
    // Exactly one copy is expected: none would mean that the user's text was lost, and more would
    // mean that the file was moved more than once.
    int damaged = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("preferences.damaged-")) {
            ++damaged;
            // The copy must hold the original bytes, incomplete as they are.
            EXPECT_EQ(readFile(entry.path()), "{\"theme\": \"ocean\",");
        }
    }
    EXPECT_EQ(damaged, 1);
    EXPECT_EQ(UserDefaults({}, file).string("theme"), "forest");
}

TEST(PrefsTest, FileThatIsThereButUnreadableIsNeverWrittenOver) {
    TempFolder dir;
    // A link loop cannot be read by anyone; a file without read permission only stops other users
    // than root.
    const fs::path loop = dir / "loop.json";
    // The link names itself, so following it does not end and opening it fails, even for root.
    fs::create_symlink(loop.filename(), loop);
    {
        UserDefaults defaults({}, loop);
        // The value cannot be saved and set says so with false, but it is kept in memory, as the
        // next line shows.
        EXPECT_FALSE(defaults.set(PrefValue(std::string("forest")), "theme"));
        EXPECT_EQ(defaults.string("theme"), "forest"); // still in effect for this run
    }
    // Saving by renaming a new file over the path would have replaced the link, so a link that is
    // still there shows that nothing was written.
    EXPECT_TRUE(fs::is_symlink(loop));
    // Root may read a file without any permissions, so this part would prove nothing for that
    // user.
    if (::geteuid() != 0) {
        const fs::path locked = dir / "locked.json";
        writeFile(locked, R"({"theme": "ocean"})");
        fs::permissions(locked, fs::perms::none);
        {
            UserDefaults defaults({}, locked);
            EXPECT_FALSE(defaults.set(PrefValue(true), "onlineCovers"));
        }
        // Reading is allowed again, so the test can compare the contents. The attempted write must
        // have left them unchanged.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(readFile(locked), R"({"theme": "ocean"})");
    }
    // A missing file is simply created.
    EXPECT_TRUE(UserDefaults({}, dir / "new" / "p.json").set(PrefValue(true), "onlineCovers"));
}

TEST(PrefsTest, RecentKeepsFileAndWebAddressesInOrderAndDropsInvalidTexts) {
    UserDefaults defaults({}, {});
    UserDefaults& prefs = defaults;
    // The name has a space, a number sign and characters outside ASCII, all of which would be
    // escaped in a file address.
    const Url song = Url::fromFilePath("/music/晴天 #1.mp3");
    const Url stream = *Url::parse("https://radio.example/live?q=1");
    prefs.setRecent({song, stream});
    ASSERT_TRUE(prefs.object("recent"));
    // Files are kept as plain paths and web addresses in full, so the first entry has no percent
    // signs and no "file:" in front.
    EXPECT_EQ(std::get<std::vector<std::string>>(*prefs.object("recent")),
              (std::vector<std::string>{"/music/晴天 #1.mp3", "https://radio.example/live?q=1"}));
    EXPECT_EQ(prefs.recent(), (std::vector<Url>{song, stream}));

    // Of these four only the absolute path and the web address are usable. The other two are
    // skipped, and the rest keep their order.
    prefs.set(PrefValue(std::vector<std::string>{"not a url", "/a.flac", "relative/b.mp3", "http://h/c"}),
              "recent");
    const auto urls = prefs.recent();
    // The size is asserted first, because the lines below index into the list.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_TRUE(urls[0].isFileUrl());
    EXPECT_EQ(urls[0].path(), "/a.flac");
    EXPECT_EQ(urls[1].absoluteString(), "http://h/c");

    // A single text is not a list, so it is not read as a list of one entry.
    prefs.set(PrefValue(std::string("/a.flac")), "recent");
    EXPECT_TRUE(prefs.recent().empty());
}

TEST(PrefsTest, SharedStoreUsesTheInstalledLaunchArguments) {
    TempFolder dir;
    const auto arguments = LaunchArguments::parse(std::vector<std::string>{
        "app", "-testSandbox", " Yes ", "-simulateOffline", "1", "-startTheme", "ocean", "-startMuted",
        "true", "-sessionPath", "/s.json", "-emptyMarkStyle", "note", "--", "-selfTest"});
    // The shared store can be set up once per process, and only before its first use. When another
    // test has already used it, install returns false and there is nothing to check here.
    if (!Prefs::install(arguments, dir / "preferences.json")) {
        GTEST_SKIP() << "the shared store was already used in this process";
    }
    EXPECT_TRUE(Prefs::sandbox());
    // A second install changes nothing, so the values read below are still those of the first
    // arguments.
    EXPECT_FALSE(Prefs::install(LaunchArguments(), dir / "other.json"));
    EXPECT_TRUE(Prefs::simulateOffline());
    EXPECT_EQ(Prefs::startTheme(), "ocean");
    EXPECT_TRUE(Prefs::startMuted());
    EXPECT_EQ(Prefs::sessionPath(), "/s.json");
    // This value comes from the command line alone, as the switch is not one of the preference
    // keys.
    EXPECT_EQ(Prefs::emptyMarkStyle(), "note");
    // The switch stands after "--", so it was taken as a file name and does not count as given.
    EXPECT_FALSE(Prefs::standard().switchOn("selfTest"));
    // The sandbox is on, so the value is accepted but held in memory. The check that follows makes
    // sure that no preferences file was created.
    EXPECT_TRUE(Prefs::store().set(PrefValue(true), "lyricsAutoSearch"));
    EXPECT_FALSE(fs::exists(dir / "preferences.json"));
}

} // namespace
} // namespace quarl
