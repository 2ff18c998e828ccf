// Tests of the equalizer's change gate.
#include "PlayerCore/ViewMath/Equalizer/EQChangeGate.h"

#include <gtest/gtest.h>

using namespace quarl;

// Proposes gains for two faders and takes them as one batch: a later value replaces the fader's
// earlier one, and taking the batch leaves the gate empty.
TEST(EQChangeGate, KeepsTheNewestValueOfEachFaderUntilTaken) {
    EQChangeGate gate;
    EXPECT_FALSE(gate.waiting());
    gate.propose(3, 1);
    gate.propose(3, 1.5);
    gate.propose(EQChangeGate::preamp, -2);
    gate.propose(3, 2);
    EXPECT_TRUE(gate.waiting());
    using C = EQChangeGate::Change;
    EXPECT_EQ(gate.take(), (std::vector<C>{{3, 2}, {EQChangeGate::preamp, -2}}));
    EXPECT_FALSE(gate.waiting());
    EXPECT_TRUE(gate.take().empty());
}
