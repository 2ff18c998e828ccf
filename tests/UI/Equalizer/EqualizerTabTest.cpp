// The equalizer tab over a controller with the real engine, driven with real input: a fader drag
// changes the sound as it plays, a preset chip lights up when clicked, and switching between 16 and
// 32 bands keeps the curve's shape.
#include "UI/Equalizer/EqualizerStage.h"

#include "Engine/MPVCapabilities.h"
#include "Support/TestWav.h"
#include "UI/Items/Equalizer/ResponseCurveItem.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Transport/TransportControl.h"

#include <cmath>
#include <filesystem>

using namespace quarl;
using namespace quarl::testing;

namespace {

// A controller over the real engine, writing what it plays to `pcm` (float WAV) at the pace of a
// sound card.
struct RealPlayer {
    // Declared first, so it is destroyed last: the controller holds pointers to this harness's
    // clock, frames and preferences, and `pcm` below takes its path from it.
    Harness h;
    std::filesystem::path pcm = h.path("out.wav");
    // Not owned: `make()` hands the engine itself to the controller's environment. Null until
    // `makeEngine` has run.
    MPVEngine* mpv = nullptr;
    std::unique_ptr<PlayerController> controller;
    EqualizerStage stage;

    // Must come before `paceChain()`, which uses both the engine and the controller. The engine
    // callback captures `this`, so the struct has to stay where it is while the callback can still
    // run.
    PlayerController& make() {
        PlayerEnvironment env;
        // The harness's clock and frames: the controller's subscriptions end with the test.
        env.clock = &h.clock;
        env.frames = &h.frames;
        env.prefs = &h.prefs;
        env.places = h.places;
        env.equalizerForm = MPVCapabilities::ofLoadedLibrary().equalizerGraphForm();
        env.makeEngine = [this](const std::string& af) {
            // The chain the controller asks for is in place from the engine's start. Sound goes to
            // a float WAV file instead of a device, and video is off, so the test needs no sound
            // card.
            MPVEngine::Settings settings;
            settings.initialAudioFilter = af;
            settings.extraOptions = {{"vo", "null"}, {"video", "no"},         {"ao", "pcm"},
                                     {"ao-pcm-file", pcm.string()}, {"ao-pcm-waveheader", "yes"},
                                     {"audio-format", "float"}};
            // The plain pointer is taken before ownership leaves with the return.
            auto engine = std::make_unique<MPVEngine>(settings);
            mpv = engine.get();
            return engine;
        };
        controller = std::make_unique<PlayerController>(std::move(env));
        return *controller;
    }

    // The whole chain with a pacing filter at its end, so the file output runs in real time.
    void paceChain() { mpv->setString("af", controller->audio()->audioFilterString() + ",lavfi=[arealtime]"); }
};

// Mean power of the first channel over frames `fromFrame` up to but not including `toFrame`, in dB
// relative to 1.0. A sine of amplitude 0.5 has a mean square of 0.125, which gives about -9 dB. A
// range past the end is cut to the samples there are, and an empty one gives minus infinity.
// Complete silence does too, through the logarithm of zero.
double levelDb(const std::vector<float>& samples, int channels, size_t fromFrame, size_t toFrame) {
    double sum = 0;
    size_t n = 0;
    for (size_t f = fromFrame; f < toFrame && f * channels < samples.size(); ++f) {
        const double s = samples[f * static_cast<size_t>(channels)];
        sum += s * s;
        ++n;
    }
    return n ? 10 * std::log10(sum / double(n)) : -INFINITY;
}

// Frames in the file while it is still being written, worked out from its size alone: 44 bytes of
// header, then 4 bytes per channel. With two channels, 352844 bytes are 44100 frames. A missing
// file or an incomplete header counts as 0, and the division drops a frame written only in part.
size_t framesWritten(const std::filesystem::path& pcm, int channels) {
    std::error_code error;
    const auto size = std::filesystem::file_size(pcm, error);
    return error || size < 44 ? 0 : size_t((size - 44) / (4 * static_cast<size_t>(channels)));
}

} // namespace

