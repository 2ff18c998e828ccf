// Tests of the headphone-correction commands against a loopback server standing in for the AutoEq
// results: the selection and its preferences, the chain sent to the engine, the strength's steps and
// debounce, overlapping downloads, a refused chain, and the start-up chain.
#include "Support/LoopbackHttp.h"
#include "Support/WaitFor.h"

#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Foundation/Fnv1a64.h"
#include "Support/ControllerHarness.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

using quarl::testing::LoopbackHttp;

namespace quarl {
namespace {

using testing::Harness;
using testing::waitFor;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;

// Ten points, flat but `peak` at 640 Hz.
QByteArray graphicEQ(double peak) {
    // Writes the text form that AutoEq::Curve::parse reads: pairs of frequency and gain, separated
    // by semicolons. The frequencies double from 20 Hz, so the last is 10240 Hz, and index 5 is 20
    // * 32 = 640 Hz.
    QByteArray text = "GraphicEQ: ";
    for (int i = 0; i < 10; ++i) {
        text += QByteArray::number(20 * (1 << i)) + " " + QByteArray::number(i == 5 ? peak : 0.0) + "; ";
    }
    return text;
}

// The last part of the path is also the start of the file name the server matches, so the entry
// and the server's answers must change together.
const AutoEq::Entry sony("Sony WH-1000XM4", "oratory1990", "oratory1990/over-ear/Sony WH-1000XM4");
// Carries one more field than the Sony entry, the one shown after the dot in "crinacle · GRAS
// 43AG-7". The two entries cover both forms of the message.
const AutoEq::Entry akg("AKG K371", "crinacle", std::string("GRAS 43AG-7"), "crinacle/over-ear/AKG K371");

// Joins the controller harness to a local server. The callbacks capture `this`, so an Online must
// not be moved.
struct Online {
    Harness h;
    LoopbackHttp server{[] { return 0.0; }};

    Online() {
        // The constructor stores this factory before a test calls `make`, so the controller gets a
        // service that downloads from the local server. The address is read when the factory runs.
        h.makeAutoEqService = [this](QObject* parent) {
            AutoEqService::Settings settings;
            settings.rawBase = (server.base() + "/results/").toStdString();
            // This is the cache folder too. The test of overlapping selections puts a file here by
            // hand, so both places must name the same path.
            settings.folder = [this] {
                std::filesystem::create_directories(h.path("runtime/autoeq"));
                return h.path("runtime/autoeq");
            };
            settings.bundledIndex = AutoEqService::bundledIndexFile();
            return std::make_unique<AutoEqService>(settings, h.onlineGate, parent);
        };
        server.answer = [](const Request& r) {
            // The comparison uses plain spaces, so it needs the path in its decoded form.
            if (r.path.endsWith("Sony WH-1000XM4 GraphicEQ.txt")) {
                return Reply{200, graphicEQ(6.24)};
            }
            if (r.path.endsWith("AKG K371 GraphicEQ.txt")) {
                return Reply{200, graphicEQ(0.05)};
            }
            return Reply{404, ""};
        };
    }
    std::string af() const {
        const auto written = h.engine->lastWrite("af");
        return written ? std::get<std::string>(*written) : std::string();
    }
    void select(PlayerController& c, const AutoEq::Entry& entry) {
        c.audio()->selectAutoEq(entry);
        // Waits until the message no longer begins with the "downloading" text, whether the
        // selection worked or failed; the caller checks which. A failed ASSERT leaves this helper
        // but not the test that called it.
        ASSERT_TRUE(waitFor([&] { return c.audio()->autoEqMessage().rfind("正在下载", 0) != 0; }));
    }
};

TEST(ControllerAutoEq, SelectingAHeadphoneAppliesStoresAndReports) {
    Online o;
    auto& c = o.h.make();
    o.select(c, sony);
    // The pre-gain undoes the curve's peak: 6.24 dB at full strength is shown as -6.2 with one
    // decimal.
    EXPECT_EQ(c.audio()->autoEqMessage(), "已校正：Sony WH-1000XM4（oratory1990），预增益 -6.2 dB 防削波");
    EXPECT_EQ(c.audio()->autoEqEntry(), sony);
    EXPECT_TRUE(c.audio()->autoEqEnabled());
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->symbol, "headphones");
    EXPECT_EQ(c.hud()->message()->text, "耳机校正：Sony WH-1000XM4");
    // The chain holds the correction, exactly as the filter text of the curve at full strength.
    ASSERT_TRUE(c.audio()->autoEqCurve());
    EXPECT_EQ(o.af(), AutoEq::filter(*c.audio()->autoEqCurve(), 1.0));
    // The five keys.
    EXPECT_EQ(o.h.prefs.flag(prefkeys::autoEqEnabled.name), std::optional(true));
    EXPECT_EQ(o.h.prefs.number(prefkeys::autoEqStrength.name), std::optional(1.0));
    // The entry and the curve are kept as JSON text. Reading them back and comparing whole values
    // catches a field lost on the way.
    EXPECT_EQ(AutoEq::Entry::fromJson(nlohmann::json::parse(*o.h.prefs.data(prefkeys::autoEqEntry.name))), sony);
    EXPECT_EQ(AutoEq::Curve::fromJson(nlohmann::json::parse(*o.h.prefs.data(prefkeys::autoEqCurve.name))),
              c.audio()->autoEqCurve());
    EXPECT_EQ(nlohmann::json::parse(*o.h.prefs.data(prefkeys::autoEqRecent.name)).size(), 1u);

