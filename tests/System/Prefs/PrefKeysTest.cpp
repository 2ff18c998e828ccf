// The preference key table's invariants: unique names, defaults and choices of the declared type,
// the rows whose choices are an enum's texts, and every launch switch read back with its type.
#include "System/Prefs/PrefKeys.h"
#include "System/Prefs/LaunchArguments.h"
#include "System/Prefs/StartupMode.h"
#include "System/Prefs/UserDefaults.h"
#include "System/Prefs/WindowCloseAction.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quarl {
namespace {

// Whether a default or a choice is a value of the type (nothing fits every type).
bool fits(const PrefDefault& value, PrefType type) {
    switch (type) {
    case PrefType::flag:
        return std::holds_alternative<bool>(value);
    case PrefType::number:
        return std::holds_alternative<double>(value);
    case PrefType::text:
        return std::holds_alternative<std::string_view>(value);
    // A default or a choice cannot hold a list or data, so a row of these types that has one fails
    // the checks below.
    case PrefType::texts:
    case PrefType::data:
        return false;
    }
    return false;
}

TEST(PrefKeysTest, NamesAreUniqueAndFoundByName) {
    std::set<std::string_view> names;
    for (const PrefKey* key : prefkeys::all) {
        EXPECT_FALSE(key->name.empty());
        // insert reports false in second when the name is already in the set, which is how a
        // repeated row is caught.
        EXPECT_TRUE(names.insert(key->name).second) << key->name << " is listed twice";
        // Pointers are compared, so the lookup must return the very row of the table and not an
        // equal copy.
        EXPECT_EQ(prefkeys::find(key->name), key) << key->name;
    }
    EXPECT_EQ(prefkeys::find("noSuchKey"), nullptr);
    // Names are case-sensitive: the real key begins with a small letter.
    EXPECT_EQ(prefkeys::find("SeekStepSeconds"), nullptr);
}

TEST(PrefKeysTest, DefaultsAndChoicesHaveTheDeclaredType) {
    for (const PrefKey* key : prefkeys::all) {
        // monostate marks a row without a default, which has nothing to check.
        if (!std::holds_alternative<std::monostate>(key->fallback)) {
            EXPECT_TRUE(fits(key->fallback, key->type)) << key->name;
            // A default outside the row's own choices would be refused by the same check that
            // falls back to it.
            EXPECT_TRUE(key->takes(key->fallback)) << key->name << ": the default is one of the choices";
        }
        for (const PrefDefault& choice : key->choices) {
            EXPECT_TRUE(fits(choice, key->type)) << key->name;
        }
    }
}

TEST(PrefKeysTest, CarriedPreferencesKeepTheirDefaults) {
    EXPECT_EQ(prefkeys::theme.fallback, PrefDefault(std::string_view("system")));
    EXPECT_EQ(prefkeys::onlineCovers.fallback, PrefDefault(true));
    EXPECT_EQ(prefkeys::loopSeamAlign.fallback, PrefDefault(true));
    EXPECT_EQ(prefkeys::seekStepSeconds.fallback, PrefDefault(15.0));
    EXPECT_EQ(prefkeys::autoEqStrength.fallback, PrefDefault(1.0));
    EXPECT_TRUE(prefkeys::seekStepSeconds.takes(5.0));
    EXPECT_TRUE(prefkeys::seekStepSeconds.takes(30.0));
    // 20 is a number and so has the right type, but it is not among the listed steps.
    EXPECT_FALSE(prefkeys::seekStepSeconds.takes(20.0));
    EXPECT_FALSE(prefkeys::startupMode.takes(std::string_view("Resume")));
    // A row without a list of choices takes any text. Names of themes are not checked at this
    // level.
    EXPECT_TRUE(prefkeys::theme.takes(std::string_view("anything")));
}

// The texts of a row's choices and default, in order.
std::vector<std::string_view> texts(const PrefKey& key) {
    std::vector<std::string_view> list;
    for (const PrefDefault& choice : key.choices) {
        list.push_back(std::get<std::string_view>(choice));
    }
    // The default goes last, after the choices, so a row with the choices fresh and resume and the
    // default fresh gives three entries.
    list.push_back(std::get<std::string_view>(key.fallback));
    return list;
}

TEST(PrefKeysTest, EnumRowsTakeExactlyTheEnumsTexts) {
    using Texts = std::vector<std::string_view>;
    EXPECT_EQ(texts(prefkeys::startupMode), (Texts{"fresh", "resume", "fresh"}));
    EXPECT_EQ(texts(prefkeys::windowCloseAction), (Texts{"minimize", "quit", "quit"}));
    for (std::string_view text : texts(prefkeys::startupMode)) {
        // The conversion must succeed before the next line dereferences it, hence ASSERT and not
        // EXPECT.
        ASSERT_TRUE(fromString<StartupMode>(text).has_value()) << text;
        // Text to enum and back must give the same text, or a saved choice would change when it is
        // written again.
        EXPECT_EQ(toString(*fromString<StartupMode>(text)), text);
    }
    for (std::string_view text : texts(prefkeys::windowCloseAction)) {
        ASSERT_TRUE(fromString<WindowCloseAction>(text).has_value()) << text;
        EXPECT_EQ(toString(*fromString<WindowCloseAction>(text)), text);
    }
    // Texts match exactly.
    EXPECT_EQ(fromString<WindowCloseAction>("Quit"), std::nullopt);
    EXPECT_EQ(fromString<StartupMode>(""), std::nullopt);
    EXPECT_FALSE(prefkeys::windowCloseAction.takes(std::string_view("Quit")));
}

TEST(PrefKeysTest, LaunchArgumentsKnowExactlyTheTableKeys) {
    // Filled in table order, so the comparison at the end checks the order of the known keys as
    // well as their names.
    std::vector<std::string_view> expected;
    for (const PrefKey* key : prefkeys::all) {
        if (key->launch == LaunchSwitch::defaults) {
            expected.push_back(key->name);
        }
        // Both questions are asked of each row, so a key filed under the wrong kind of switch is
        // caught from either side.
        EXPECT_EQ(LaunchArguments::isKnownKey(key->name), key->launch == LaunchSwitch::defaults) << key->name;
        EXPECT_EQ(LaunchArguments::isCommandLineKey(key->name), key->launch == LaunchSwitch::commandLine)
            << key->name;
    }
    EXPECT_EQ(LaunchArguments::knownKeys(), expected);
}

TEST(PrefKeysTest, LaunchSwitchesParseToTheirType) {
    for (const PrefKey* key : prefkeys::all) {
        const std::string name(key->name);
        // The flag sample has spaces and mixed case to go through the trimming and case rules. The
        // number 30 also suits the row for the seek step, which takes only its listed values.
        const std::string sample = key->type == PrefType::flag     ? " Yes "
                                   : key->type == PrefType::number ? "30"
                                                                   : "a text";
        const auto parsed = LaunchArguments::parse(std::vector<std::string>{"app", "-" + name, sample});
        if (key->launch == LaunchSwitch::commandLine) {
            EXPECT_EQ(parsed.commandLineValue(name), sample) << name;
            EXPECT_TRUE(parsed.values().empty()) << name;
            // These switches do not enter the preference values, so the typed reads below do not
            // apply to them.
            continue;
        }
        // Every other row must turn up among the parsed values. A row that is added without a
        // launch switch stops the test here.
        ASSERT_EQ(parsed.value(name), sample) << name;
        const UserDefaults defaults(parsed.values(), {});
        EXPECT_TRUE(defaults.givenAtLaunch(name)) << name;
        switch (key->type) {
        case PrefType::flag:
            EXPECT_EQ(defaults.flag(name), std::optional<bool>(true)) << name;
            // Reading by row goes through the default and the choices as well, where reading by
            // name looks only at the type.
            EXPECT_TRUE(defaults.flag(*key)) << name;
            EXPECT_EQ(UserDefaults({{name, "0"}}, {}).flag(name), std::optional<bool>(false)) << name;
            break;
        case PrefType::number:
            EXPECT_EQ(defaults.number(name), std::optional<double>(30)) << name;
            EXPECT_EQ(defaults.number(*key), 30) << name;
            // The whole text must be a number. Reading the leading 30 and ignoring the rest would
            // accept mistyped values.
            EXPECT_EQ(UserDefaults({{name, "30 s"}}, {}).number(name), std::nullopt) << name;
            break;
        case PrefType::text:
            EXPECT_EQ(defaults.text(name), std::optional<std::string>(sample)) << name;
            break;
        case PrefType::texts:
            // A launch value is one text: no list, so the key reads as absent.
            EXPECT_EQ(defaults.texts(name), std::nullopt) << name;
            break;
        case PrefType::data:
            // Launch text is not turned into data either, so the key reads as absent.
            EXPECT_EQ(defaults.data(name), std::nullopt) << name;
            break;
        }
    }
}

TEST(PrefKeysTest, LaunchValuesOutsideTheChoicesReadAsTheDefault) {
    // Both values have the right form but are not among the choices: 20 falls back to 15 and
    // "close" to "quit".
    const UserDefaults defaults({{"seekStepSeconds", "20"}, {"windowCloseAction", "close"}}, {});
    EXPECT_EQ(defaults.number(prefkeys::seekStepSeconds), 15);
    EXPECT_EQ(defaults.text(prefkeys::windowCloseAction), "quit");
}

} // namespace
} // namespace quarl