TEST(EqualizerTab, AFaderDragChangesTheSoundOfItsBandWhilePlaying) {
    RealPlayer r;
    PlayerController& c = r.make();
    c.transport()->setVolume(100, false);
    // On before `paceChain()` below, which copies the filter string as it stands at that moment.
    c.audio()->setEQEnabled(true, false);
    ASSERT_TRUE(c.audio()->eq().enabled);
    const int band = 9;
    // The tone sits on the band's own frequency, so the band's gain shows in full in the measured
    // level.
    const double hz = c.audio()->eq().frequencies()[band];
    const auto song = r.h.path("tone.flac");
    ASSERT_TRUE(makeTone(song, hz, 60, 44100));
    r.paceChain();
    openAndWait(c, {Url::fromFilePath(song.string())}, true);
    ASSERT_TRUE(r.stage.show(c));
    // Leaves enough unchanged sound in the file for the first measurement, which starts half a
    // second in.
    ASSERT_TRUE(waitFor([&] { return r.mpv->getDouble("time-pos").value_or(0) > 2.5; }));
    const int channels = 2;
    // End of the stretch measured as "before": these frames were written ahead of the drag.
    const size_t before = framesWritten(r.pcm, channels);

    QQuickItem* fader = nullptr;
    // The fader's place on the screen has to be final before pointer coordinates are taken from
    // it.
    ASSERT_TRUE(waitFor([&] {
        fader = r.stage.item(QStringLiteral("bandFader9"));
        return fader && fader->height() > 100 && fader->opacity() == 1;
    }));
    QQuickItem* track = EqualizerStage::find(fader, QStringLiteral("track"));
    // On a track 200 high, the drag starts 100 below the top, moves up 60 and then ends 200 above
    // its start, 100 beyond the top. The gain must stop at 12 there.
    const QPoint from = EqualizerStage::centre(track);
    // Up past the top of the track: +12 dB.
    EqualizerStage::drag(from, {from - QPoint(0, int(track->height() * 0.3)), from - QPoint(0, int(track->height()))}, 0.02);
    ASSERT_TRUE(waitFor([&] { return c.audio()->eq().gains[band] == 12; }));
    const size_t changed = framesWritten(r.pcm, channels);
    r.stage.keepShot(QStringLiteral("equalizer-dragged"));
    // The engine's buffer still holds audio filtered before the change; a few seconds on, the
    // output is all after it.
    const double at = r.mpv->getDouble("time-pos").value_or(0);
    ASSERT_TRUE(waitFor([&] { return r.mpv->getDouble("time-pos").value_or(0) > at + 4; }));
    // Ends the writing, so that the file read next no longer grows.
    r.mpv->shutdown();

    auto out = Wav::read(r.pcm);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->channels, channels);
    const size_t frames = out->samples.size() / channels;
    // More than three seconds must follow the change, which puts the last second, measured as
    // "after", at least two seconds clear of it.
    ASSERT_GT(frames, changed + size_t(out->rate) * 3);
    const double quiet = levelDb(out->samples, channels, size_t(out->rate) / 2, before);
    const double loud = levelDb(out->samples, channels, frames - size_t(out->rate), frames);
    // Only the difference counts, so the tone's own level doesn't matter. A rise of 12 dB is about
    // four times the amplitude.
    EXPECT_NEAR(loud - quiet, 12.0, 1.0) << "before " << quiet << " dB, after " << loud << " dB";
}

