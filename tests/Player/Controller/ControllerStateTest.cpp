// The controller's initial state, its preferences and its change notifications.
#include "Support/ControllerHarness.h"

#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/Documents/SessionStore.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

// Builds controllers through the harness, some with preferences set beforehand, and checks what
// they start with, what they store and which signals they emit. Preferences go into h.prefs before
// make(), because the tests are about what a controller picks up while it is built. After that
// h.prefs serves as the record of writes, read back by key, and QSignalSpy counts the
// notifications. The damaged-equalizer test makes two controllers in one harness, so the session
// file on disk is what links them.
TEST(ControllerState, InitialValues) {
    Harness h;
    auto& c = h.make();
    EXPECT_TRUE(c.queue().isEmpty());
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::all);
    EXPECT_FALSE(c.transport()->isPlaying());
    EXPECT_FALSE(c.transport()->hasMedia());
    EXPECT_DOUBLE_EQ(c.transport()->volume(), 80);
    EXPECT_DOUBLE_EQ(c.transport()->speed(), 1.0);
    EXPECT_FALSE(c.isVideo());
    EXPECT_FALSE(c.window()->videoStageOpen());
    EXPECT_EQ(c.current(), nullptr);
    EXPECT_FALSE(c.audio()->eq().enabled);
    EXPECT_EQ(c.audio()->eq().gains.size(), 16u);
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>("flat"));
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    EXPECT_EQ(c.settings()->startupMode(), StartupMode::fresh);
    EXPECT_EQ(c.settings()->closeAction(), WindowCloseAction::quit);
    EXPECT_DOUBLE_EQ(c.settings()->seekStepSeconds(), 15);
    EXPECT_TRUE(c.loop()->loopSeamAlign());
    EXPECT_TRUE(c.covers()->onlineCoversEnabled());
    EXPECT_FALSE(c.covers()->iTunesCoversEnabled());
    EXPECT_FALSE(c.lyricsControl()->lyricsEnabled());
    EXPECT_DOUBLE_EQ(c.audio()->autoEqStrength(), 1.0);
}

TEST(ControllerState, PreferencesAreTakenOnlyWithTheirExpectedTypeAndValues) {
    Harness h;
    // 20 is a number, yet the step stays at 15, while 30 is taken below: the value must be one the
    // controller accepts, not just of the right type.
    h.prefs.setNumber("seekStepSeconds", 20);
    // "Resume" with a capital is not accepted, so the mode stays at its default, fresh.
    h.prefs.setText("startupMode", "Resume");
    // An accepted text that differs from the default, quit, so the check shows that the stored
    // value was really read.
    h.prefs.setText("windowCloseAction", "minimize");
    h.prefs.setText("onlineCovers", "false"); // a text where a flag belongs
    h.prefs.setFlag("loopSeamAlign", false);
    h.prefs.setFlag("autoEqStrength", true);
    auto& c = h.make();
    EXPECT_DOUBLE_EQ(c.settings()->seekStepSeconds(), 15);
    EXPECT_EQ(c.settings()->startupMode(), StartupMode::fresh);
    EXPECT_EQ(c.settings()->closeAction(), WindowCloseAction::minimize);
    EXPECT_TRUE(c.covers()->onlineCoversEnabled());
    EXPECT_FALSE(c.loop()->loopSeamAlign());
    EXPECT_DOUBLE_EQ(c.audio()->autoEqStrength(), 1.0);

    // A separate harness keeps the 20 above out of this case.
    Harness thirty;
    thirty.prefs.setNumber("seekStepSeconds", 30);
    EXPECT_DOUBLE_EQ(thirty.make().settings()->seekStepSeconds(), 30);
}

TEST(ControllerState, SettingsStoreTheirPreferenceOnEveryWrite) {
    Harness h;
    auto& c = h.make();
    QSignalSpy spy(c.settings(), &SettingsControl::startupModeChanged);
    // Fresh is already the mode, so neither call changes anything; a setter that returned early on
    // an equal value would leave the write count at 0.
    c.settings()->setStartupMode(StartupMode::fresh);
    c.settings()->setStartupMode(StartupMode::fresh);
    EXPECT_EQ(spy.count(), 0) << "an equal value notifies nobody";
    EXPECT_EQ(h.prefs.writeCount("startupMode"), 2) << "but is stored each time";
    EXPECT_EQ(h.prefs.text("startupMode"), std::optional<std::string>("fresh"));
    c.settings()->setCloseAction(WindowCloseAction::minimize);
    EXPECT_EQ(h.prefs.text("windowCloseAction"), std::optional<std::string>("minimize"));
    // The setter takes and stores 20 as it is, although loading turns 20 down: a controller made
    // later from this preference would start at 15 again.
    c.settings()->setSeekStepSeconds(20);
    EXPECT_DOUBLE_EQ(c.settings()->seekStepSeconds(), 20) << "checked only at the next launch";
    EXPECT_EQ(h.prefs.number("seekStepSeconds"), std::optional<double>(20));
    c.loop()->setLoopSeamAlign(true);
    c.loop()->setLoopSeamAlign(true);
    EXPECT_EQ(h.prefs.writeCount("loopSeamAlign"), 2);
}

