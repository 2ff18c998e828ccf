// The hold-to-scan concern built alone over its named dependencies (a transport over the fake
// engine, the settings over in-memory preferences, the manual clock): an arrow key's first press
// steps by the chosen seek step, and only a key held long enough scans.
#include "Player/ConcernParts.h"

#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/ScanControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Alone {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    SettingsControl settings{parts.prefs};
    ScanControl scan{*transport, settings, parts.clock, &parts.engine};

    // A 600-second song playing from 100 s.
    Alone() { parts.playSong(*transport, "song.flac", 600, 100); }
    // The exact seeks sent, as numbers.
    std::vector<double> exactSeeks() const {
        std::vector<double> out;
        for (const auto& command : parts.engine.asyncCommands) {
            if (command.size() == 3 && command[0] == "seek" && command[2] == "absolute+exact") {
                out.push_back(std::stod(command[1]));
            }
        }
        return out;
    }
};

} // namespace

TEST(ScanAlone, AFirstPressStepsByTheChosenSeekStep) {
    for (const double step : {5.0, 30.0}) {
        SCOPED_TRACE(step);
        Alone a;
        a.settings.setSeekStepSeconds(step);
        a.scan.arrowKeyDown(1, false);
        a.scan.arrowKeyUp(1);
        a.scan.arrowKeyDown(-1, false);
        a.scan.arrowKeyUp(-1);
        EXPECT_EQ(a.exactSeeks(), std::vector<double>({100 + step, 100.0}));
        EXPECT_EQ(a.scan.scanDirection(), 0) << "a press is no scan";
    }
}

TEST(ScanAlone, OnlyAKeyHeldPastTheThresholdScans) {
    Alone a;
    a.scan.arrowKeyDown(1, false);
    a.parts.clock.advance(0.1);
    a.scan.arrowKeyDown(1, true);
    EXPECT_EQ(a.scan.scanDirection(), 0) << "an early auto-repeat neither scans nor steps";
    EXPECT_EQ(a.exactSeeks().size(), 1u);
    a.parts.clock.advance(0.2);
    a.scan.arrowKeyDown(1, true);
    EXPECT_EQ(a.scan.scanDirection(), 1);
    a.scan.arrowKeyUp(1);
    EXPECT_EQ(a.scan.scanDirection(), 0) << "letting go ends the scan";
}
