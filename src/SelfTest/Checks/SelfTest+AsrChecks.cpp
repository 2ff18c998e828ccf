// SelfTest: local speech-to-text subtitles from end to end (recognizer and model present, one
// subtitle file per clip, progress, the track attached, a running recognition cancelled), and the
// online subtitle search through the subtitle card while the English clip is loaded.
#include "SelfTest/SelfTest.h"
#include "SelfTest/CheckText.h"
#include "SelfTest/Checks/ServiceMedia.h"

#include "Engine/PlaybackEngine.h"
#include "Online/Runtime/Runtime.h"
#include "Online/Speech/WhisperJob.h"
#include "Online/Speech/WhisperLanguage.h"
#include "Player/Cards/CardControl.h"
#include "Player/Online/SpeechControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Online/SubtitleWebSearch.h"
#include "Player/PlayerController.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "System/Prefs/PrefKeys.h"

#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace quarl {

using selftest::Task;
namespace sm = servicemedia;
namespace fs = std::filesystem;

namespace {

struct AsrClip {
    const char* file;
    WhisperLanguage language;
    const char* tag;
    double seek;
    const char* shot;
};

const AsrClip asrClips[] = {
    {"中国空间站访谈（中文实拍）.mp4", WhisperLanguage::zh, "zh2", 44.0, "a2-asr-zh-interview"},
    {"丹东游船导游（中文实拍）.mp4", WhisperLanguage::zh, "zh", 12.0, "a4-asr-zh-noisy"},
    {"Tears of Steel（英文片段）.mp4", WhisperLanguage::en, "en", 31.0, "a3-asr-en"},
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t cueCount(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("-->"); at != std::string::npos; at = text.find("-->", at + 3)) {
        ++count;
    }
    return count;
}

} // namespace

Task<> SelfTest::asrTests() {
    log("== 本地语音识别字幕");
    {
        auto step1 = closeOverlays(false);
        co_await step1;
    }
    SpeechControl& speech = *p.speechControl();
    if (!speech.isAvailable()) {
        log("✗ 没找到 runtime/whisper/bin/whisper-cli 或模型");
        co_return;
    }
    const Runtime& runtime = p.runtime();
    const std::optional<fs::path> model = runtime.whisperModel();
    log("  模型：" + (model ? model->filename().string() : std::string("-")));
    const auto media = text(prefkeys::testMedia.name);
    if (!media) {
        co_return;
    }
    const fs::path clips = sm::extraDir(*media) / "asr";
    const auto subtitleTrack = [this] {
        const auto sid = engine_ && engine_->hasHandle() ? engine_->getString("sid") : std::nullopt;
        return sid.value_or("-");
    };
    const auto removeClip = [this](const fs::path& clip) {
        if (const auto index = sm::indexOf(p.queue(), clip)) {
            p.queueing()->remove(*index);
        }
    };
    bool progressShot = false;
    for (size_t row = 0; row < std::size(asrClips); ++row) {
        const AsrClip& c = asrClips[row];
        const fs::path clip = clips / c.file;
        if (!sm::exists(clip)) {
            log(std::string("○ 缺少 ") + c.file + "，跳过");
            continue;
        }
        p.window()->selectTab(MainTab::nowPlaying);
        p.queueing()->openUrls(sm::urls(clip), true);
        co_await sleep(2.5);
        pauseEngine();
        const double duration = p.transport()->durationSeconds();
        const auto start = std::chrono::steady_clock::now();
        speech.generateSubtitles(c.language);
        double highest = 0;
        for (int look = 0; look < 12000 && speech.asrJob(); ++look) {
            if (const auto progress = speech.asrProgress()) {
                highest = std::max(highest, *progress);
                if (row == 0 && !progressShot && *progress > 0.15) {
                    progressShot = true;
                    auto shot = requestShot("a1-asr-progress");
                    co_await shot;
                }
            }
            co_await sleep(0.1);
        }
        const double elapsed = secondsSince(start);
        const fs::path output = runtime.root() / "subtitles" / (Runtime::key(clip) + ".whisper.srt");
        const bool made = sm::exists(output);
        if (made) {
            std::error_code error;
            const fs::path copy = outDir() / (std::string("asr-") + c.tag + ".srt");
            fs::remove(copy, error);
            fs::copy_file(output, copy, error);
        }
        const size_t cues = made ? cueCount(readText(output)) : 0;
        log(std::string(made ? "✓" : "✗") + " 识别「" + c.file + "」（" + std::string(title(c.language)) + "，片长 " +
            selftest::printfText("%.0f", duration) + " 秒）：用时 " + selftest::printfText("%.1f", elapsed) + " 秒（" +
            selftest::printfText("%.1f", duration / std::max(elapsed, 0.1)) + "× 实时），" + std::to_string(cues) + " 条字幕，进度最高 " +
            std::to_string(static_cast<int>(highest * 100)) + "%；已挂到播放器：" + subtitleTrack());
        // Inside the clip: a seek past its end would end it and move the queue on to the next item.
        const double seek = duration > 0 ? std::min(c.seek, std::max(duration - 2.0, 0.0)) : c.seek;
        p.transport()->seekTo(seek);
        p.transport()->play();
        co_await sleep(1.6);
        pauseEngine();
        co_await sleep(0.4);
        {
            auto shot = requestShot(c.shot);
            co_await shot;
        }
        if (std::string(c.tag) == "en") {
            auto search = subtitleSearchTests();
            co_await search;
        }
        removeClip(clip);
        co_await sleep(0.8);
    }

    // Cancelling a running recognition, as the subtitle tools menu does.
    std::optional<fs::path> first;
    for (const AsrClip& c : asrClips) {
        if (sm::exists(clips / c.file)) {
            first = clips / c.file;
            break;
        }
    }
    if (!first) {
        co_return;
    }
    p.queueing()->openUrls(sm::urls(*first), true);
    co_await sleep(2.0);
    pauseEngine();
    speech.generateSubtitles(WhisperLanguage::zh);
    co_await sleep(0.8);
    speech.cancelRecognition();
    for (int look = 0; look < 100 && speech.asrJob(); ++look) {
        co_await sleep(0.1);
    }
    const bool ended = speech.asrJob() == nullptr;
    const bool barGone = !speech.asrProgress().has_value();
    log(std::string(ended ? "✓" : "✗") + " 取消识别：任务已结束 " + (ended ? "true" : "false") + "，进度条已收起 " +
        (barGone ? "true" : "false"));
    removeClip(*first);
    co_await sleep(0.8);
}

