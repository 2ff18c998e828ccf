// Repeated sections: the background analysis of the current file, its per-file cache, and looping
// the best or a chosen section through the A-B loop.
#include "Player/Loop/LoopControl.h"

#include "Engine/AnalysisTempFile.h"
#include "Engine/MPVEngine.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "System/TestHooks/TestHooks.h"

#include <QElapsedTimer>
#include <QPointer>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace quarl {

namespace {

constexpr double sectionRenderTimeout = 90;
// Larger renders are not read: 20 minutes of mono float at 22050 Hz and some room.
constexpr std::uintmax_t maxSectionWAVBytes = 120u * 1024u * 1024u;

// Builds one line with the elapsed milliseconds, then each section's label, range and repeat
// count. The separator precedes every section but the first, and an empty list leaves just the
// time.
std::string sectionsLogLine(double elapsedMs, const std::vector<ChorusDetector::Section>& list) {
    char head[64];
    std::snprintf(head, sizeof head, "%.0f", elapsedMs);
    std::string line = "  段落分析 " + std::string(head) + "ms：";
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        char range[96];
        std::snprintf(range, sizeof range, "%.1f–%.1f", s.start, s.end);
        line += (i ? "，" : "") + s.label + " " + range + " ×" + std::to_string(s.repeats);
    }
    return line;
}

} // namespace

// Answers from the shown sections, then from the cache, and only then starts a job. `completion`
// may therefore run before this call returns, or much later. It is not called at all when the item
// is not a local file, an analysis is already running, the analysis fails or is stopped, or the
// current file has changed meanwhile.
void LoopControl::analyzeSections(
        std::function<void(const std::vector<ChorusDetector::Section>&)> completion) {
    const MediaItem* item = queue_.current();
    if (!item || !item->url.isFileUrl()) {
        hud_.show("music.note.list", "只能分析本地文件");
        return;
    }
    const Url url = item->url;
    const std::string path = url.path();
    // Already shown for this file.
    if (analysis_.sectionsURL && analysis_.sectionsURL->path() == path && !analysis_.sections.empty()) {
        if (completion) {
            completion(analysis_.sections);
        }
        return;
    }
    // Remembered from earlier in this run (an empty list too).
    if (auto cached = analysis_.sectionCache.find(path); cached != analysis_.sectionCache.end()) {
        std::vector<ChorusDetector::Section> list = cached->second;
        applySections(url, list);
        if (completion) {
            completion(list);
        }
        return;
    }
    // One analysis runs at a time, whichever file it is for. A request that neither the shown list
    // nor the cache could answer ends here, and its completion is not kept.
    if (analysis_.analyzingSections) {
        return;
    }
    analysis_.analyzingSections = true;
    emit analyzingSectionsChanged();
    hud_.show("waveform.badge.magnifyingglass", "正在分析段落…");
    // The duration and the detector are copied now, so the job does not reach into this object
    // while it works.
    const std::optional<double> duration = transport_.duration();
    auto detect = services_.detectSections;
    QPointer<LoopControl> self(this);
    // The job keeps its own share of the stop flag, which quitting sets.
    std::shared_ptr<CancelToken> stop = analysis_.stop;
    // The job works in two steps: the outer function does the slow detection on copied values and
    // does not touch `self`; the function it returns applies the result to the state, the queue
    // check and the HUD.
    services_.runInBackground([self, detect, url, path, duration, completion,
                                       stop]() -> std::function<void()> {
        QElapsedTimer timer;
        timer.start();
        std::optional<std::vector<ChorusDetector::Section>> result = detect(path, duration, stop.get());
        const double elapsedMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        return [self, url, path, result, elapsedMs, completion, stop] {
            if (!self) {
                return;
            }
            // Cleared ahead of the exits below, so a stopped, failed or outdated analysis does not
            // block the next request.
            self->analysis_.analyzingSections = false;
            emit self->analyzingSectionsChanged();
            // Stopped at quit: nothing to report or remember.
            if (stop->isCancelled()) {
                return;
            }
            // The track may have changed during the analysis, so the result is shown only if the
            // current item still has the analysed path.
            const MediaItem* now = self->queue_.current();
            const bool stillCurrent = now && now->url.path() == path;
            // A failed analysis is neither remembered nor shown as "nothing repeats": it can be
            // asked for again.
            if (!result) {
                if (stillCurrent) {
                    self->hud_.show("exclamationmark.triangle", "段落分析失败，可以再试一次");
                }
                return;
            }
            // Stored even when another file is current by now: going back to this one is then
            // answered from the cache.
            self->analysis_.sectionCache[path] = *result;
            if (!stillCurrent) {
                return;
            }
            self->applySections(url, *result);
            if (self->selfTest_) {
                TestHooks::log(sectionsLogLine(elapsedMs, *result));
            }
            if (completion) {
                completion(*result);
            }
        };
    });
}

