// SelfTest: the speed and pitch checks: pitch swaps rendered offline (length, clicks and pitch judged),
// speed in steps of 1 %, the pitch stage in the engine's filter chain, the one reset, and a video
// that keeps rendering, without a black frame, while speed and pitch change under it.
#include "SelfTest/SelfTest.h"

#include "Engine/MPVEngine.h"
#include "Engine/PlaybackEngine.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "SelfTest/CheckText.h"
#include "SelfTest/FrameStats.h"
#include "SelfTest/Checks/PitchRender.h"
#include "SelfTest/Checks/SoundJolts.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

namespace quarl {

using selftest::fixedText;
using selftest::plainText;
using selftest::Task;

namespace {

// One input for the offline swap render: `start` is the second of the input at which rendering
// begins, and `output` is the WAV path that is written and then read back for judging.
struct RenderSource {
    std::string label;
    std::string input;
    double start = 0;
    std::string output;
};

// A file that cannot be opened gives an empty vector rather than an error, so the caller's WAV
// parsing has to deal with empty input.
std::vector<uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 6 s of a 441 Hz tone at 48 kHz, the loop seam check's tone file, for a run without that check.
bool writeTone(const std::filesystem::path& to) {
    // The count is widened to size_t before the multiplication: 48000 × 6 = 288000 mono samples,
    // at half of full scale.
    constexpr int rate = 48000;
    std::vector<float> samples(static_cast<size_t>(rate) * 6);
    for (size_t k = 0; k < samples.size(); ++k) {
        samples[k] = static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * static_cast<double>(k) / rate));
    }
    return SelfTest::writeWAV(samples, rate, to);
}

} // namespace

// Renders each source to a WAV with three filter swaps on the way, reads the file back and judges
// the samples. It works on files and leaves the player's own pitch alone; the queue is only
// searched for the song.
Task<> SelfTest::pitchRenderChecks() {
    const std::filesystem::path out = outDir();
    const std::filesystem::path tone = out / "sine441.wav";
    std::error_code error;
    // The error-code overload does not throw; a path that cannot be examined counts as missing and
    // the tone is written anew.
    if (!std::filesystem::is_regular_file(tone, error)) {
        std::filesystem::create_directories(out, error);
        log(writeTone(tone) ? "  sine441.wav 不在（接缝检查没跑），自己写了一份 6 秒 441Hz 正弦"
                            : "  sine441.wav 不在，也写不出来");
    }
    // Starting at 0.5 s, the 4 s render ends at 4.5 s, inside the 6 s tone. The song joins only if
    // the queue holds it.
    std::vector<RenderSource> sources{{"正弦", tone.string(), 0.5, (out / "pitch-sine.wav").string()}};
    for (const MediaItem& item : p.queue().items()) {
        if (item.kind == MediaKind::audio && item.title == "雾中灯") {
            sources.push_back({"歌曲·雾中灯", item.url.path(), 30.0, (out / "pitch-song.wav").string()});
            break;
        }
    }
    // `filters` and `ratios` are paired by index, so they must keep the same order and length. The
    // last pair is no filter at ratio 1.0, which covers the swap back to unshifted sound.
    const std::vector<std::string> filters{SpeedPitch::filter(2, 0).value_or(""),
                                           SpeedPitch::filter(-3, 25).value_or(""), ""};
    const std::vector<double> ratios{SpeedPitch::ratio(2, 0), SpeedPitch::ratio(-3, 25), 1.0};
    for (const RenderSource& source : sources) {
        std::vector<std::pair<double, std::string>> swaps;
        for (size_t k = 0; k < filters.size(); ++k) {
            // Swap times count from the beginning of the input, not of the render: for the tone
            // they are 1.5, 2.5 and 3.5 s, leaving one second before the first swap and one after
            // each.
            swaps.emplace_back(source.start + 1.0 + static_cast<double>(k), filters[k]);
        }
        bool rendered = false;
        {
            // The lambda captures copies, so the job holds no reference to the loop variable or to
            // the local list.
            auto render = selftest::onPool([source, swaps] {
                return MPVEngine::renderOfflineAFSwap(source.input, source.output, source.start, 4.0, "", swaps);
            });
            rendered = co_await render;
        }
        // The output is read only after a successful render; otherwise a file left at that path by
        // an earlier run could be judged instead.
        const auto audio = rendered ? LoopSeam::readWAV(readAll(source.output)) : std::nullopt;
        if (!audio) {
            log("✗ " + source.label + "：变调离线录制失败");
            continue;
        }
        const auto jolts = selftest::SoundJolts::measure(audio->samples, audio->channels);
        if (jolts.frames < 2) {
            log("✗ " + source.label + "：变调离线录制只有 " + std::to_string(jolts.frames) + " 帧，没法测");
            continue;
        }
        // No gap and no click: the render keeps its length, no step of the waveform stands out,
        // and each swap is heard at its pitch.
        const auto judged = selftest::PitchRender::judge(audio->samples, audio->channels, audio->rate, 4.0, ratios);
        // The verdict comes from `judged` alone; the jolt figures are printed for the reader.
        // Silence is counted in frames, so 480 frames at 48 kHz print as 10 ms.
        log(std::string(judged.passed() ? "✓ " : "✗ ") + source.label + " 播放中变调 3 次：" +
            std::to_string(jolts.frames) + " 帧；二阶差分最大 " + fixedText(jolts.largest, 4) + "，99.9% 分位 " +
            fixedText(jolts.p999, 4) + "；最长静音 " + fixedText(jolts.longestSilence * 1000.0 / audio->rate, 1) +
            "ms；" + judged.text());
    }
}

