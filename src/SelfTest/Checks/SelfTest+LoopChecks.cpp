// SelfTest: the A-B loop checks. The loop from the controller's side on audio and video, the seam
// renders (hard against aligned cuts, rendered offline in headless engines on the worker pool), the
// loop time entry, the loop card's rules and a drag that stays a loop on the song's own timeline.
// Every group puts back the pause state it found.
#include "SelfTest/SelfTest.h"

#include "Engine/MPVEngine.h"
#include "Engine/PlaybackEngine.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Menus/MenuCatalog.h"
#include "Player/Cards/CardControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"
#include "SelfTest/Checks/LoopWatch.h"
#include "SelfTest/Checks/SeamJumps.h"
#include "SelfTest/FrameStats.h"
#include "SelfTest/ItemNamed.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>

namespace quarl {

using selftest::Task;

namespace {

std::string yesNo(bool value) {
    return value ? "true" : "false";
}

std::string fixed(double value, int decimals) {
    return numtext::fixed(value, decimals);
}

// "+1.25" / "-0.40": a signed number of `decimals` places.
std::string signedFixed(double value, int decimals) {
    // The sign is read from the rounded text, not from the value: 1.25 gives "1.25" and gains a
    // plus, and zero is shown with a plus too unless its text already starts with a minus.
    const std::string digits = numtext::fixed(value, decimals);
    return digits.front() == '-' ? digits : "+" + digits;
}

// A double as its shortest text, with ".0" for whole numbers ("3.0", "13.25").
std::string plain(double value) {
    std::string digits = numtext::shortest(value);
    // A dot marks a fraction, an "e" an exponent, and an "n" catches "nan" and "inf"; adding ".0"
    // to one of these would spoil the text. "3" has none of them and becomes "3.0".
    if (digits.find_first_of(".en") == std::string::npos) {
        digits += ".0";
    }
    return digits;
}

std::string currentTitle(const PlayerController& p) {
    const MediaItem* item = p.current();
    return item ? item->title : "-";
}

bool loopCardOpen(const PlayerController& p) {
    return p.cards()->activeCard() == ParamCard::loop;
}

// The first audio item titled exactly `title`, no other standing in; -1 without one.
int audioTitled(const PlayerController& p, const std::string& title) {
    // The result is an index into the queue as it stands now, so it has to be used before the
    // queue changes. With several items of the same title the first one wins.
    const auto& items = p.queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == MediaKind::audio && items[i].title == title) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The seek bar's press result as the log writes it: "select(12.0)", "seek", "handleA", "handleB".
std::string describe(const LoopScrubHit& hit) {
    switch (hit.kind) {
    case LoopScrubHit::Kind::select:
        return "select(" + plain(hit.origin) + ")";
    case LoopScrubHit::Kind::seek:
        return "seek";
    case LoopScrubHit::Kind::handleA:
        return "handleA";
    case LoopScrubHit::Kind::handleB:
        return "handleB";
    }
    return "seek";
}

// The decimals of the loop points handed to a seam render: the player hands the engine its aligned
// points to the microsecond, and so does the render; rounded to milliseconds, an aligned seam of a
// steady tone would be out of phase again.
constexpr int seamDecimals = 6;

// Measured on the steady clock, so a change of the system time during a run cannot stretch or
// shorten a watch.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The engine's position every 30 ms for 7.5 s (0 when it cannot be read), from `start` on.
Task<LoopWatch> watchLoop(PlaybackEngine* engine, double start) {
    LoopWatch watch(start);
    const auto began = std::chrono::steady_clock::now();
    // The end is set by elapsed time, not by a number of samples, because each sleep may overrun
    // its 30 ms. At normal speed 7.5 s leaves room for several laps of the 2 s ranges watched
    // here.
    while (secondsSince(began) < 7.5) {
        co_await SelfTest::sleep(0.03);
        const double position = (engine ? engine->getDouble("time-pos") : std::nullopt).value_or(0.0);
        watch.look(position, secondsSince(began));
    }
    co_return watch;
}

// The tone of the seam check: 6 s of 441 Hz at half scale, 48 kHz, on the 16-bit grid (each sample
// is what a 16-bit file of the tone holds), so that whole periods fit the rate exactly.
std::vector<float> tone441() {
    constexpr int rate = 48000;
    std::vector<float> samples(6 * rate);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The phase moves 441/48000 = 147/16000 of a period per sample, so the tone repeats
        // exactly every 16000 samples. The peak of 16383.5 is cut to the whole step 16383, and
        // 16383/32768 fits a float without rounding.
        const double value = std::sin(static_cast<double>(i) * 2 * std::numbers::pi * 441 / rate) * 16383.5;
        samples[i] = static_cast<float>(std::trunc(value) / 32768.0);
    }
    return samples;
}

// Gives nullopt when the file cannot be opened; otherwise the outcome is that of readWAV.
// seamVariant reports both failures the same way.
std::optional<LoopSeam::Audio> readRender(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Binary mode and stream buffer iterators keep every byte, including those that look like
    // white space. The extra parentheses around the first iterator stop the line from being parsed
    // as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoopSeam::readWAV(bytes);
}

} // namespace

