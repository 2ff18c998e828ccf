// SelfTest: the parameter card checks: one card at a time, the speed/pitch toggle replacing an open
// card, Escape and a click outside closing it, smooth refresh while cards open and switch (over the
// audio interface and over a playing video, with no black video frame), the cards' screenshots and
// the process's memory before and after.
#include "SelfTest/SelfTest.h"

#include "Engine/PlaybackEngine.h"
#include "Engine/Video/MPVGLLayer.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/PlayerController.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/CheckText.h"
#include "SelfTest/Checks/FrameClockStamps.h"
#include "SelfTest/Checks/FramePacing.h"
#include "SelfTest/FrameStats.h"
#include "System/Prefs/Prefs.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace quarl {

using selftest::Task;

namespace {

struct CardShot {
    ParamCard card;
    const char* shot;
};

constexpr CardShot cardShots[]{
    {ParamCard::loop, "k1-card-loop"},
    {ParamCard::speedPitch, "k2-card-speedpitch"},
    {ParamCard::subtitle, "k3-card-subtitle"},
    {ParamCard::autoEq, "k4-card-autoeq"},
};

struct ThemeShot {
    AppTheme theme;
    const char* shot;
};

const ThemeShot themeShots[]{
    {AppTheme::white, "k6-card-theme-white"},
    {AppTheme::black, "k7-card-theme-black"},
    {AppTheme::varel, "k8-card-theme-varel"},
};

// A step of a card sequence: a card to open, or none to close the open one.
using CardStep = std::optional<ParamCard>;

// The resident memory of this process in MB (VmRSS; this system's counterpart of the physical
// footprint), −1 when it cannot be read.
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream fields(line.substr(6));
            double kB = -1;
            if (fields >> kB) {
                return kB / 1024.0;
            }
        }
    }
    return -1;
}

// The class name of an item as its type reads ("ParameterCardStack_QMLTYPE_3" → "ParameterCardStack").
std::string itemClass(const QObject* object) {
    std::string name = object->metaObject()->className();
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
        name = name.substr(colon + 2);
    }
    for (const char* tail : {"_QMLTYPE_", "_QML_"}) {
        if (const size_t at = name.find(tail); at != std::string::npos) {
            name = name.substr(0, at);
        }
    }
    return name;
}

// The topmost visible item under `scenePoint` at or below `item`, the deepest one that holds it.
QQuickItem* itemAt(QQuickItem* item, QPointF scenePoint) {
    if (!item || !item->isVisible() || item->opacity() <= 0) {
        return nullptr;
    }
    const QList<QQuickItem*> children = item->childItems();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (QQuickItem* found = itemAt(*child, scenePoint)) {
            return found;
        }
    }
    const QPointF local = item->mapFromScene(scenePoint);
    return item->contains(local) ? item : nullptr;
}

} // namespace

Task<> SelfTest::cardTests() {
    log("== 参数卡片（一次只开一张，磨砂背景，Esc / 点外面收起）");
    {
        auto plain = closeOverlays(false);
        co_await plain;
    }
    const double startMB = residentMB();
    const CoverStore& covers = p.covers()->store();
    char line[200];
    std::snprintf(line, sizeof line, "  内存 卡片测试开始 %.0f MB（封面缓存 %d 张 %.0f MB）", startMB,
                  static_cast<int>(covers.count()), static_cast<double>(covers.bytes()) / 1048576.0);
    log(line);
    {
        auto steps = cardSteps();
        co_await steps;
    }
    std::snprintf(line, sizeof line, "  内存 卡片测试结束 %.0f MB（开始 %.0f MB；封面缓存 %d 张 %.0f MB）", residentMB(),
                  startMB, static_cast<int>(covers.count()), static_cast<double>(covers.bytes()) / 1048576.0);
    log(line);
}

void SelfTest::openCard(std::optional<ParamCard> card) {
    if (card) {
        p.cards()->setActiveCard(card);
    } else {
        closeCardIfOpen();
    }
}

void SelfTest::closeCardIfOpen() {
    if (p.cards()->activeCard()) {
        p.cards()->closeCard();
    }
}

Task<> SelfTest::cardSequence(std::vector<std::optional<ParamCard>> steps, double hold) {
    for (const std::optional<ParamCard>& step : steps) {
        openCard(step);
        co_await sleep(hold);
    }
}