Task<> SelfTest::speedPitchTests() {
    log("== 变速 / 变调");
    {
        auto renders = pitchRenderChecks();
        co_await renders;
    }
    // Without this song the whole check ends here, the video part included.
    const int audioIndex = firstAudioIndex("雾中灯", true);
    if (audioIndex < 0) {
        co_return;
    }
    TransportControl& t = *p.transport();
    AudioControl& audio = *p.audio();
    const std::string label(SpeedPitch::label);
    p.window()->selectTab(MainTab::nowPlaying);
    t.play(audioIndex, 20.0);
    co_await sleep(1.0);

    // Both steps are relative and the expected values assume a start at 1.0: +0.01 gives 1.01,
    // then −0.02 gives 0.99.
    t.setSpeed(t.speed() + 0.01, true);
    co_await sleep(0.3);
    const double s1 = engineDouble("speed", 0);
    t.setSpeed(t.speed() - 0.02, true);
    co_await sleep(0.3);
    const double s2 = engineDouble("speed", 0);
    // The small tolerance absorbs floating-point rounding from the repeated additions. The
    // fallback of 0 lies outside both ranges, so it cannot pass.
    log(std::string(std::abs(s1 - 1.01) < 0.000001 && std::abs(s2 - 0.99) < 0.000001 ? "✓" : "✗") +
        " 速度 1% 步进：101% → mpv.speed=" + plainText(s1) + "，99% → " + plainText(s2) + "；保持音高=" +
        engineText("audio-pitch-correction", "-"));

    audio.setPitch(2, 0, true);
    co_await sleep(0.6);
    const std::string af1 = engineText("af", "");
    audio.pitchStepCents(10);
    co_await sleep(0.4);
    const std::string af2 = engineText("af", "");
    // 53878 is 48000 × 2^(2/12), rounded, so this expects a song at 48 kHz. After the 10 cent step
    // only the presence of the labelled stage is checked, not its amount.
    log(std::string(af1.find("asetrate=53878") != std::string::npos && af2.find(label) != std::string::npos ? "✓"
                                                                                                          : "✗") +
        " 变调 +2 半音、再 +10 音分：滤镜生效；速度仍 " + plainText(engineDouble("speed", 0)));

    // The call is a toggle: without this test it would close a card that is already open.
    if (p.cards()->activeCard() != ParamCard::speedPitch) {
        audio.toggleSpeedPitchPanel();
    }
    co_await sleep(0.9);
    {
        auto shot = requestShot("s1-speed-pitch-audio");
        co_await shot;
    }
    audio.resetSpeedPitch();
    co_await sleep(0.6);
    // The speed stood at 0.99 and the pitch was shifted, so the one reset has both to undo.
    log(std::string(t.speed() == 1.0 && engineText("af", "").find(label) == std::string::npos ? "✓" : "✗") +
        " 一键恢复：速度 " + plainText(engineDouble("speed", 0)) + "，滤镜里没有变调段");

    const int video = firstVideoIndex();
    if (video < 0) {
        if (p.cards()->activeCard() == ParamCard::speedPitch) {
            audio.toggleSpeedPitchPanel();
        }
        pauseEngine();
        co_return;
    }
    t.play(video, 3.0);
    co_await sleep(1.5);
    MPVGLLayer* layer = videoLayer();
    // The probe's callback shares ownership of the counters, so they live as long as either side
    // needs them.
    auto stats = std::make_shared<FrameStats>();
    if (layer) {
        layer->setFrameProbe([stats](int w, int h, int black, int samples) { stats->probe(w, h, black, samples); });
    }
    // Four steps up and four down: from 1.0 to 1.2 and back, 0.15 s apart, so the changes arrive
    // while frames are being drawn.
    for (int k = 0; k < 8; ++k) {
        t.setSpeed(t.speed() + (k < 4 ? 0.05 : -0.05), true);
        co_await sleep(0.15);
    }
    audio.setPitch(-3, 25, true);
    co_await sleep(0.6);
    audio.setPitch(4, 0, true);
    co_await sleep(0.6);
    {
        auto shot = requestShot("s2-speed-pitch-video");
        co_await shot;
    }
    audio.resetSpeedPitch();
    co_await sleep(0.6);
    // The probe comes off before the counts are taken, so later frames are not meant to enter this
    // result.
    if (layer) {
        layer->setFrameProbe({});
    }
    const FrameStats::Counts counts = stats->take();
    // At least one frame is required, because a picture that never rendered would also show zero
    // black frames. The largest black count and the A/V difference are only reported.
    log(std::string(counts.frames >= 1 && counts.blackFrames == 0 ? "✓" : "✗") + " 视频变速变调：渲染 " +
        std::to_string(counts.frames) + " 帧，整帧黑 " + std::to_string(counts.blackFrames) + " 帧，单帧最多黑点 " +
        std::to_string(counts.maxBlack) + "/25；A/V 差 " + engineText("avsync", "-"));
    // The card opened for the song can still be open here; it is closed only if it is the active
    // one, since the toggle would otherwise open it.
    if (p.cards()->activeCard() == ParamCard::speedPitch) {
        audio.toggleSpeedPitchPanel();
    }
    pauseEngine();
}

} // namespace quarl
