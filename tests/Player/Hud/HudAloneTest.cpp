// The HUD concern built alone over the manual clock: how long a message stays, and the order in
// which messages that came while a failure was shown follow it.
#include "Support/ManualClock.h"

#include "Player/Hud/HudControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quarl;

namespace {

// The texts shown one after another until the HUD is empty, a step of the clock at a time.
std::vector<std::string> shownInTurn(HudControl& hud, ManualClock& clock) {
    std::vector<std::string> texts;
    for (int i = 0; i < 100 && hud.message(); ++i) {
        if (texts.empty() || texts.back() != hud.message()->text) {
            texts.push_back(hud.message()->text);
        }
        clock.advance(0.1);
    }
    return texts;
}

} // namespace

TEST(HudAlone, AMessageStaysItsTimeAndANewOneReplacesIt) {
    ManualClock clock{0};
    HudControl hud{clock};
    hud.show("checkmark.circle", "一");
    clock.advance(1.0);
    hud.show("checkmark.circle", "二");
    clock.advance(1.0);
    ASSERT_TRUE(hud.message().has_value()) << "the second message has its own full time";
    EXPECT_EQ(hud.message()->text, "二");
    clock.advance(0.5);
    EXPECT_FALSE(hud.message().has_value());
}

TEST(HudAlone, AFailureIsNotCutShortFailuresFollowFirstAndOnlyTheLatestOtherMessage) {
    ManualClock clock{0};
    HudControl hud{clock};
    hud.show("exclamationmark.circle", "失败一");
    hud.show("checkmark.circle", "普通一");
    hud.show("exclamationmark.triangle", "失败二");
    hud.show("exclamationmark.circle", "失败一"); // shown already
    hud.show("checkmark.circle", "普通二");
    EXPECT_EQ(shownInTurn(hud, clock), std::vector<std::string>({"失败一", "失败二", "普通二"}));
}