// Plays the queue item `index` from `from` seconds and waits up to about `settle` seconds until it
// is really running, then for a drawn frame. The result says whether a file was reported loaded,
// not whether its sound had started, so a caller that needs playback has to check that itself.
Task<bool> SelfTest::playLoaded(int index, double from, double settle) {
    // The count is shared because the signal handler and the poll condition each keep a copy of
    // the pointer. The connection is made before play(), so a load that finishes quickly is still
    // counted.
    auto loads = std::make_shared<int>(0);
    const QMetaObject::Connection counting =
        connect(p.transport(), &TransportControl::fileLoaded, this, [loads] { ++*loads; });
    p.transport()->play(index, from);
    // Loaded, and its sound running from there.
    auto loaded = poll(0.05, static_cast<int>(std::lround(settle * 20)), [this, loads, from] {
        // The load count comes first because the previous file may still be playing at a later
        // position, which alone would meet the other two conditions. Passing `from` by 0.1 s shows
        // that the clock is moving: from 10.0 the wait ends beyond 10.1. The limit is `settle` *
        // 20 steps of 0.05 s, so 1.5 gives 30 steps.
        return *loads > 0 && p.transport()->isPlaying() && p.transport()->position() > from + 0.1;
    });
    co_await loaded;
    // Disconnected before the frame wait, so a load that arrives during that wait no longer
    // affects the result.
    disconnect(counting);
    {
        auto shown = frameDrawn();
        co_await shown;
    }
    co_return *loads > 0;
}

// Empty when there is no engine or its flag cannot be read. The tests read it before they start
// playback and hand it to restorePause at the end.
std::optional<bool> SelfTest::enginePaused() const {
    return engine_ ? engine_->getFlag("pause") : std::nullopt;
}

// Takes the value enginePaused gave earlier. An unknown state (nullopt) ends paused, so a test
// does not leave sound running; without a live engine handle nothing is done.
void SelfTest::restorePause(std::optional<bool> paused) {
    if (engine_ && engine_->hasHandle()) {
        engine_->setFlag("pause", paused.value_or(true));
    }
}

