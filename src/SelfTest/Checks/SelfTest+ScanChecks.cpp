// SelfTest: the scan checks: the repeat button's cycle, a tap and long presses on next, forward and
// rewind with their fades, the arrow keys, a click-free replay of a scan on the test song's raw
// samples, and a video scanned both ways without a black frame.
#include "SelfTest/SelfTest.h"

#include "Engine/MPVEngine.h"
#include "Engine/PlaybackEngine.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Menus/MenuCatalog.h"
#include "Player/PlayerController.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Media/RepeatMode.h"
#include "SelfTest/CheckText.h"
#include "SelfTest/FrameStats.h"
#include "SelfTest/Checks/ScanReplay.h"
#include "SelfTest/Checks/SoundJolts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace quarl {

using selftest::fixedText;
using selftest::flagText;
using selftest::plainText;
using selftest::Task;

namespace {

std::string dbfs(double level) {
    return fixedText(20 * std::log10(std::max(level, 1e-9)), 0) + " dBFS";
}

} // namespace

// Makes up to three passes, from the most wanted song to the least: the named title, then audio
// longer than 90 s, then the first audio item. It returns -1 if the queue has no audio. The result
// is a queue position, so it holds for as long as the order of the queue does.
int SelfTest::scanTestIndex() const {
    const auto& items = p.queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::audio && items[i].title == "雾中灯") {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // An item whose duration is not known is passed over here, but the last pass can still
        // choose it.
        if (items[i].kind == MediaKind::audio && items[i].duration && *items[i].duration > 90) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::audio) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Picks one song and hands its index to both groups of checks. They run one after the other, as
// both use the same player. Without an audio item neither group runs.
Task<> SelfTest::scanTests() {
    log("== 循环播放按钮（播放栏最左）");
    {
        auto plain = closeOverlays(false);
        co_await plain;
    }
    const int i = scanTestIndex();
    if (i < 0) {
        co_return;
    }
    {
        auto hold = scanHoldChecks(i);
        co_await hold;
    }
    {
        auto replay = scanReplayChecks(i);
        co_await replay;
    }
}