Task<> SelfTest::subtitleSearchTests() {
    log("== 在线字幕搜索");
    {
        auto step1 = closeOverlays(false);
        co_await step1;
    }
    SubtitleControl& subtitles = *p.subtitleControl();
    if (p.cards()->activeCard() != ParamCard::subtitle) {
        subtitles.togglePanel();
    }
    co_await sleep(0.3);
    for (int look = 0; look < 300 && subtitles.searching(); ++look) {
        co_await sleep(0.1);
    }
    subtitles.setQuery("Tears of Steel");
    const auto start = std::chrono::steady_clock::now();
    subtitles.search();
    co_await sleep(0.2);
    for (int look = 0; look < 300 && subtitles.searching(); ++look) {
        co_await sleep(0.1);
    }
    const long long ms = static_cast<long long>(secondsSince(start) * 1000);
    std::set<std::string> languageIDs;
    for (const SubtitleResult& r : subtitles.results()) {
        languageIDs.insert(r.languageID);
    }
    std::string languages;
    for (const std::string& id : languageIDs) {
        languages += (languages.empty() ? "" : ",") + id;
    }
    log(std::string(subtitles.results().empty() ? "✗" : "✓") + " 搜「Tears of Steel」：" +
        std::to_string(subtitles.results().size()) + " 条（语言 " + languages + "），用时 " + std::to_string(ms) + "ms；" +
        subtitles.message());
    co_await sleep(0.6);
    {
        auto shot = requestShot("o1-subtitle-search");
        co_await shot;
    }

    if (!subtitles.results().empty()) {
        SubtitleResult chosen = subtitles.results().front();
        for (const SubtitleResult& r : subtitles.results()) {
            if (r.languageID == "chi") {
                chosen = r;
                break;
            }
        }
        subtitles.download(chosen);
        const auto settled = [&subtitles] {
            const std::string& m = subtitles.message();
            return m.rfind("已加载", 0) == 0 || m.rfind("下载失败", 0) == 0;
        };
        for (int look = 0; look < 300 && !settled(); ++look) {
            co_await sleep(0.1);
        }
        const std::optional<MediaItem> current = p.queue().current();
        long long size = 0;
        if (current && current->url.isFileUrl()) {
            const fs::path file = p.runtime().root() / "subtitles" /
                                  (Runtime::key(current->url.path()) + "." +
                                   (chosen.languageID.empty() ? std::string("sub") : chosen.languageID) + "." + chosen.format);
            std::error_code error;
            const auto bytes = fs::file_size(file, error);
            size = error ? 0 : static_cast<long long>(bytes);
        }
        const auto sid = engine_ && engine_->hasHandle() ? engine_->getString("sid") : std::nullopt;
        log(std::string(subtitles.message().rfind("已加载", 0) == 0 ? "✓" : "✗") + " 下载「" + chosen.fileName + "」（" +
            chosen.language + "）：" + subtitles.message() + "；文件 " + std::to_string(size) + " 字节；mpv 当前字幕轨 " +
            sid.value_or("-"));
    }

    const QList<SubtitleWebSearch> sites = subtitles.webSearches();
    if (!sites.isEmpty()) {
        const SubtitleWebSearch site = sites.front();
        subtitles.openSite(site.url);
        const bool caught = subtitles.lastOpenedURL() && *subtitles.lastOpenedURL() == site.url.toStdString();
        log(std::string(caught ? "✓" : "✗") + " 字幕网站「" + site.label.toStdString() + "」：自测已拦截，没有打开浏览器（" +
            QUrl(site.url).host().toStdString() + "）");
    }
    if (p.cards()->activeCard() == ParamCard::subtitle) {
        subtitles.togglePanel();
    }
    co_await sleep(0.5);
}

} // namespace quarl