// Runs the same round for audio and then video: play from 1 s, loop 3–5 s, sample the position for
// 7.5 s, take the pictures, clear the loop and log what remains. A kind with no item in the queue
// is skipped without a failure line.
Task<> SelfTest::loopTests() {
    log("== 区间循环");
    const std::optional<bool> pausedAtStart = enginePaused();
    // The watch compares wall time with media time, so it counts on speed 1.0; at half speed the
    // 7.5 s would hold far fewer laps. The calls after it put the picture's geometry back to plain
    // for the video round.
    p.transport()->setSpeed(1.0, true);
    p.window()->setAspect("no");
    p.window()->zoomStep(0);
    p.window()->setRotation(0);
    // Panscan is switched by a toggle, so its state is checked first; toggling blindly would turn
    // it on when it was off.
    if (p.window()->panscan()) {
        p.window()->togglePanscan();
    }

    for (const MediaKind kind : {MediaKind::audio, MediaKind::video}) {
        const bool video = kind == MediaKind::video;
        const int index = video ? firstVideoIndex() : firstAudioIndex("雾中灯", true);
        if (index < 0) {
            continue;
        }
        {
            auto start = playLoaded(index, 1.0, 1.5);
            co_await start;
        }
        p.loop()->setLoopRange(3.0, 5.0, false);
        {
            // The controller's point alone does not prove that mpv has the loop, so both are
            // awaited. "no" is mpv's value for an unset point and also the fallback here, so a
            // property that cannot be read counts as not set yet.
            auto set =
                settled([this] { return p.loop()->abB() && engineText("ab-loop-b", "no") != "no"; }, 0.3);
            co_await set;
        }

        auto watching = watchLoop(engine_, p.transport()->position());
        const LoopWatch watch = co_await watching;
        char range[64];
        std::snprintf(range, sizeof range, "%s–%s", fixed(watch.smallest(), 2).c_str(),
                      fixed(watch.largest(), 2).c_str());
        // The bounds given to the watch are wider than the 3–5 s range, 0.6 s below A and 0.08 s
        // above B. loopDragOnOriginalTimelineTest uses the same margins around 12–14 s.
        log(std::string(watch.passes(2.4, 5.08) ? "✓" : "✗") + " 区间循环（" + (video ? "视频" : "音频") + "，" +
            currentTitle(p) + "）" + plain(3.0) + "–" + plain(5.0) + " 秒：7.5 秒内跳回起点 " +
            std::to_string(watch.jumps()) + " 次，采样到的位置范围 " + range + "；mpv ab-loop-a=" +
            engineText("ab-loop-a", "-") + " b=" + engineText("ab-loop-b", "-"));

        if (video) {
            p.window()->selectTab(MainTab::nowPlaying);
        }
        // For the picture the loop is spread over the item's own length: 100 s gives 30–62 s, wide
        // enough to see on the bar. An item of unknown length, or of 4 s or less, keeps the 3–5 s
        // range.
        if (const auto duration = p.transport()->duration(); duration && *duration > 4) {
            p.loop()->setLoopRange(0.3 * *duration, 0.62 * *duration, true);
            co_await sleep(1.0);
        }
        {
            auto shot = requestShot(video ? "l2-loop-video" : "l1-loop-audio");
            co_await shot;
        }
        if (video) {
            const std::optional<Url> file = p.window()->screenshot(true);
            if (!file) {
                log("✗ 视频截图失败");
            } else {
                {
                    // The picture written out by the engine.
                    auto written = settled(
                        [path = std::filesystem::path(file->path())] {
                            // The error_code form does not throw while the file is still absent.
                            // On failure file_size returns the largest possible number, so `error`
                            // has to be tested before the size, or a missing file would count as
                            // written.
                            std::error_code error;
                            const auto bytes = std::filesystem::file_size(path, error);
                            return !error && bytes > 1000;
                        },
                        0.5);
                    co_await written;
                }
                std::error_code error;
                const std::filesystem::path path = file->path();
                const auto bytes = std::filesystem::file_size(path, error);
                // A failed read is turned into 0 for the same reason: the error value of file_size
                // would pass the 1000-byte test and be logged as a huge file.
                const uintmax_t size = error ? 0 : bytes;
                log(std::string(size > 1000 ? "✓" : "✗") + " 视频截图写出文件：" + path.filename().string() + "（" +
                    std::to_string(size) + " 字节）");
            }
        }
        p.loop()->clearABLoop();
        {
            // The reverse of the earlier wait: both the controller's A and mpv's must be gone.
            // Here the "no" fallback makes an unreadable property count as cleared.
            auto cleared =
                settled([this] { return !p.loop()->abA() && engineText("ab-loop-a", "no") == "no"; }, 0.6);
            co_await cleared;
        }
        const auto& a = p.loop()->abA();
        log("  取消后：abA=" + (a ? plain(*a) : std::string("nil")) + " mpv ab-loop-a=" + engineText("ab-loop-a", "-"));
    }
    restorePause(pausedAtStart);
}

