// A setting made from its preference row: the value it reads, and what choosing stores and tells.
#include "Support/MemoryPreferenceStore.h"

#include "Player/Settings/ChoiceSetting.h"
#include "System/Prefs/PrefKeys.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quarl;

namespace {

// Titles play no part in what a setting reads and stores.
QString untitled(const PrefDefault&) {
    return {};
}

} // namespace

TEST(ChoiceSetting, ReadsTheStoredValueOrElseTheRowsDefault) {
    struct Case {
        const PrefKey& key;
        // Empty stands for a preference that holds no value.
        std::optional<PrefValue> stored;
        const char* selection;
    };
    // A stored value counts only if it has the row's type and equals one of its choices exactly;
    // anything else reads as the default. "Resume" differs in case, 1.0 is a number in a text row,
    // "close" is no choice of its row, 20 is not among 5, 10, 15 and 30, and the text "30" is not
    // converted for a number row.
    const Case cases[] = {
        {prefkeys::startupMode, PrefValue(std::string("resume")), "resume"},
        {prefkeys::startupMode, std::nullopt, "fresh"},
        {prefkeys::startupMode, PrefValue(std::string("Resume")), "fresh"},
        {prefkeys::startupMode, PrefValue(1.0), "fresh"},
        {prefkeys::windowCloseAction, PrefValue(std::string("minimize")), "minimize"},
        {prefkeys::windowCloseAction, PrefValue(std::string("close")), "quit"},
        {prefkeys::seekStepSeconds, PrefValue(30.0), "30"},
        {prefkeys::seekStepSeconds, std::nullopt, "15"},
        {prefkeys::seekStepSeconds, PrefValue(20.0), "15"},
        {prefkeys::seekStepSeconds, PrefValue(std::string("30")), "15"},
    };
    for (const Case& c : cases) {
        MemoryPreferenceStore prefs;
        prefs.set(c.stored, c.key.name);
        const ChoiceSetting setting(prefs, c.key, untitled);
        EXPECT_EQ(setting.selection(), c.selection) << c.key.name << " read as " << c.selection;
    }
    // Only windowCloseAction is stored here, so the other two typed reads give their rows'
    // defaults, fresh and 15.
    MemoryPreferenceStore prefs;
    prefs.setText(prefkeys::windowCloseAction.name, "minimize");
    EXPECT_EQ(ChoiceSetting(prefs, prefkeys::windowCloseAction, untitled).as<WindowCloseAction>(),
              WindowCloseAction::minimize);
    EXPECT_EQ(ChoiceSetting(prefs, prefkeys::startupMode, untitled).as<StartupMode>(), StartupMode::fresh);
    EXPECT_EQ(ChoiceSetting(prefs, prefkeys::seekStepSeconds, untitled).number(), 15);
}

TEST(ChoiceSetting, ChoosingStoresEveryTimeAndOnlyAChangeNotifies) {
    struct Case {
        const PrefKey& key;
        const char* choice;
        // The value takes the row's type, not the type of the chosen text: choosing "30" in the
        // number row stores the number 30.
        PrefValue stored;
        // Texts that name none of the row's choices.
        std::vector<const char*> ignored;
    };
    // Each choice differs from its row's default (fresh, quit, 15), so the first choose is a real
    // change. The ignored texts include choices of other rows, such as "quit" for the startup
    // mode, and numbers that the seek row does not offer, such as 7 and 30.5.
    const Case cases[] = {
        {prefkeys::startupMode, "resume", PrefValue(std::string("resume")), {"Resume", "fresh ", "", "quit"}},
        {prefkeys::windowCloseAction, "minimize", PrefValue(std::string("minimize")), {"close", "Quit", "15"}},
        {prefkeys::seekStepSeconds, "30", PrefValue(30.0), {"0", "7", "-5", "60", "ten", "", "30.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.name);
        MemoryPreferenceStore prefs;
        ChoiceSetting setting(prefs, c.key, untitled);
        QSignalSpy changed(&setting, &ChoiceSetting::valueChanged);

        setting.choose(QString::fromUtf8(c.choice));
        EXPECT_EQ(setting.selection(), c.choice);
        EXPECT_EQ(setting.value(), c.stored);
        EXPECT_EQ(prefs.object(c.key.name), std::optional<PrefValue>(c.stored));
        EXPECT_EQ(changed.count(), 1);

        // Choosing the same text again separates the two effects: the store sees a second write
        // while the signal count stays at 1.
        setting.choose(QString::fromUtf8(c.choice));
        EXPECT_EQ(changed.count(), 1) << "an equal choice notifies nobody";
        EXPECT_EQ(prefs.writeCount(c.key.name), 2) << "but is stored each time";

        // The checks after this loop compare with the counts from before it, so a single ignored
        // text that wrote or notified would show.
        for (const char* text : c.ignored) {
            setting.choose(QString::fromUtf8(text));
            EXPECT_EQ(setting.selection(), c.choice) << text;
        }
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(prefs.writeCount(c.key.name), 2) << "an ignored text stores nothing";

        // The next setting made from the store reads the choice back.
        EXPECT_EQ(ChoiceSetting(prefs, c.key, untitled).value(), c.stored);
    }
}

// The selection text of a number row is rounded, while the value behind it and in the store stays
// exact.
TEST(ChoiceSetting, ANumberRowNamesItsValueAsAWholeNumberAndTitlesItsChoices) {
    MemoryPreferenceStore prefs;
    ChoiceSetting setting(prefs, prefkeys::seekStepSeconds, secondsTitle);
    QSignalSpy changed(&setting, &ChoiceSetting::valueChanged);
    // A write from the program takes any number; the row's choices are checked at the next read.
    setting.set(PrefValue(15.4));
    EXPECT_EQ(changed.count(), 1) << "a different number is a change, whatever its whole number";
    EXPECT_EQ(setting.selection(), "15");
    // 7.5 is shown as "8", which is not one of the row's choices either: selection names the value
    // held and does not look for the nearest choice.
    setting.set(PrefValue(7.5));
    EXPECT_EQ(setting.selection(), "8");
    EXPECT_EQ(prefs.number(prefkeys::seekStepSeconds.name), std::optional<double>(7.5));
    // The store still holds 7.5, but a setting built afresh checks it against 5, 10, 15 and 30,
    // finds no match and takes the default 15.
    EXPECT_EQ(ChoiceSetting(prefs, prefkeys::seekStepSeconds, secondsTitle).number(), 15);

    std::vector<std::pair<QString, QString>> options;
    for (const SettingChoice& option : setting.options()) {
        options.emplace_back(option.value, option.title);
    }
    // The order counts here as well as the values and titles, because the vectors are compared
    // element by element.
    EXPECT_EQ(options, (std::vector<std::pair<QString, QString>>{
                           {"5", "5 秒"}, {"10", "10 秒"}, {"15", "15 秒"}, {"30", "30 秒"}}));
}