Task<SelfTest::FrameFigures> SelfTest::measureCards(std::vector<std::optional<ParamCard>> steps, double hold) {
    // The figures come from the display's own intervals over the sequence (the frame clock's steps
    // are clamped); the clock's measurement around it writes its diagnostic lines.
    auto intervals = std::make_shared<std::vector<double>>();
    auto body = [this, steps, hold, intervals]() -> Task<> {
        FrameClockStamps stamps;
        auto run = cardSequence(steps, hold);
        co_await run;
        *intervals = stamps.finish();
    };
    auto measured = measureFrames(body);
    co_await measured;
    co_return figures(*intervals);
}

Task<> SelfTest::cardSteps() {
    const AppTheme themeAtStart = p.theme()->theme();
    p.window()->selectTab(MainTab::nowPlaying);
    const int audio = firstAudioIndex("雾中灯", true);
    if (audio < 0) {
        co_return;
    }
    p.transport()->play(audio, 10.0);
    co_await sleep(1.5);

    p.loop()->setLoopRange(12.0, 18.0, true);
    p.window()->selectTab(MainTab::equalizer);
    co_await sleep(1.4);
    {
        auto shot = requestShot("k0-eq-entry-equalizer-tab");
        co_await shot;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(1.0);
    {
        auto shot = requestShot("k0b-eq-entry-hidden-nowplaying");
        co_await shot;
    }

    // One card at a time.
    for (const CardShot& row : cardShots) {
        p.cards()->setActiveCard(row.card);
        co_await sleep(0.9);
        int open = 0;
        for (const ParamCard card : allParamCards) {
            open += p.cards()->activeCard() == card ? 1 : 0;
        }
        const bool one = p.cards()->visibleCard() == row.card && open == 1;
        log(std::string(one ? "✓" : "✗") + " 打开「" + std::string(title(row.card)) + "」卡片：同时打开的卡片 " +
            std::to_string(open) + " 张，背景磨砂压暗");
        {
            auto shot = requestShot(row.shot);
            co_await shot;
        }
    }
    p.audio()->toggleSpeedPitchPanel();
    co_await sleep(0.8);
    log(std::string(p.cards()->activeCard() == ParamCard::speedPitch ? "✓" : "✗") +
        " 在耳机校正卡片开着时按 Ctrl+Alt+K：换成变速变调卡片（旧卡片收起）");

    // Refresh on the audio interface. The window is kept above the others for the measurements
    // (the window system's "stay on top"), since a covered window is refreshed less.
    QQuickWindow* window = mainWindow();
    const double screenHz = window && window->screen() ? window->screen()->refreshRate() : 0;
    const bool wasAbove = window && window->flags().testFlag(Qt::WindowStaysOnTopHint);
    if (window) {
        window->setFlag(Qt::WindowStaysOnTopHint, true);
        window->raise();
        window->requestActivate();
    }
    co_await sleep(0.6);
    // Exposed: the window system shows some of it (this system's occlusion state).
    window = mainWindow();
    const bool exposed = window && window->isExposed();
    // The frame clock ticks at the screen's rate on any renderer (a software one included): the
    // pacing lines are judged whenever the window is seen; only a covered window goes unjudged.
    const MPVGLLayer* glLayer = videoLayer();
    const bool softwareGL = glLayer && glLayer->softwareRenderer();
    const bool visible = exposed;
    char line[320];
    // A card sequence measured with its reference interleaved: before each step, once the step
    // before has settled (long enough that what a card change costs afterwards is not taken for
    // this machine's load), the window is redrawn on every frame for half a second when a card is
    // open (the heavier state, frosted backdrop up: the rate this renderer reaches there under the
    // load of that moment), then the step is made and its `hold` measured. Reference and motion
    // share every swing of the load. Both are figured from the display's own tick intervals, not
    // the frame clock's clamped steps.
    const auto interleaved = [this](std::vector<CardStep> steps, double hold,
                                    std::string state) -> Task<std::pair<FrameFigures, RedrawReference>> {
        constexpr double settle = 1.5;
        constexpr double slice = 0.5;
        std::vector<double> motion;
        std::vector<double> still;
        std::vector<size_t> stepEnds; // where each step's intervals end in `motion`
        int slices = 0;
        for (const CardStep& step : steps) {
            co_await sleep(settle);
            if (p.cards()->activeCard()) {
                ++slices;
                FrameClockStamps stamps;
                const QMetaObject::Connection again = redrawEveryFrame(mainWindow());
                co_await sleep(slice);
                QObject::disconnect(again);
                const std::vector<double> gaps = stamps.finish();
                still.insert(still.end(), gaps.begin(), gaps.end());
            }
            {
                FrameClockStamps stamps;
                openCard(step);
                co_await sleep(hold);
                const std::vector<double> gaps = stamps.finish();
                motion.insert(motion.end(), gaps.begin(), gaps.end());
                stepEnds.push_back(motion.size());
            }
        }
        // A slow interval is one longer than 1.8 × the median of its own step: the steps' states
        // differ in cost (a card over a playing video draws far slower than none), and one median
        // over them all would take a heavier step's every frame for a hiccup.
        FrameFigures m = figures(motion);
        m.slow = 0;
        std::string perStep;
        for (size_t k = 0, begin = 0; k < stepEnds.size(); begin = stepEnds[k], ++k) {
            const int slowHere = figures(std::span<const double>(motion).subspan(begin, stepEnds[k] - begin)).slow;
            m.slow += slowHere;
            perStep += (perStep.empty() ? "" : " ") + std::string(steps[k] ? title(*steps[k]) : "收起") + " " +
                       std::to_string(slowHere) + "/" + std::to_string(stepEnds[k] - begin);
        }
        log("    诊断 每步慢帧 [" + perStep + "]");
        const FrameFigures r = figures(still);
        log("  参照（" + state + "，与每步交替，整窗每帧重画 " + std::to_string(slices) + " × 0.5 秒）：" +
            selftest::printfText("%.0f", r.fps) + " fps，慢帧 " + std::to_string(r.slow) + "/" + std::to_string(r.n));
        co_return std::pair{m, RedrawReference{r.fps, r.slow, r.n}};
    };
    // A pacing line whose first measurement fails is measured once more from the same state and
    // judged by that one: a hitch of the player's own comes back at every measurement, a swing of
    // this machine's load (the suite runs beside other tests) rarely twice. The first figures stay
    // in the log.
    const auto paced = [this, &interleaved, visible, screenHz](std::vector<CardStep> steps, double hold,
                                                               std::string state, CardStep from)
        -> Task<std::pair<FrameFigures, RedrawReference>> {
        auto first = interleaved(steps, hold, state);
        const std::pair<FrameFigures, RedrawReference> once = co_await first;
        const FrameFigures& f = once.first;
        if (pacingMark(visible, f.fps, screenHz, f.slow, f.n, once.second).rfind("✗", 0) != 0) {
            co_return once;
        }
        log(selftest::printfText("  第一次：%.0f fps，p95 %.1f ms，最长 %.1f ms，慢帧 %d/%d（✗），同样的步骤再测一次", f.fps,
                                 f.p95, f.maxDt, f.slow, f.n));
        openCard(from);
        co_await sleep(1.2);
        auto second = interleaved(std::move(steps), hold, std::move(state));
        co_return co_await second;
    };
    {
        auto still = [] () -> Task<> { co_await sleep(1.5); };
        auto measured = measureFrames(still);
        const FrameFigures f = co_await measured;
        std::snprintf(line, sizeof line, "  帧时钟基线（静止 1.5 秒）：%.0f fps，p95 %.1f ms，慢帧 %d/%d；屏幕最高 %.0f Hz；窗口",
                      f.fps, f.p95, f.slow, f.n, screenHz);
        log(std::string(line) + (exposed ? "可见" : "被挡住（系统会降低被挡窗口的刷新）") +
            (softwareGL ? "；软件渲染" : ""));
    }
    if (Prefs::standard().switchOn("cardProfile")) {
        auto profile = cardProfile();
        co_await profile;
    }
    startBurst("k5-card-switch-burst", 3.6);
    co_await sleep(0.2);
    {
        auto burst = cardSequence({ParamCard::loop, ParamCard::subtitle, ParamCard::autoEq, ParamCard::speedPitch,
                                   ParamCard::loop},
                                  0.6);
        co_await burst;
    }
    {
        auto wait = waitBurst("k5-card-switch-burst");
        co_await wait;
    }
    co_await sleep(1.2);
    {
        auto measured = paced({ParamCard::subtitle, ParamCard::autoEq, ParamCard::speedPitch, ParamCard::loop,
                               ParamCard::subtitle},
                              0.6, "卡片开着", ParamCard::loop);
        const auto [f, ref] = co_await measured;
        std::snprintf(line, sizeof line,
                      " 卡片来回切换 5 次（音频界面）：显示刷新 %.0f fps，帧间隔 p95 %.1f ms、最长 %.1f ms，超过 1.8 倍正常间隔的 %d/%d 帧",
                      f.fps, f.p95, f.maxDt, f.slow, f.n);
        log(pacingMark(visible, f.fps, screenHz, f.slow, f.n, ref) + line);
    }

    // Closing the card: Escape, then a click outside it.
    logWindows("卡片 Esc 前");
    if (mainWindow()) {
        postKey(Qt::Key_Escape);
    }
    co_await sleep(0.8);
    logWindows("卡片 Esc 后");
    log(std::string(p.cards()->activeCard() ? "✗" : "✓") + " 按 Esc：卡片收起");

    p.cards()->setActiveCard(ParamCard::subtitle);
    co_await sleep(0.9);
    std::string under = "无";
    if (QQuickWindow* w = mainWindow(); w && w->contentItem()) {
        if (QQuickItem* item = itemAt(w->contentItem(), QPointF(w->contentItem()->width() / 2, 160))) {
            under = itemClass(item);
        }
    }
    postClick(160);
    co_await sleep(0.9);
    if (!p.cards()->activeCard()) {
        log("✓ 点卡片外面：卡片收起（点了 1 下；点击处的视图 " + under + "）");
    } else {
        postClick(260, 140);
        co_await sleep(0.9);
        log(std::string(p.cards()->activeCard() ? "✗" : "✓") + " 点卡片外面：卡片收起（点了 2 下；点击处的视图 " + under +
            "）");
    }
    {
        // From a closed card; the reference is taken before each step that starts with the backdrop up.
        closeCardIfOpen();
        co_await sleep(0.9);
        auto measured = paced({ParamCard::speedPitch, std::nullopt, ParamCard::speedPitch, std::nullopt,
                               ParamCard::speedPitch, std::nullopt},
                              0.55, "磨砂背景在", std::nullopt);
        const auto [f, ref] = co_await measured;
        std::snprintf(line, sizeof line, " 磨砂背景出现 / 消失 3 次：%.0f fps，p95 %.1f ms，最长 %.1f ms，慢帧 %d/%d", f.fps,
                      f.p95, f.maxDt, f.slow, f.n);
        log(pacingMark(visible, f.fps, screenHz, f.slow, f.n, ref) + line);
    }

    // The speed/pitch card over three themes.
    for (const ThemeShot& row : themeShots) {
        if (p.theme()->theme() != row.theme) {
            p.theme()->setTheme(row.theme);
        }
        co_await sleep(1.4);
        p.cards()->setActiveCard(ParamCard::speedPitch);
        co_await sleep(0.9);
        {
            auto shot = requestShot(row.shot);
            co_await shot;
        }
        closeCardIfOpen();
        co_await sleep(0.5);
    }
    p.theme()->setTheme(themeAtStart);
    co_await sleep(0.8);

    // Cards over a playing video: no black frame of the video layer while they open and switch.
    if (const int video = firstVideoIndex(); video >= 0) {
        p.transport()->play(video, 2.0);
        {
            auto running = poll(0.1, 40, [this] { return p.transport()->isPlaying() && p.transport()->position() > 2.3; });
            co_await running;
        }
        co_await sleep(1.0);
        auto stats = std::make_shared<FrameStats>();
        MPVGLLayer* layer = videoLayer();
        if (layer) {
            layer->setFrameProbe([stats](int width, int height, int black, int samples) {
                stats->probe(width, height, black, samples);
            });
        }
        stats->take();
        startBurst("k9-card-video-burst", 3.4);
        co_await sleep(0.2);
        {
            auto burst = cardSequence({ParamCard::speedPitch, ParamCard::subtitle, ParamCard::loop, std::nullopt,
                                       ParamCard::speedPitch},
                                      0.6);
            co_await burst;
        }
        {
            auto wait = waitBurst("k9-card-video-burst");
            co_await wait;
        }
        co_await sleep(1.2);
        auto measured = paced({ParamCard::subtitle, ParamCard::loop, ParamCard::speedPitch, std::nullopt,
                               ParamCard::speedPitch},
                              0.6, "视频在放、卡片开着", ParamCard::speedPitch);
        const auto [f, ref] = co_await measured;
        const FrameStats::Counts counts = stats->take();
        if (layer) {
            layer->setFrameProbe({});
        }
        double sourceFps = 0;
        double drops = 0;
        if (engine_ && engine_->hasHandle()) {
            sourceFps = engine_->getDouble("container-fps").value_or(engine_->getDouble("estimated-vf-fps").value_or(0));
            drops = engine_->getDouble("frame-drop-count").value_or(0);
        }
        const bool clean = counts.frames >= 1 && counts.blackFrames == 0;
        log(std::string(clean ? "✓" : "✗") + " 视频上开关 / 切换卡片：视频渲染 " + std::to_string(counts.frames) + " 帧（片源 " +
            selftest::printfText("%.0f", sourceFps) + " fps，连拍 + 测量共约 17 秒），整帧黑 " + std::to_string(counts.blackFrames) +
            " 帧，局部黑点帧 " + std::to_string(counts.partial) + "，单帧最多黑点 " + std::to_string(counts.maxBlack) +
            "/25；mpv 累计丢帧 " + std::to_string(static_cast<long long>(drops)));
        std::snprintf(line, sizeof line, " 视频上卡片过渡的界面帧间隔：%.0f fps，p95 %.1f ms，最长 %.1f ms，慢帧 %d/%d", f.fps,
                      f.p95, f.maxDt, f.slow, f.n);
        log(pacingMark(visible, f.fps, screenHz, f.slow, f.n, ref) + line);
        {
            auto shot = requestShot("k10-card-on-video");
            co_await shot;
        }
        closeCardIfOpen();
        co_await sleep(0.5);
    }

    p.loop()->clearABLoop();
    pauseEngine();
    if (QQuickWindow* w = mainWindow(); w && !wasAbove) {
        w->setFlag(Qt::WindowStaysOnTopHint, false);
    }
}

Task<> SelfTest::cardProfile() {
    auto still = [this](const char* label) -> Task<> {
        auto body = []() -> Task<> { co_await sleep(1.5); };
        auto measured = measureFrames(body);
        const FrameFigures f = co_await measured;
        char text[200];
        std::snprintf(text, sizeof text, "%.0f fps，慢帧 %d/%d", f.fps, f.slow, f.n);
        log(std::string(label) + text);
    };
    p.cards()->setActiveCard(ParamCard::speedPitch);
    co_await sleep(1.0);
    {
        auto measured = still("  卡片开着静止 1.5 秒：");
        co_await measured;
    }
    writeOutput("sample.req", "x");
    co_await sleep(5.0);
    closeCardIfOpen();
    co_await sleep(1.0);
    {
        auto measured = still("  卡片关上静止 1.5 秒：");
        co_await measured;
    }
    writeOutput("sample2.req", "x");
    co_await sleep(0.3);
    std::vector<std::optional<ParamCard>> sweep;
    for (int i = 0; i < 14; ++i) {
        sweep.emplace_back(allParamCards[static_cast<size_t>(i) % allParamCards.size()]);
    }
    {
        auto run = cardSequence(sweep, 0.35);
        co_await run;
    }
    closeCardIfOpen();
    co_await sleep(1.5);
    writeOutput("sample3.req", "x");
    co_await sleep(0.3);
    {
        auto run = cardSequence({ParamCard::speedPitch, std::nullopt, ParamCard::speedPitch, std::nullopt,
                                 ParamCard::speedPitch, std::nullopt, ParamCard::speedPitch, std::nullopt,
                                 ParamCard::speedPitch, std::nullopt},
                                0.55);
        co_await run;
    }
    co_await sleep(1.0);
}

} // namespace quarl