// Renders one loop of `input` to the WAV `output` and compares the sample jumps at the seams with
// those elsewhere in the render. The strings are taken by value because callers build them as
// temporaries and await the task in a later statement, when references to them would dangle.
Task<> SelfTest::seamVariant(std::string label, std::string input, std::string output, double a, double b,
                             bool aligned, std::string alignedNote) {
    // The render starts a little before A, jumps back from B three times, then runs on past B to
    // `end`; the section is therefore heard four times with three seams. `a` must not be smaller
    // than the lead, since mpv counts a negative start from the end of the file.
    const MPVEngine::OptionList options{{"start", fixed(a - SeamJumps::lead, seamDecimals)},
                                        {"ab-loop-a", fixed(a, seamDecimals)},
                                        {"ab-loop-b", fixed(b, seamDecimals)},
                                        {"ab-loop-count", "3"},
                                        {"end", fixed(b + SeamJumps::lead, seamDecimals)}};
    const double renderLimit = limit(20);
    // All captures are copies, and the time limit was worked out beforehand, so the work on the
    // pool does not touch this object.
    auto rendering = selftest::onPool([input, output, options, renderLimit] {
        return MPVEngine::renderOffline(input, output, options, renderLimit);
    });
    const bool rendered = co_await rendering;
    // The file is read only after a successful render, so an older file left at the same path
    // cannot be measured in its place.
    const std::optional<LoopSeam::Audio> audio = rendered ? readRender(output) : std::nullopt;
    // The points as the engine took them: what the render's seams follow.
    const double scale = std::pow(10.0, seamDecimals);
    // Rounded to the same six decimals as the option texts: 2.01312345 becomes 2.013123. Measuring
    // at the unrounded points could look for the seam slightly beside the place where mpv cut.
    const double shownA = std::round(a * scale) / scale;
    const double shownB = std::round(b * scale) / scale;
    const std::optional<SeamJumps> jumps = audio ? SeamJumps::measure(*audio, shownA, shownB) : std::nullopt;
    if (!jumps) {
        log("✗ " + label + "：离线录制失败");
        co_return;
    }
    // Only the aligned variant can fail on its sound. The hard cut passes once it is rendered and
    // measured, as its numbers are there for comparison.
    const bool passed = !aligned || jumps->seamInaudible();
    log(std::string(passed ? "✓" : "✗") + " " + label + "：" + std::to_string(jumps->frames) + " 帧，3 处接缝最大跳变 " +
        fixed(jumps->seam, 4) + "，其余位置最大自然跳变 " + fixed(jumps->natural, 4) + "（接缝/自然 = " +
        fixed(jumps->ratio(), 2) + "）" + alignedNote);
}

// For each case the seam is aligned first, then rendered twice from the same source, with the raw
// points and with the aligned ones, so the two log lines can be compared directly. The WAV files
// stay in the output folder.
Task<> SelfTest::loopSeamWaveTest() {
    log("== 区间循环接缝波形");
    const std::filesystem::path out = outDir();
    const std::filesystem::path tonePath = out / "sine441.wav";
    {
        const std::vector<float> samples = tone441();
        writeWAV(samples, 48000, tonePath);
    }

    struct Case {
        std::string label;
        std::string path;
        double a;
        double b;
        std::string tag;
    };
    // The points are chosen to miss the tone's phase: 2.5 - 2.0131 = 0.4869 s holds 0.4869 * 441 =
    // 214.72 periods, so the hard cut jumps about 0.72 of a period. The song is added only when
    // its exact title is in the queue; the tone needs no queue item.
    std::vector<Case> cases{{"正弦", tonePath.string(), 2.0131, 2.5, "sine"}};
    if (const int song = audioTitled(p, "雾中灯"); song >= 0) {
        cases.push_back({"歌曲·雾中灯", p.queue().items()[static_cast<size_t>(song)].url.path(), 12.345, 15.678,
                         "song"});
    }

    for (const Case& c : cases) {
        const auto began = std::chrono::steady_clock::now();
        const std::string path = c.path;
        const double a = c.a;
        const double b = c.b;
        auto aligning = selftest::onPool([path, a, b] { return LoopControl::alignSeam(path, a, b, nullptr); });
        const std::optional<LoopSeamResult> seam = co_await aligning;
        // The time runs from before the work was handed to the pool, so it includes any wait for a
        // free worker as well as the alignment itself.
        const double alignMs = secondsSince(began) * 1000;

        const std::string hardOut = (out / ("seam-" + c.tag + "-hard.wav")).string();
        {
            auto hard = seamVariant(c.label + " 硬切", c.path, hardOut, c.a, c.b, false, "");
            co_await hard;
        }
        // Without an alignment the original points go into the second render with shifts of 0, and
        // it is still judged as aligned. A failed alignment therefore does not skip the check.
        const double alignedA = seam ? seam->a : c.a;
        const double alignedB = seam ? seam->b : c.b;
        const std::string note = "；对齐 A " + signedFixed(seam ? seam->shiftA : 0, 2) + "ms B " +
                                 signedFixed(seam ? seam->shiftB : 0, 2) + "ms，耗时 " + fixed(alignMs, 0) + "ms";
        const std::string alignedOut = (out / ("seam-" + c.tag + "-aligned.wav")).string();
        {
            auto alignedRender = seamVariant(c.label + " 对齐", c.path, alignedOut, alignedA, alignedB, true, note);
            co_await alignedRender;
        }
    }
}