void LoopControl::applySections(const Url& url, std::vector<ChorusDetector::Section> list) {
    // The URL is updated even if the list is equal, since analyzeSections uses it to tell which
    // file the shown sections belong to. It is set before sectionsChanged, so slots see a matching
    // pair.
    analysis_.sectionsURL = url;
    if (analysis_.sections != list) {
        analysis_.sections = std::move(list);
        emit sectionsChanged();
    }
}

void LoopControl::findChorusAndLoop() {
    QPointer<LoopControl> self(this);
    analyzeSections([self](const std::vector<ChorusDetector::Section>& list) {
        if (!self) {
            return;
        }
        if (list.empty()) {
            self->hud_.show("music.note.list", "没找到明显重复的段落（这首可能没有副歌结构）");
            return;
        }
        // A copy, because `list` can be analysis_.sections itself when the answer was already
        // shown; the values used below then do not depend on what the calls in between do to it.
        const ChorusDetector::Section best = list.front();
        self->setLoopRange(best.start, best.end, true);
        if (!self->transport_.isPlaying()) {
            self->transport_.play();
        }
        self->hud_.show("music.note.list", "循环" + best.label + "：" + TimeFormat::clock(best.start) + "–" +
                                                 TimeFormat::clock(best.end) + "（全曲出现 " +
                                                 std::to_string(best.repeats) + " 次）");
    });
}

void LoopControl::loopSection(int index) {
    // The index must fit the list as it is now: with three sections 0 to 2 are accepted, and with
    // none every index is ignored.
    if (index < 0 || index >= static_cast<int>(analysis_.sections.size())) {
        return;
    }
    const ChorusDetector::Section section = analysis_.sections[static_cast<size_t>(index)];
    setLoopRange(section.start, section.end, true);
    hud_.show("repeat.circle", "循环" + section.label + "：" + TimeFormat::clock(section.start) + "–" +
                                     TimeFormat::clock(section.end));
}

// None means the analysis failed or was stopped, while an empty list means it finished without
// finding a section. analyzeSections relies on the difference: it remembers an empty list but lets
// a failure be tried again.
std::optional<std::vector<ChorusDetector::Section>> LoopControl::detectSections(const std::string& path,
                                                                                      std::optional<double> duration,
                                                                                      const CancelToken* cancel) {
    std::optional<AnalysisTempFile> output = AnalysisTempFile::create("varel-sec-");
    if (!output) {
        return std::nullopt;
    }
    // Mono at 22050 Hz, with no equalizer, correction or pitch stage.
    const MPVEngine::OptionList options{
            {mpv::option::audioChannels, "mono"},
            {mpv::option::audioSamplerate, "22050"},
            {mpv::property::af, ""},
    };
    // `cancel` lets quitting end the render early. That also comes back as none, which is why
    // analyzeSections checks the stop flag before it reports a failure.
    if (!MPVEngine::renderOffline(path, output->path(), options, sectionRenderTimeout, cancel)) {
        return std::nullopt;
    }
    std::error_code error;
    // This overload reports a problem through `error` and does not throw for it, so a missing file
    // ends as a failed analysis.
    const std::uintmax_t size = std::filesystem::file_size(output->path(), error);
    // Mono float at 22050 Hz takes 88,200 bytes a second, so 20 minutes are 105,840,000 bytes,
    // below the limit of 125,829,120. The size is checked before the whole file is read into
    // memory.
    if (error || size > maxSectionWAVBytes) {
        return std::nullopt;
    }
    std::ifstream in(output->path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without the end-of-file bit, and is
    // rejected here.
    if (!in.good() && !in.eof()) {
        return std::nullopt;
    }
    ChorusDetector::Analysis analysis = ChorusDetector::analyzeWAV(bytes, duration);
    if (analysis.failed()) {
        return std::nullopt;
    }
    // The move is written out because a member of a local object is not moved implicitly on
    // return; without it the vector would be copied.
    return std::move(analysis.sections);
}

} // namespace quarl