// Works through the repeat button, the tap, the long presses and the arrow keys on one playing
// song. Later steps start from the position and volume that earlier ones left, so their order
// matters. Positions are read before each scan is ended, so that playback after the release does
// not blur the distance.
Task<> SelfTest::scanHoldChecks(int i) {
    TransportControl& t = *p.transport();
    ScanControl& scan = *p.scan();
    p.window()->selectTab(MainTab::nowPlaying);
    t.play(i, 5.0);
    {
        // Waiting for a position beyond 5.2, and not just 5.0, shows that the song is moving and
        // has not merely landed on its start point.
        auto playing = settled([&t] { return t.isPlaying() && t.position() > 5.2; }, 1.5);
        co_await playing;
    }

    // The repeat button: off → all → one, pictured in each state, then back to where it was.
    const RepeatMode start = p.queue().repeatMode();
    // The limit of three presses ends the loop even if the mode never reaches off. With the order
    // off, all, one, a start at all takes two presses.
    for (int press = 0; press < 3 && p.queue().repeatMode() != RepeatMode::off; ++press) {
        t.cycleRepeat();
        co_await sleep(0.2);
    }
    co_await sleep(0.8);
    std::vector<std::string> labels;
    const char* shotNames[] = {"f3-repeat-off", "f3-repeat-all", "f3-repeat-one"};
    // Three labels need just two presses, because the first is taken before any press. The loop
    // therefore leaves the button on repeat one.
    for (int k = 0; k < 3; ++k) {
        labels.emplace_back(label(p.queue().repeatMode()));
        {
            auto shot = requestShot(shotNames[k]);
            co_await shot;
        }
        if (k < 2) {
            t.cycleRepeat();
            co_await sleep(0.8);
        }
    }
    // The burst starts before the first press, and its 1.6 s cover the 0.2 + 0.6 + 0.6 = 1.4 s of
    // waits around the two presses, so both changes fall inside it.
    startBurst("r5-repeat-switch-burst", 1.6);
    co_await sleep(0.2);
    t.cycleRepeat();
    co_await sleep(0.6);
    t.cycleRepeat();
    co_await sleep(0.6);
    {
        auto burst = waitBurst("r5-repeat-switch-burst");
        co_await burst;
    }
    // Steps on until the mode found at the start is back, so the checks leave the user's setting
    // as it was. Again the count is limited in case it is never reached.
    for (int press = 0; press < 3 && p.queue().repeatMode() != start; ++press) {
        t.cycleRepeat();
    }
    const std::vector<std::string> expected{"不循环", "列表循环", "单曲循环"};
    std::string seen;
    for (size_t k = 0; k < labels.size(); ++k) {
        seen += (k ? " → " : "") + labels[k];
    }
    log(std::string(labels == expected ? "✓" : "✗") + " 循环按钮三种状态依次切换：" + seen +
        "（截图 f3-repeat-*，连拍 r5-repeat-switch-burst）；已恢复为 " + std::string(label(start)));

    // A tap on next changes the track; a long press on forward scans with the sound faded out.
    log("== 长按快进 / 快退（音频）");
    t.play(i, 5.0);
    {
        auto playing = settled([&t] { return t.isPlaying() && t.position() > 5.2; }, 1.5);
        co_await playing;
    }
    // Read before any scan, this is the level that the sound must come back to after the fade. An
    // unreadable property gives -1.
    const double volumeBefore = engineDouble("volume", -1);
    scan.tapScanButton(1);
    {
        auto next = settled([this, i] { return p.queue().currentIndex() != i; }, 1.0);
        co_await next;
    }
    const auto afterTap = p.queue().current();
    log(std::string(p.queue().currentIndex() == i ? "✗" : "✓") + " 轻点「下一首」：切到下一首（" +
        (afterTap ? afterTap->title : std::string("-")) + "）");

    // The tap has moved the queue on, so the song is started again at 5 s for the long press to
    // have the same track and a known place.
    t.play(i, 5.0);
    {
        auto playing = settled([&t] { return t.isPlaying() && t.position() > 5.2; }, 1.5);
        co_await playing;
    }
    const double before = t.position();
    const bool playingBefore = t.isPlaying();
    scan.beginScan(1);
    // The short wait gives the fade-out time to act before the volume is read. A reading taken at
    // once could still show the old level.
    co_await sleep(0.35);
    // The mpv flag is just printed for diagnosis and does not count in a verdict. Without a usable
    // engine it is shown as a dash.
    const auto pause = engine_ && engine_->hasHandle() ? engine_->getFlag("pause") : std::nullopt;
    log("  （快进前 播放中 " + flagText(playingBefore) + " / mpv pause=" + (pause ? flagText(*pause) : "-") +
        "；快进中 播放中 " + flagText(t.isPlaying()) + "）");
    const double volumeDuring = engineDouble("volume", -1);
    // The set drops repeats and sorts the rates, so the steps read in rising order. Fractions are
    // cut off, so 2.7 is kept as 2, and a rate below 1 becomes 0 and is left out of the text.
    std::set<int> rates;
    // Thirty samples 0.1 s apart make 3 s. With the 0.35 s before them and the picture taken on
    // the way, that is the roughly 3.5 s named in the log.
    for (int k = 1; k <= 30; ++k) {
        rates.insert(static_cast<int>(std::trunc(scan.scanRate())));
        if (k == 19) {
            auto shot = requestShot("f1-scan-forward-badge");
            co_await shot;
        }
        co_await sleep(0.1);
    }
    const double atEnd = t.position();
    scan.endScan();
    co_await sleep(0.05);
    // The tap right after the long press neither ends a scan nor changes the track.
    scan.tapScanButton(1);
    {
        // The sound faded back in at normal speed.
        auto restored = settled(
            [&] {
                // Both values must be near their targets at the same time. A speed that cannot be
                // read comes back as -1, which is 2 away from normal speed and so does not pass.
                return std::abs(engineDouble("volume", -1) - volumeBefore) <= 0.5 &&
                       std::abs(engineDouble("speed", -1) - 1) <= 0.001;
            },
            0.6);
        co_await restored;
    }
    const double volumeAfter = engineDouble("volume", -1);
    const double now = t.position();
    std::string rateText;
    for (const int rate : rates) {
        if (rate > 0) {
            rateText += (rateText.empty() ? "" : " ×") + std::to_string(rate);
        }
    }
    // Normal playback would gain about 3.5 s in this time, so more than 8 s shows a real scan. The
    // index test also covers the tap made right after the release, which must not have changed the
    // track.
    log(std::string(atEnd - before > 8 && p.queue().currentIndex() == i ? "✓" : "✗") + " 长按快进约 3.5 秒：" +
        fixedText(before, 1) + " → " + fixedText(atEnd, 1) + " 秒；倍速依次出现 ×" + rateText + "；松手不切歌");
    const double speed = engineDouble("speed", -1);
    const bool faded = volumeDuring < 1 && std::abs(volumeAfter - volumeBefore) <= 0.5 && t.isPlaying() &&
                       std::abs(speed - 1) <= 0.001;
    log(std::string(faded ? "✓" : "✗") + " 快进中声音先淡出（mpv volume=" + fixedText(volumeDuring, 1) +
        "），松手后淡入回原音量 " + fixedText(volumeAfter, 1) + "/" + fixedText(volumeBefore, 1) +
        "，继续正常播放（速度 " + plainText(speed < 0 ? 0 : speed) + "，位置 " + fixedText(now, 1) + "）");

    // The rewind starts where the forward scan ended, so there is room behind it. Plain playback
    // would make the difference negative; more than 3 s back in about 2 s shows that the scan
    // works.
    const double posA = t.position();
    scan.beginScan(-1);
    co_await sleep(2.0);
    const double posB = t.position();
    {
        auto shot = requestShot("f2-scan-rewind-badge");
        co_await shot;
    }
    scan.endScan();
    {
        auto ended = settled([&] { return scan.scanDirection() == 0 && t.isPlaying(); }, 0.6);
        co_await ended;
    }
    log(std::string(posA - posB > 3 && t.isPlaying() ? "✓" : "✗") + " 长按快退 2 秒：" + fixedText(posA, 1) +
        " → " + fixedText(posB, 1) + " 秒，松手继续播放");
    co_await sleep(0.3);

    // The arrow keys: a tap jumps, a held key scans until it is let go.
    {
        auto front = ensureKeyWindow();
        co_await front;
    }
    // Keeps space on both sides for the jump and the rewind. A 200 s song gives an upper limit of
    // 175, and an unknown duration gives 35. A position outside 12 to that limit is moved to 20.
    const double room = t.duration() ? *t.duration() - 25 : 35;
    if (t.position() < 12 || t.position() > room) {
        t.seekTo(20);
        {
            auto there = settled([&t] { return std::abs(t.position() - 20) < 1; }, 0.6);
            co_await there;
        }
    }
    const double p0 = t.position();
    // The release follows after 50 ms with no repeats in between, which makes this a tap and not a
    // held key.
    postArrow(Qt::Key_Right, true, false);
    co_await sleep(0.05);
    postArrow(Qt::Key_Right, false, false);
    {
        auto jumped = settled([&t, p0] { return t.position() - p0 > 14; }, 0.6);
        co_await jumped;
    }
    const double p1 = t.position();
    // The window from 14 to 17 allows for the 15 s jump plus a little playback while waiting: 20.0
    // to 35.4 is 15.4 and passes. The direction must be 0, since a tap must not leave a scan
    // running.
    log(std::string(p1 - p0 > 14 && p1 - p0 < 17 && scan.scanDirection() == 0 ? "✓" : "✗") + " 按一下 →：" +
        fixedText(p0, 1) + " → " + fixedText(p1, 1) + " 秒（跳 15 秒，不进入连续快进）");
    postArrow(Qt::Key_Left, true, false);
    co_await sleep(0.3);
    // Imitates the repeats of a held key. One press, 0.3 s and then 25 repeats of 0.08 s add up to
    // the 2.3 s given in the log.
    for (int k = 0; k < 25; ++k) {
        postArrow(Qt::Key_Left, true, true);
        co_await sleep(0.08);
    }
    // Direction and position are taken while the key is still down, because the release is
    // expected to set the direction back to 0.
    const int held = scan.scanDirection();
    const double p2 = t.position();
    postArrow(Qt::Key_Left, false, false);
    {
        auto ended = settled([&] { return scan.scanDirection() == 0 && t.isPlaying(); }, 0.6);
        co_await ended;
    }
    log("  （按住期间 scanDirection=" + std::to_string(held) + "，松开后 " + std::to_string(scan.scanDirection()) +
        "，播放中 " + flagText(t.isPlaying()) + "）");
    log(std::string(held == -1 && p1 - p2 > 6 && scan.scanDirection() == 0 && t.isPlaying() ? "✓" : "✗") +
        " 按住 ← 约 2.3 秒：连续快退 " + fixedText(p1, 1) + " → " + fixedText(p2, 1) + " 秒；松开恢复正常播放");

    // The menus that hold the scan commands, pictured.
    const QRectF bounds = contentBox();
    {
        auto shot = shootMenu("f5-context-playbar-scan", MenuCatalog::playBar(p),
                              QPointF(bounds.center().x(), bounds.bottom() - 330));
        co_await shot;
    }
    {
        auto shot = shootMenu("f6-menu-playback-scan", MenuCatalog::playback(p),
                              QPointF(bounds.center().x() - 120, 40));
        co_await shot;
    }
}