TEST(EqualizerTab, APresetChipLightsUpAndAFaderMoveClearsIt) {
    RealPlayer r;
    PlayerController& c = r.make();
    const auto song = r.h.path("tone.flac");
    ASSERT_TRUE(makeTone(song, 440, 200, 8000));
    openAndWait(c, {Url::fromFilePath(song.string())}, true);
    ASSERT_TRUE(r.stage.show(c));
    QQuickItem* rock = nullptr;
    QQuickItem* flat = nullptr;
    ASSERT_TRUE(waitFor([&] {
        rock = r.stage.item(QStringLiteral("presetChip_rock"));
        flat = r.stage.item(QStringLiteral("presetChip_flat"));
        return rock && flat && rock->width() > 0;
    }));
    EXPECT_TRUE(EqualizerStage::property(flat, "selected").toBool()) << "a new equalizer is flat";
    // The flat chip is selected although the equalizer is off: the selection follows the preset,
    // not the switch.
    ASSERT_FALSE(c.audio()->eq().enabled);
    QQuickItem* status = r.stage.item(QStringLiteral("eqStatus"));
    EXPECT_EQ(EqualizerStage::property(status, "text").toString(), QStringLiteral("已关闭 · 原声输出"));

    EqualizerStage::click(EqualizerStage::centre(rock));
    ASSERT_TRUE(waitFor([&] { return c.audio()->eq().presetID == std::optional<std::string>("rock"); }));
    EXPECT_TRUE(c.audio()->eq().enabled) << "a preset switches the equalizer on";
    ASSERT_TRUE(waitFor([&] { return EqualizerStage::property(rock, "selected").toBool(); }));
    EXPECT_FALSE(EqualizerStage::property(flat, "selected").toBool());
    EXPECT_TRUE(waitFor([&] { return EqualizerStage::property(status, "text").toString() == QStringLiteral("已开启"); }));
    r.stage.keepShot(QStringLiteral("equalizer-rock"));

    // Any fader move takes the highlight away.
    QQuickItem* fader = r.stage.item(QStringLiteral("bandFader2"));
    QQuickItem* track = EqualizerStage::find(fader, QStringLiteral("track"));
    const QPoint at = EqualizerStage::centre(track);
    // A short move is enough, since the preset is dropped whatever value the fader ends on.
    EqualizerStage::drag(at, {at - QPoint(0, 30)}, 0.02);
    ASSERT_TRUE(waitFor([&] { return !c.audio()->eq().presetID; }));
    ASSERT_TRUE(waitFor([&] { return !EqualizerStage::property(rock, "selected").toBool(); }));
    r.mpv->shutdown();
}

TEST(EqualizerTab, SixteenToThirtyTwoBandsKeepsTheCurvesShape) {
    RealPlayer r;
    PlayerController& c = r.make();
    const auto song = r.h.path("tone.flac");
    ASSERT_TRUE(makeTone(song, 440, 200, 8000));
    openAndWait(c, {Url::fromFilePath(song.string())}, true);
    // Picked by position in the built-in list; the check for "electronic" further down fails if
    // that order changes.
    c.audio()->applyPreset(EQPreset::builtIns()[8], false); // electronic: boosts at both ends
    ASSERT_TRUE(r.stage.show(c));
    // Looked up by name at each use, so no item pointer is kept across the change of band count.
    auto curve = [&] { return qobject_cast<ResponseCurveItem*>(r.stage.item(QStringLiteral("responseCurve"))); };
    ASSERT_TRUE(waitFor([&] { return curve() && curve()->width() > 100; }));
    // Taken before the switch, as the reference for the comparison.
    const QList<double> sixteen = curve()->targetSamples();
    QTest::qWait(800);
    r.stage.keepShot(QStringLiteral("equalizer-16"));

    QQuickItem* option = r.stage.item(QStringLiteral("bandSegment32"));
    ASSERT_NE(option, nullptr);
    EqualizerStage::click(EqualizerStage::centre(option));
    ASSERT_TRUE(waitFor([&] { return c.audio()->eq().bandCount == EQBandCount::thirtyTwo; }));
    // Faders are numbered from 0, so number 31 is the last of the thirty-two.
    ASSERT_TRUE(waitFor([&] { return r.stage.item(QStringLiteral("bandFader31")) != nullptr; }));
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>("electronic")) << "the highlight stays";
    const QList<double> thirtyTwo = curve()->targetSamples();
    // Equal counts let the two curves be compared index by index.
    ASSERT_EQ(thirtyTwo.size(), sixteen.size());
    double worst = 0;
    // Leaves out four samples at either end; with 100 samples, 4 to 95 are compared. The largest
    // single deviation decides, so one local bump can't hide in an average.
    for (qsizetype k = 4; k < sixteen.size() - 4; ++k) {
        worst = std::max(worst, std::abs(thirtyTwo[k] - sixteen[k]));
    }
    EXPECT_LT(worst, 2.5) << "the curve kept its shape";
    QTest::qWait(800);
    r.stage.keepShot(QStringLiteral("equalizer-32"));

    // The way back checks the band count only, not the curve.
    EqualizerStage::click(EqualizerStage::centre(r.stage.item(QStringLiteral("bandSegment16"))));
    ASSERT_TRUE(waitFor([&] { return c.audio()->eq().bandCount == EQBandCount::sixteen; }));
    r.mpv->shutdown();
}
