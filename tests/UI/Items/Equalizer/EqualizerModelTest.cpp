// The equalizer card's model over the controller harness: the gains and frequencies are the
// equalizer's, band for band, at either band count; the preset chips are the built-in presets, then
// the saved ones, and stay as they are while the presets do.
#include "Support/ControllerHarness.h"

#include "PlayerCore/Audio/EQPreset.h"
#include "UI/Items/Equalizer/EQPresetChipsModel.h"
#include "UI/Items/Equalizer/EqualizerModel.h"
#include "Player/Audio/AudioControl.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

// One model stays bound to the controller through the whole loop, so each round also shows that it
// follows a change of band count instead of keeping the lists it had when bound.
TEST(EqualizerModel, GainsAndFrequenciesAreTheEqualizersBandForBand) {
    Harness h;
    PlayerController& c = h.make();
    EqualizerModel model;
    EXPECT_TRUE(model.gains().isEmpty()) << "no controller, no bands";
    model.setPlayer(&c);
    for (EQBandCount count : EQBandCount::allCases()) {
        c.audio()->setBandCount(count, false);
        // Set after the band count, so the list for this count holds one value that stands out at
        // index 2. A model that shifted or reordered its bands would fail the comparison below.
        c.audio()->setEQGain(7.5, 2);
        const EQState& eq = c.audio()->eq();
        ASSERT_EQ(model.bandCount(), count.rawValue());
        EXPECT_EQ(model.gains(), QList<double>(eq.gains.begin(), eq.gains.end()));
        EXPECT_EQ(model.frequencies(), QList<double>(eq.frequencies().begin(), eq.frequencies().end()));
        // Size and value are checked against fixed facts too, since two lists that were wrong in
        // the same way would still be equal.
        EXPECT_EQ(model.gains().size(), count.rawValue());
        EXPECT_EQ(model.gains()[2], 7.5);
    }
}

TEST(EqualizerModel, PresetChipsAreTheBuiltInsThenTheSavedPresets) {
    Harness h;
    PlayerController& c = h.make();
    EqualizerModel model;
    model.setPlayer(&c);
    EQPresetChipsModel& chips = *model.presets();
    // Attached before the presets change, so it checks the model's signals and indexes through the
    // save and the deletes; Fatal ends the run at the first breach.
    QAbstractItemModelTester tester(&chips, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(chips.roleNames().value(EQPresetChipsModel::PresetIDRole), "presetID");
    EXPECT_EQ(chips.roleNames().value(EQPresetChipsModel::NameRole), "name");
    EXPECT_EQ(chips.roleNames().value(EQPresetChipsModel::BuiltInRole), "builtIn");
    const auto chip = [&](int row, EQPresetChipsModel::Role role) { return chips.data(chips.index(row), role); };

    const std::vector<EQPreset>& builtIns = EQPreset::builtIns();
    // Asserted, not just expected: the loop below reads a row for each built-in.
    ASSERT_EQ(chips.rowCount(), static_cast<int>(builtIns.size()));
    for (size_t i = 0; i < builtIns.size(); ++i) {
        const int row = static_cast<int>(i);
        EXPECT_EQ(chip(row, EQPresetChipsModel::PresetIDRole).toString().toStdString(), builtIns[i].id);
        EXPECT_EQ(chip(row, EQPresetChipsModel::NameRole).toString().toStdString(), builtIns[i].name);
        EXPECT_TRUE(chip(row, EQPresetChipsModel::BuiltInRole).toBool());
    }

    // Counting starts here and runs to the end: 1 after the save, still 1 after the delete that
    // matches nothing, 2 after the real delete.
    QSignalSpy reset(&chips, &QAbstractItemModel::modelReset);
    c.audio()->savePreset("夜里");
    ASSERT_EQ(chips.rowCount(), static_cast<int>(builtIns.size()) + 1);
    const int saved = chips.rowCount() - 1;
    // A copy, so it stays usable for both deletes below whatever happens to the list it came from.
    const EQPreset preset = c.audio()->customPresets().back();
    EXPECT_EQ(chip(saved, EQPresetChipsModel::PresetIDRole).toString().toStdString(), preset.id);
    EXPECT_EQ(chip(saved, EQPresetChipsModel::NameRole).toString(), QStringLiteral("夜里"));
    EXPECT_FALSE(chip(saved, EQPresetChipsModel::BuiltInRole).toBool()) << "a saved preset's chip has a menu";
    EXPECT_EQ(reset.count(), 1);

    // Told of the presets while they stayed the same, the chips stay too.
    EQPreset absent = preset;
    // Only the id differs and the name is still that of the saved preset, so a delete that matched
    // by name would remove the chip and raise the count.
    absent.id = "none";
    c.audio()->deletePreset(absent);
    EXPECT_EQ(reset.count(), 1);

    c.audio()->deletePreset(preset);
    EXPECT_EQ(chips.rowCount(), static_cast<int>(builtIns.size()));
    EXPECT_EQ(reset.count(), 2);
}