// Sets a loop, opens its card, changes A from a time text and B by a step, and compares both with
// the expected seconds. The calls go straight to the loop's controller; no key presses are sent to
// the card.
Task<> SelfTest::loopEditorTest() {
    log("== 区间时间输入");
    const int index = firstAudioIndex("雾中灯", true);
    if (index < 0) {
        co_return;
    }
    const std::optional<bool> pausedAtStart = enginePaused();
    p.window()->selectTab(MainTab::nowPlaying);
    {
        auto start = playLoaded(index, 10.0, 1.2);
        co_await start;
    }
    p.loop()->setLoopRange(12.345, 21.5, false);
    if (!loopCardOpen(p)) {
        p.loop()->toggleLoopEditor();
    }
    {
        auto open = settled(
            [this] { return loopCardOpen(p) && layerAtRest(mainWindow(), QStringLiteral("loopCardSlot")); },
            0.8);
        co_await open;
    }
    // The text parses to 13.25 s and replaces A. The step goes to the end point, as `false`
    // selects B: 21.5 + 0.1 = 21.6.
    p.loop()->setLoopStart(TimeFormat::parse("00:13.250"));
    p.loop()->nudgeLoop(false, 0.1);
    {
        auto landed = settled(
            [this] {
                const auto& a = p.loop()->abA();
                const auto& b = p.loop()->abB();
                // Compared with a 2 ms tolerance, since 21.5 + 0.1 need not equal 21.6 exactly in
                // binary. Both points are tested for presence before they are read.
                return a && std::abs(*a - 13.25) < 0.002 && b && std::abs(*b - 21.6) < 0.002;
            },
            0.6);
        co_await landed;
    }

    const auto& a = p.loop()->abA();
    const auto& b = p.loop()->abB();
    // The wait above may also end by running out of time and its outcome is not read, so the
    // condition is evaluated again for the verdict.
    const bool landed = a && std::abs(*a - 13.25) < 0.002 && b && std::abs(*b - 21.6) < 0.002;
    log(std::string(landed ? "✓" : "✗") + " 输入起点 00:13.250、终点 +0.1 秒 → A=" + TimeFormat::precise(a) +
        " B=" + TimeFormat::precise(b) + "；mpv ab-loop-a=" + engineText("ab-loop-a", "-") + " b=" +
        engineText("ab-loop-b", "-"));
    {
        auto shot = requestShot("l3-loop-editor");
        co_await shot;
    }
    p.loop()->toggleLoopEditor();
    p.loop()->clearABLoop();
    {
        auto closed = settled([this] { return !loopCardOpen(p) && !p.loop()->abA(); }, 0.6);
        co_await closed;
    }
    restorePause(pausedAtStart);
}