    // A curve of at most 0.05 dB has no pre-gain part; the recent list puts the newest first.
    o.select(c, akg);
    EXPECT_EQ(c.audio()->autoEqMessage(), "已校正：AKG K371（crinacle · GRAS 43AG-7）");
    // Choosing the first headphone again moves it to the front. The list has two entries after
    // three selections, not three.
    o.select(c, sony);
    EXPECT_EQ(c.audio()->autoEqRecent(), (std::vector<AutoEq::Entry>{sony, akg}));
    // Off: no correction graph in the chain.
    c.audio()->setAutoEqEnabled(false);
    EXPECT_EQ(o.af().find(AutoEq::label), std::string::npos);
    EXPECT_EQ(c.hud()->message()->text, "耳机校正：关");
    // Switching back on names the same headphone and restores its stage, so switching off must
    // keep the selection and the curve.
    c.audio()->setAutoEqEnabled(true);
    EXPECT_NE(o.af().find(AutoEq::label), std::string::npos);
    EXPECT_EQ(c.hud()->message()->text, "耳机校正：开（Sony WH-1000XM4）");
}

TEST(ControllerAutoEq, StrengthStepsAndOneDebouncedChain) {
    // The strength moves in steps of 0.05. 0.125 lies halfway between two steps and goes up to
    // 0.15, while -1 and 7 are cut to the ends, 0 and 1.
    const std::pair<double, double> steps[] = {{0.33, 0.35}, {0.125, 0.15}, {-1, 0}, {7, 1.0}, {0.5, 0.5}};
    for (const auto& [given, stored] : steps) {
        EXPECT_DOUBLE_EQ(AudioControl::quantizedStrength(given), stored) << given;
    }
    Online o;
    auto& c = o.h.make();
    o.select(c, sony);
    const std::string full = o.af();
    const size_t writes = o.h.engine->writes.size();
    // Every change restarts the wait. Half a second passes on the test clock in this loop without
    // a write, because no single gap is longer than 0.1 s.
    for (double value : {0.9, 0.8, 0.7, 0.6, 0.5}) {
        c.audio()->setAutoEqStrength(value);
        o.h.clock.advance(0.1);
    }
    EXPECT_EQ(o.h.engine->writes.size(), writes);
    // The preference is stored at once, before the delayed chain goes out.
    EXPECT_EQ(o.h.prefs.number(prefkeys::autoEqStrength.name), std::optional(0.5));
    // Brings the time since the last change to 0.3 s. That releases one write, with the final
    // strength.
    o.h.clock.advance(0.2);
    ASSERT_EQ(o.h.engine->writes.size(), writes + 1);
    EXPECT_EQ(o.af(), AutoEq::filter(*c.audio()->autoEqCurve(), 0.5));
    EXPECT_NE(o.af(), full);
}

TEST(ControllerAutoEq, OnlyTheNewestOfOverlappingSelectionsIsApplied) {
    Online o;
    auto& c = o.h.make();
    // The AKG curve is in the cache already, so its selection ends first.
    std::filesystem::create_directories(o.h.path("runtime/autoeq"));
    // The cache names a file by the hash of the entry's path. If that naming changes, this file is
    // no longer found and the selection would go to the server.
    std::ofstream(o.h.path("runtime/autoeq") / (fnv1a64Hex(akg.path) + ".txt")) << graphicEQ(2).toStdString();
    c.audio()->selectAutoEq(sony);
    c.audio()->selectAutoEq(akg);
    // Checked before any events are processed: the cached curve is applied within the call itself.
    EXPECT_EQ(c.audio()->autoEqEntry(), akg);
    // Makes sure that the older download really went out. Without this and the pause below, the
    // final checks could pass just because its answer had not arrived.
    ASSERT_TRUE(waitFor([&] { return !o.server.requests().empty(); }));
    // Let the older download's answer arrive; it changes nothing.
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_EQ(c.audio()->autoEqEntry(), akg);
    // The overtaken selection must not appear in the recent list either.
    EXPECT_EQ(c.audio()->autoEqRecent(), std::vector<AutoEq::Entry>{akg});
}

TEST(ControllerAutoEq, RefusedChainKeepsThePreviousCorrectionAndSaysSo) {
    Online o;
    auto& c = o.h.make();
    o.select(c, akg);
    const std::string before = o.af();
    // Refusal starts after the first headphone is in place, so there is an accepted correction to
    // keep. The second download itself succeeds, and the engine turns down the chain made from it.
    o.h.engine->refused.insert("af");
    o.select(c, sony);
    EXPECT_EQ(c.audio()->autoEqEntry(), akg);
    // The stored entry must match the one in use, or the next start would bring back a headphone
    // whose chain was refused.
    EXPECT_EQ(AutoEq::Entry::fromJson(nlohmann::json::parse(*o.h.prefs.data(prefkeys::autoEqEntry.name))), akg);
    EXPECT_EQ(c.hud()->message()->symbol, "exclamationmark.triangle");
    EXPECT_EQ(c.audio()->autoEqMessage().rfind("「Sony WH-1000XM4」的校正没能生效", 0), 0u);
    EXPECT_EQ(o.af(), before);
}

TEST(ControllerAutoEq, FailedDownloadKeepsTheSelection) {
    Online o;
    // The status is 200, so the failure has to come from the content: 1e999 is too large for a
    // double.
    o.server.answer = [](const Request&) { return Reply{200, QByteArray("GraphicEQ: 20 1e999; 40 1")}; };
    auto& c = o.h.make();
    o.select(c, sony);
    EXPECT_EQ(c.audio()->autoEqMessage().rfind("下载失败：", 0), 0u);
    EXPECT_FALSE(c.audio()->autoEqEntry());
    // No chain was written at all, which an empty string from `af` could not show.
    EXPECT_FALSE(o.h.engine->lastWrite("af"));
}

TEST(ControllerAutoEq, RestoredCorrectionIsInTheFirstChain) {
    Online o;
    const AutoEq::Curve curve = *AutoEq::Curve::parse(graphicEQ(4).toStdString());
    o.h.prefs.setFlag(prefkeys::autoEqEnabled.name, true);
    o.h.prefs.setNumber(prefkeys::autoEqStrength.name, 0.5);
    o.h.prefs.setData(prefkeys::autoEqCurve.name, nlohmann::json(curve).dump());
    auto& c = o.h.make();
    // The restored correction must be part of the chain the engine starts with, not a write that
    // follows.
    EXPECT_EQ(o.h.engine->strings["initial-af"], c.audio()->audioFilterString());
    EXPECT_NE(o.h.engine->strings["initial-af"].find(AutoEq::filter(curve, 0.5)), std::string::npos);
    // Switched off, the first chain has no correction.
    Online off;
    // Stores a curve but no switch, so this also covers the switch's default.
    off.h.prefs.setData(prefkeys::autoEqCurve.name, nlohmann::json(curve).dump());
    off.h.make();
    EXPECT_EQ(off.h.engine->strings["initial-af"].find(AutoEq::label), std::string::npos);
}

TEST(ControllerAutoEq, CardIndexAndBrands) {
    Online o;
    auto& c = o.h.make();
    // The switch without a curve opens the card, which loads the shipped index without network.
    c.audio()->setAutoEqEnabled(true);
    EXPECT_EQ(c.cards()->activeCard(), ParamCard::autoEq);
    // Loading the index finishes later, so its size and the message are read after this wait.
    ASSERT_TRUE(waitFor([&] { return !c.audio()->autoEqLoading(); }));
    const std::string count = std::to_string(c.audio()->autoEqIndex().size());
    EXPECT_EQ(c.audio()->autoEqMessage(), "共 " + count + " 条测量（App 自带，离线可用；AutoEq 项目，MIT 许可）");
    EXPECT_TRUE(c.audio()->autoEqBrandIndex());
    EXPECT_TRUE(o.server.requests().empty());
    c.audio()->openAutoEqBrand("1MORE");
    EXPECT_FALSE(c.audio()->autoEqBrandModels().empty());
    // Escape goes back one level at a time: first from the brand to the card, then out of the
    // card.
    EXPECT_EQ(c.escapeOnce(), ExitState::autoEqBrand);
    EXPECT_FALSE(c.audio()->autoEqBrandOpen());
    EXPECT_EQ(c.escapeOnce(), ExitState::paramCard);
    // Still without a curve, the switch opens the card again.
    c.audio()->setAutoEqEnabled(true);
    EXPECT_EQ(c.cards()->activeCard(), ParamCard::autoEq);
}

} // namespace
} // namespace quarl