// Compares three versions of the same samples: played straight, scanned with the player's fades,
// and scanned with bare jumps. The strings are taken by value so that they live in the coroutine
// across its suspension. With judged false the figures are logged without a verdict.
Task<> SelfTest::scanReplayLine(std::string path, std::string title, bool judged) {
    std::optional<LoopSeam::Audio> audio;
    {
        // The extraction runs on the pool while this coroutine waits, and the lambda holds its own
        // copy of the path.
        auto extract = selftest::onPool([path] { return MPVEngine::extractPCM(path, 10.0, 16.0); });
        audio = co_await extract;
    }
    if (!audio) {
        log(judged ? "✗ 取原始采样失败" : "  " + title + "：取原始采样失败");
        co_return;
    }
    const int c = audio->channels;
    const int rate = audio->rate;
    // Four seconds counted in frames, not in single samples. At 44100 Hz that is 176400 frames, or
    // 352800 floats for stereo.
    const int n = rate * 4;
    // Divides the interleaved samples into whole frames, with a guard against zero channels. If
    // fewer than n frames were read, just those are copied and the rest of the buffer stays at
    // zero.
    const size_t available = audio->samples.size() / static_cast<size_t>(std::max(c, 1));
    std::vector<float> plain(static_cast<size_t>(n) * static_cast<size_t>(c), 0.0f);
    std::copy_n(audio->samples.begin(), std::min(static_cast<size_t>(n), available) * static_cast<size_t>(c),
                plain.begin());
    const auto normal = selftest::SoundJolts::measure(plain, c);
    using selftest::ScanReplay;
    const auto player = selftest::SoundJolts::measure(
            ScanReplay::replay(audio->samples, c, rate, n, 10.0, ScanReplay::plan(true, 10.0)), c);
    // The same replay without fades serves as the control. It shows how large a jump the bare scan
    // makes on this very material.
    const auto naive = selftest::SoundJolts::measure(
            ScanReplay::replay(audio->samples, c, rate, n, 10.0, ScanReplay::plan(false, 10.0)), c);
    // Two limits must hold. If normal playback has a p999 of 0.0040, the player may reach 0.0061.
    // If the bare jump peaks at 0.5, the player's peak may be 0.05 at most.
    const bool clean = static_cast<float>(player.p999) <= static_cast<float>(normal.p999) * 1.5f + 0.0001f &&
                       static_cast<float>(player.largest) <= static_cast<float>(naive.largest) / 10;
    const std::string mark = judged ? std::string(clean ? "✓" : "✗") : std::string(" ");
    log(mark + " 快进快退过程不爆音（素材 " + title + "，" + std::to_string(c) + " 声道 " + std::to_string(rate) +
        "Hz）：二阶差分最大值 —— 正常播放 " + fixedText(normal.largest, 4) + "，本播放器的淡出→静音跳转→精确跳回→淡入 " +
        fixedText(player.largest, 4) + "，对照（不淡入淡出直接跳）" + fixedText(naive.largest, 4) + "；99.9% 分位 " +
        fixedText(normal.p999, 4) + " / " + fixedText(player.p999, 4) + " / " + fixedText(naive.p999, 4) +
        "；最大瞬时跳变 " + dbfs(player.largest) + " vs 直接跳 " + dbfs(naive.largest));
}