// Follows the loop card through closed, open and closed again and checks that the loop itself does
// not depend on it. A second part toggles the card over a playing video and counts black frames.
Task<> SelfTest::loopPanelTests() {
    log("== 循环区收起 / 展开");
    {
        auto plainWindow = closeOverlays(false);
        co_await plainWindow;
    }
    const int audio = firstAudioIndex("雾中灯", true);
    if (audio < 0) {
        co_return;
    }
    const std::optional<bool> pausedAtStart = enginePaused();
    p.window()->selectTab(MainTab::nowPlaying);
    {
        auto start = playLoaded(audio, 10.0, 1.5);
        co_await start;
    }
    // The overlays were closed at the start, so the card should be closed here. The pair of
    // toggles in the burst below starts from this state and returns to it.
    log(std::string(loopCardOpen(p) ? "✗" : "✓") + " 默认：循环区" + (loopCardOpen(p) ? "展开" : "收起") +
        "，进度条上不显示区间、不能画区间");

    p.loop()->setLoopRange(12, 18, false);
    co_await sleep(1.0);
    {
        const bool looping = p.loop()->abA().has_value();
        const bool closed = !loopCardOpen(p);
        log(std::string(looping && closed ? "✓" : "✗") + " 用菜单设区间 12–18 秒：循环生效 " + yesNo(looping) +
            "，循环区仍收起 " + yesNo(closed) + "（播放栏上没有入口，只在进度条上淡淡标出区间）；mpv ab-loop-a=" +
            engineText("ab-loop-a", "-"));
    }
    {
        auto shot = requestShot("l4-loop-collapsed");
        co_await shot;
    }
    // The 2.4 s recording covers the whole sequence: 0.3 s at rest, 1 s after opening and 1 s
    // after closing, 2.3 s together.
    startBurst("r4-loop-toggle-burst", 2.4);
    co_await sleep(0.3);
    p.loop()->toggleLoopEditor();
    co_await sleep(1.0);
    p.loop()->toggleLoopEditor();
    co_await sleep(1.0);
    {
        auto burst = waitBurst("r4-loop-toggle-burst");
        co_await burst;
    }

    // The entry is found by the texts of the submenu and the item, so a renamed menu label has to
    // be changed here too. Opening and closing have different labels, and the menu is fetched
    // again for each.
    fireMenu(MenuCatalog::playBar(p), {"区间循环（A-B）"}, "展开循环区");
    {
        auto open = settled(
            [this] { return loopCardOpen(p) && layerAtRest(mainWindow(), QStringLiteral("loopCardSlot")); },
            1.0);
        co_await open;
    }
    log(std::string(loopCardOpen(p) ? "✓" : "✗") +
        " 右键菜单「展开循环区」：循环区展开，进度条显示区间和两端手柄，可直接拖选（不必按 Alt）");
    {
        auto shot = requestShot("l5-loop-expanded");
        co_await shot;
    }
    fireMenu(MenuCatalog::playBar(p), {"区间循环（A-B）"}, "收起循环区");
    {
        // Closed, and the card faded out.
        auto closed = settled(
            [this] {
                // The slot is looked up anew at every check, so no pointer is kept to an item that
                // may be destroyed meanwhile. A missing window or slot counts as faded out, just
                // like an invisible one.
                QQuickWindow* window = mainWindow();
                QQuickItem* slot =
                    window ? selftest::itemNamed(window->contentItem(), QStringLiteral("loopCardSlot"))
                           : nullptr;
                return !loopCardOpen(p) && (!slot || !slot->isVisible());
            },
            1.0);
        co_await closed;
    }
    {
        // Closing the card must hide the controls without clearing the range, so A is checked
        // along with the card.
        const bool kept = p.loop()->abA().has_value();
        log(std::string(!loopCardOpen(p) && kept ? "✓" : "✗") + " 右键菜单「收起循环区」：循环区收起，循环继续生效 " +
            yesNo(kept) + "，进度条上只剩淡色区间");
    }
    {
        auto shot = requestShot("l6-loop-collapsed-again");
        co_await shot;
    }
    p.loop()->clearABLoop();
    {
        auto cleared = settled([this] { return !p.loop()->abA(); }, 0.4);
        co_await cleared;
    }

    const int video = firstVideoIndex();
    if (video < 0) {
        // Playback was already started for the audio part, so this early exit has to restore the
        // pause state as well.
        restorePause(pausedAtStart);
        co_return;
    }
    p.transport()->play(video, 2.0);
    {
        auto ready = poll(0.1, 40, [this] { return p.transport()->isPlaying() && p.transport()->position() > 2.3; });
        co_await ready;
    }
    co_await sleep(1.0);
    log("  视频状态：播放 " + yesNo(p.transport()->isPlaying()) + "，位置 " + fixed(p.transport()->position(), 2) +
        "，当前 " + currentTitle(p));

    // The cast gives null when the surface is of another type. No probe is set then, no frames are
    // counted, and the verdict below fails instead of passing on no evidence.
    auto* surface = qobject_cast<VideoSurfaceView*>(p.videoSurface());
    auto stats = std::make_shared<FrameStats>();
    if (surface) {
        surface->glLayer().setFrameProbe(
                [stats](int width, int height, int black, int samples) { stats->probe(width, height, black, samples); });
    }
    // The result is dropped on purpose: what was counted before the toggling should not enter the
    // verdict. The second take() reads the frames of the three cycles, about 4.2 s.
    stats->take();
    p.loop()->setLoopRange(3, 9, false);
    for (int cycle = 0; cycle < 3; ++cycle) {
        p.loop()->toggleLoopEditor();
        co_await sleep(0.7);
        p.loop()->toggleLoopEditor();
        co_await sleep(0.7);
    }
    const FrameStats::Counts counts = stats->take();
    // The probe is removed once the counts are taken, so later frames are no longer reported to
    // it.
    if (surface) {
        surface->glLayer().setFrameProbe({});
    }
    // Zero frames is a failure, because nothing was observed. One fully black frame is enough to
    // fail; partly black frames are logged but do not decide the result.
    log(std::string(counts.frames == 0 || counts.blackFrames > 0 ? "✗" : "✓") + " 视频上展开/收起循环区 3 次：渲染 " +
        std::to_string(counts.frames) + " 帧，整帧黑 " + std::to_string(counts.blackFrames) + " 帧，局部黑点帧 " +
        std::to_string(counts.partial) + "，单帧最多黑点 " + std::to_string(counts.maxBlack) + "/25");
    p.loop()->clearABLoop();
    restorePause(pausedAtStart);
}

