// SelfTest: the chorus checks on a synthetic track whose three choruses are known: the offline
// section analysis must put its best section at a true chorus start, and "找副歌并循环" on the
// playing track must mark the sections and loop a true chorus.
#include "SelfTest/SelfTest.h"

#include "Engine/PlaybackEngine.h"
#include "Player/Cards/CardControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "SelfTest/CheckText.h"
#include "System/Prefs/PrefKeys.h"

#include <QUrl>

#include <chrono>
#include <cmath>

namespace quarl {

using selftest::fixedText;
using selftest::flagText;
using selftest::Task;

namespace {

constexpr double trueStarts[] = {24.0, 62.4, 91.2};

bool nearChorus(double seconds) {
    for (const double start : trueStarts) {
        if (std::abs(seconds - start) < 1.5) {
            return true;
        }
    }
    return false;
}

std::string rangeText(const ChorusDetector::Section& section) {
    return fixedText(section.start, 1) + "–" + fixedText(section.end, 1);
}

} // namespace

std::optional<std::filesystem::path> SelfTest::extraMedia(const std::string& name) const {
    const auto media = text(prefkeys::testMedia.name);
    if (!media || media->empty()) {
        return std::nullopt;
    }
    std::filesystem::path folder = std::filesystem::path(*media).lexically_normal();
    if (!folder.has_filename()) {
        folder = folder.parent_path();
    }
    return folder.parent_path() / "testmedia-extra" / name;
}

Task<> SelfTest::chorusTests() {
    log("== 副歌 / 段落检测");
    {
        auto plain = closeOverlays(false);
        co_await plain;
    }
    const auto track = extraMedia("结构测试 - 副歌在哪.flac");
    if (!track) {
        co_return;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(*track, error)) {
        log("○ 缺少 testmedia-extra 合成曲，跳过");
        co_return;
    }
    const std::string path = track->string();

    // The offline analysis, off the GUI thread.
    const auto begun = std::chrono::steady_clock::now();
    std::optional<std::vector<ChorusDetector::Section>> found;
    {
        auto analysis = selftest::onPool([path] { return LoopControl::detectSections(path, 115.2, nullptr); });
        found = co_await analysis;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    const std::vector<ChorusDetector::Section> sections = found.value_or(std::vector<ChorusDetector::Section>{});
    int choruses = 0;
    int onTrue = 0;
    std::string all;
    for (const auto& section : sections) {
        if (section.label.rfind("副歌", 0) == 0) {
            ++choruses;
            onTrue += nearChorus(section.start) ? 1 : 0;
        }
        all += (all.empty() ? "" : "，") + section.label + " " + rangeText(section) + " ×" +
               std::to_string(section.repeats);
    }
    const bool bestOnChorus = !sections.empty() && nearChorus(sections.front().start);
    log(std::string(bestOnChorus ? "✓" : "✗") + " 合成曲（115 秒，副歌 3 次）：分析 " + fixedText(ms, 0) + "ms；最佳 " +
        (sections.empty() ? std::string("-") : rangeText(sections.front())) + "；标成副歌的 " +
        std::to_string(choruses) + " 段，其中 " + std::to_string(onTrue) + " 段落在真实副歌起点 ±1.5 秒内" +
        (found ? "" : "（渲染或读取失败）"));
    log("  全部段落：" + all);

    // The command as a user runs it, on the playing track.
    const std::string trackUrl = Url::fromFilePath(path).path();
    bool queuedBefore = false;
    for (const MediaItem& item : p.queue().items()) {
        queuedBefore = queuedBefore || item.url.path() == trackUrl;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    p.queueing()->openUrls(QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(path))}, true);
    co_await sleep(2.0);
    LoopControl& loop = *p.loop();
    loop.findChorusAndLoop();
    // The live analysis renders the whole track first: up to 8 s (× the wait factor).
    {
        auto wait = poll(0.1, 80, [&loop] { return !loop.analyzingSections() && !loop.sections().empty(); });
        co_await wait;
    }
    co_await sleep(1.0);
    const auto current = p.queue().current();
    const auto a = loop.abA();
    const auto b = loop.abB();
    log(std::string(a && nearChorus(*a) ? "✓" : "✗") + " 实机「找副歌并循环」（" +
        (current ? current->title : std::string("-")) + "）：进度条标出 " + std::to_string(loop.sections().size()) +
        " 段，循环区间 " + (a ? TimeFormat::precise(a) : "-") + "–" + (b ? TimeFormat::precise(b) : "-") +
        "，正在播放 " + flagText(p.transport()->isPlaying()));
    if (p.cards()->activeCard() != ParamCard::loop && b) {
        loop.toggleLoopEditor();
    }
    co_await sleep(1.2);
    {
        auto shot = requestShot("h1-chorus-loop");
        co_await shot;
    }

    // Back: the card closed, no loop, the track out of the queue again unless it was there before.
    if (p.cards()->activeCard() == ParamCard::loop) {
        loop.toggleLoopEditor();
    }
    loop.clearABLoop();
    pauseEngine();
    if (!queuedBefore) {
        const auto& items = p.queue().items();
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].url.path() == trackUrl) {
                p.queueing()->remove(static_cast<int>(k));
                break;
            }
        }
    }
    co_await sleep(0.8);
    // Removing the playing item starts the next one: the group leaves playback paused.
    pauseEngine();
}

} // namespace quarl