// The index must be valid for the current queue, as it is used without a check. The playing song
// is paused first; the sound part then works on extracted samples, and the video part starts its
// own playback.
Task<> SelfTest::scanReplayChecks(int i) {
    pauseEngine();
    log("== 快进 / 快退爆音检查（按采样重放）");
    // A copy, not a reference, so the item stays valid across the waits below even if the queue
    // changes.
    const MediaItem item = p.queue().items()[static_cast<size_t>(i)];
    // The media set's songs are steady tones whose periods divide the scan's jumps, so a bare jump
    // on them is seamless too: their figures are shown, and the verdict is taken on the sample of
    // tones that a bare jump does click on, when it is there.
    const auto sample = extraMedia("扫描采样.flac");
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be read simply counts as
    // no sample.
    const bool haveSample = sample && std::filesystem::is_regular_file(*sample, error);
    {
        // The song is judged just when the sample is absent, so one of the two lines carries the
        // verdict and the other, if there is one, is for information.
        auto song = scanReplayLine(item.url.path(), item.title, !haveSample);
        co_await song;
    }
    if (haveSample) {
        auto tones = scanReplayLine(sample->string(), "扫描采样（441.3Hz+657.7Hz，直接跳必然错相位）", true);
        co_await tones;
    }

    // A video scanned forward and back renders frames all the time and never a black one.
    log("== 长按快进 / 快退（视频）：不许黑帧");
    const int video = firstVideoIndex();
    if (video < 0) {
        co_return;
    }
    TransportControl& t = *p.transport();
    ScanControl& scan = *p.scan();
    t.play(video, 2.0);
    {
        auto playing = settled([&t] { return t.isPlaying() && t.position() > 2.2; }, 2.0);
        co_await playing;
    }
    MPVGLLayer* layer = videoLayer();
    // The probe holds its own share of the counters, so they stay alive for as long as the layer
    // keeps the callback. Without a layer nothing is counted, and the check for at least one frame
    // fails.
    auto stats = std::make_shared<FrameStats>();
    if (layer) {
        layer->setFrameProbe([stats](int w, int h, int black, int samples) { stats->probe(w, h, black, samples); });
    }
    stats->take();
    const double c0 = t.position();
    scan.beginScan(1);
    co_await sleep(1.6);
    {
        auto shot = requestShot("f4-scan-video");
        co_await shot;
    }
    co_await sleep(0.6);
    // Read before the release, as is the position after the rewind, so the two distances describe
    // the scans and not the playback in between.
    const double b = t.position();
    scan.endScan();
    co_await sleep(0.8);
    scan.beginScan(-1);
    co_await sleep(1.5);
    const double a = t.position();
    scan.endScan();
    co_await sleep(0.8);
    const FrameStats::Counts counts = stats->take();
    if (layer) {
        // An empty function takes the probe off again once the counts have been read, so later
        // video checks do not go on feeding these counters.
        layer->setFrameProbe({});
    }
    log(std::string(b - a > 1.5 && b - c0 > 3 ? "✓" : "✗") + " 视频快进 " + fixedText(c0, 1) + " → " +
        fixedText(b, 1) + " 秒，快退到 " + fixedText(a, 1) + " 秒，松手继续播放 " + flagText(t.isPlaying()));
    // One rendered frame is required, because a run without frames would otherwise pass with zero
    // black ones. Partly black frames and the highest number of black points are printed but do
    // not decide the result.
    log(std::string(counts.frames >= 1 && counts.blackFrames == 0 ? "✓" : "✗") + " 视频快进快退中：渲染 " +
        std::to_string(counts.frames) + " 帧，整帧黑 " + std::to_string(counts.blackFrames) + " 帧，局部黑点帧 " +
        std::to_string(counts.partial) + "，单帧最多黑点 " + std::to_string(counts.maxBlack) + "/25");
    pauseEngine();
}

} // namespace quarl