TEST(ControllerState, ObserversHearOnlyRealChanges) {
    Harness h;
    auto& c = h.make();
    QSignalSpy volume(c.transport(), &TransportControl::volumeChanged);
    QSignalSpy tab(c.window(), &WindowControl::tabChanged);
    QSignalSpy eq(c.audio(), &AudioControl::eqChanged);
    // 80 is the starting volume, so this call must stay silent; 60 is the first real change.
    c.transport()->setVolume(80, false);
    EXPECT_EQ(volume.count(), 0);
    c.transport()->setVolume(60, false);
    EXPECT_EQ(volume.count(), 1);
    c.window()->setTab(MainTab::nowPlaying);
    EXPECT_EQ(tab.count(), 0);
    c.window()->setTab(MainTab::equalizer);
    EXPECT_EQ(tab.count(), 1);
    c.audio()->setEQGain(0, 2); // in place: always one notification
    EXPECT_EQ(eq.count(), 1);
}

TEST(ControllerState, ARestoredEqualizerWithTheWrongNumberOfGainsIsReplaced) {
    Harness h;
    {
        // The inner block ends this reference before the controller it refers to is destroyed by
        // reset().
        auto& c = h.make();
        c.audio()->setEQGain(6, 1);
        // Writes the session file now, so that the load below finds it.
        c.saveNow();
    }
    // Damage the stored equalizer: 5 gains for 16 bands.
    h.controller.reset();
    SessionState session = SessionStore::load(h.path("support/session.json")).value;
    // Keeps gains 0 to 4 and drops the rest, the changed gain 6 among them.
    session.eq.gains.resize(5);
    ASSERT_EQ(SessionStore::save(session, h.path("support/session.json")), WriteError::none);
    auto& c = h.make();
    // Gains and preset are replaced together, so the preset name fits the gains again.
    EXPECT_EQ(c.audio()->eq().gains, std::vector<double>(16, 0.0));
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>("flat"));
}

TEST(ControllerState, HeadphoneCorrectionIsRestoredFromItsPreferencesAndJoinsTheChain) {
    Harness h;
    // The entry, the recent list and the curve lie under separate keys, so this unreadable text
    // must cost only the entry.
    h.prefs.setData("autoEqEntry", "{not json");
    h.prefs.setData("autoEqRecent",
                    R"js([{"name":"HD 600","source":"oratory1990","path":"oratory1990/HD 600"}])js");
    h.prefs.setData("autoEqCurve", R"js({"points":[{"hz":100,"db":3},{"hz":1000,"db":-2}]})js");
    h.prefs.setFlag("autoEqEnabled", true);
    h.prefs.setNumber("autoEqStrength", 0.5);
    auto& c = h.make();
    EXPECT_FALSE(c.audio()->autoEqEntry());
    ASSERT_EQ(c.audio()->autoEqRecent().size(), 1u) << "a broken entry does not stop the recent list";
    EXPECT_EQ(c.audio()->autoEqRecent()[0].name, "HD 600");
    ASSERT_TRUE(c.audio()->autoEqCurve());
    std::string chain = c.audio()->audioFilterString();
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(chain.rfind(MPVEqualizerGraph::filterString(c.audio()->eq()), 0), 0u) << "the equalizer comes first";
    // In mpv's filter syntax "@name:" labels a filter, so the correction is found by its label,
    // whatever its settings are.
    EXPECT_NE(chain.find("@kelmoautoeq:"), std::string::npos);

    Harness off;
    off.prefs.setData("autoEqCurve", R"js({"points":[{"hz":100,"db":3}]})js");
    auto& plain = off.make(); // correction off: the chain is the equalizer alone
    EXPECT_EQ(plain.audio()->audioFilterString(), MPVEqualizerGraph::filterString(plain.audio()->eq()));
}