// Takes a record of file, length, queue size and mpv options, applies a 12–14 s loop as a drag
// would, and takes the record again. Equal records show that the loop runs on the song itself and
// not on a cut-out piece of it.
Task<> SelfTest::loopDragOnOriginalTimelineTest() {
    log("== 循环点拖选（原曲时间轴，不换新媒体）");
    if (p.window()->windowFullScreen()) {
        p.window()->toggleFullScreen();
        {
            // Waits for the player's flag and the real window to agree, as the window may leave
            // full screen later than the flag changes.
            auto left = settled(
                [this] { return !p.window()->windowFullScreen() && mainWindow() && !mainFullScreen(); }, 2.0);
            co_await left;
        }
        p.window()->syncWindowFullScreen();
    }
    const int index = firstAudioIndex("雾中灯", true);
    if (index < 0) {
        log("✗ 没有音频素材");
        co_return;
    }
    const std::optional<bool> pausedAtStart = enginePaused();
    p.window()->selectTab(MainTab::nowPlaying);
    {
        auto start = playLoaded(index, 12.0, 1.2);
        co_await start;
    }
    p.window()->pokeChrome();

    struct Record {
        double duration = 0;
        std::optional<Url> url;
        std::optional<std::string> path;
        size_t count = 0;
        std::optional<std::string> enginePath;
        std::string start;
        std::string end;
    };
    auto record = [this] {
        Record r;
        r.duration = p.transport()->duration().value_or(0.0);
        if (const MediaItem* item = p.current()) {
            r.url = item->url;
            r.path = item->url.path();
        }
        r.count = p.queue().items().size();
        r.enginePath = engine_ ? engine_->getString("path") : std::nullopt;
        r.start = engineText("start", "");
        r.end = engineText("end", "");
        return r;
    };
    const Record before = record();

    if (!loopCardOpen(p)) {
        p.loop()->toggleLoopEditor();
        auto open = settled(
            [this] { return loopCardOpen(p) && layerAtRest(mainWindow(), QStringLiteral("loopCardSlot")); },
            0.8);
        co_await open;
    }
    // No mouse is moved: the hit and commit functions are called directly with the values of a
    // press at 12 s and a release at 14 s. With the card open, no Alt and no loop points yet, the
    // press should start a selection at 12.
    const LoopScrubHit hit = LoopScrub::hit(true, false, 12, std::nullopt, std::nullopt, before.duration, 1.0);
    log("  模式指针/命中：展开后不按 Alt 拖 12s → " + describe(hit));
    const std::optional<LoopScrub::Loop> range = LoopScrub::commit(12, 14, before.duration, 0.2);
    if (!range) {
        log("✗ 12–14 秒未能提交区间");
        restorePause(pausedAtStart);
        co_return;
    }
    p.loop()->setLoopRange(range->first, range->second, true);
    co_await sleep(0.4);
    p.transport()->seekTo(range->first);
    co_await sleep(0.4);

    const Record after = record();
    const bool sameFile = after.url == before.url && after.path == before.path && after.count == before.count;
    const bool samePath = after.enginePath == before.enginePath;
    // Had a 2 s excerpt replaced the song, the length would fall to about 2 s, far outside the 0.2
    // s allowed for small differences in the reported length.
    const bool durationKept = std::abs(after.duration - before.duration) < 0.2;
    // An unknown length was recorded as 0, so the divisor gets a small lower limit to avoid
    // dividing by zero.
    const double span = std::max(before.duration, 0.001);
    // 13 s lies inside the loop and must keep its place on the full song: at 200 s in length that
    // is 0.065. 15 s lies past B and must be held at B, 14/200 = 0.070.
    const double f13 = LoopScrub::progressFraction(13, before.duration, range);
    const double f15 = LoopScrub::progressFraction(15, before.duration, range);
    const double off13 = std::abs(f13 - 13 / span);
    const double off15 = std::abs(f15 - 14 / span);
    const std::string engineA = engineText("ab-loop-a", "-");
    const std::string engineB = engineText("ab-loop-b", "-");
    const bool startEndKept = after.start == before.start && after.end == before.end;
    const double from = (engine_ ? engine_->getDouble("time-pos") : std::nullopt).value_or(p.transport()->position());

    // A paused song would not jump back even once, so playback is started before the 7.5 s watch.
    if (!p.transport()->isPlaying()) {
        p.transport()->play();
        auto playing = settled(
            [this] { return p.transport()->isPlaying() && enginePaused() == std::optional<bool>(false); },
            0.2);
        co_await playing;
    }
    auto watching = watchLoop(engine_, from);
    const LoopWatch watch = co_await watching;

    const bool passed = hit == LoopScrubHit::select(12.0) && sameFile && samePath && durationKept && off13 < 1e-9 &&
                        off15 < 1e-6 && startEndKept && p.loop()->abA() && p.loop()->abB() &&
                        watch.passes(11.4, 14.08);
    log(std::string(passed ? "✓" : "✗") + " 拖选循环在原曲上：命中=" + describe(hit) + "，同一文件 " + yesNo(sameFile) +
        " 同一 path " + yesNo(samePath) + "，总长 " + fixed(before.duration, 3) + "→" + fixed(after.duration, 3) +
        "（未改成区间长），进度 13s 为 " + fixed(f13, 3) + "（原轴 13/总长），越 B 的 15s 夹在原轴 " + fixed(f15, 3) +
        "（不是新时间轴）；mpv ab-loop-a=" + engineA + " b=" + engineB + " start=" +
        (after.start.empty() ? "空" : after.start) + " end=" + (after.end.empty() ? "空" : after.end) +
        "；7.5 秒跳回 " + std::to_string(watch.jumps()) + " 次，位置 " + fixed(watch.smallest(), 2) + "–" +
        fixed(watch.largest(), 2) + "；队列仍 " + std::to_string(p.queue().items().size()) + " 项");
    {
        auto shot = requestShot("ld1-loop-drag-on-timeline");
        co_await shot;
    }
    p.loop()->clearABLoop();
    if (loopCardOpen(p)) {
        p.loop()->toggleLoopEditor();
    }
    {
        auto closed = settled([this] { return !loopCardOpen(p) && !p.loop()->abA(); }, 0.5);
        co_await closed;
    }
    log(std::string(p.loop()->abA() ? "✗" : "✓") + " 取消/清除后循环已去掉，仍在原曲 " + currentTitle(p));
    restorePause(pausedAtStart);
}

} // namespace quarl
