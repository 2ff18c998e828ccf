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
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace quarl {

using selftest::Task;
namespace sm = servicemedia;
namespace fs = std::filesystem;

namespace {

// One row of the recognition run. The loop in asrTests() opens `file`, recognizes it in
// `language`, then seeks to `seek` and takes the screenshot `shot`.
struct AsrClip {
    const char* file;
    WhisperLanguage language;
    // Goes into the name of the copied subtitles ("zh2" gives asr-zh2.srt), so two rows with one
    // tag would overwrite each other's copy. The tag "en" also picks the clip that runs the online
    // search.
    const char* tag;
    double seek;
    const char* shot;
};

// The order matters: the first row supplies the progress screenshot, and the last one is taken as
// the English clip when no recognizer is installed.
const AsrClip asrClips[] = {
    {"中国空间站访谈（中文实拍）.mp4", WhisperLanguage::zh, "zh2", 44.0, "a2-asr-zh-interview"},
    {"丹东游船导游（中文实拍）.mp4", WhisperLanguage::zh, "zh", 12.0, "a4-asr-zh-noisy"},
    {"Tears of Steel（英文片段）.mp4", WhisperLanguage::en, "en", 31.0, "a3-asr-en"},
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bytes come back unchanged, line ends included. A file that cannot be opened gives an empty
// string, which later fails as subtitles without a cue.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts arrows without checking the times around them, so the number serves the log line only;
// cuesStartInsideClip() does the judging.
size_t cueCount(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("-->"); at != std::string::npos; at = text.find("-->", at + 3)) {
        ++count;
    }
    return count;
}

// Seconds of an SRT time "HH:MM:SS,mmm" (or with a full stop), nothing for any other text.
std::optional<double> srtTime(const std::string& text) {
    int h = 0, m = 0, sec = 0, ms = 0;
    char separator = 0;
    int used = 0;
    // A full match returns 5, because %n is not counted. `used` is read only after that match, and
    // lets nothing but blanks follow the time, such as the space before an arrow.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c%d%n", &h, &m, &sec, &separator, &ms, &used) != 5 ||
        (separator != ',' && separator != '.') || m > 59 || sec > 59 || h < 0 || m < 0 || sec < 0 || ms < 0 ||
        text.find_first_not_of(" \t\r", static_cast<size_t>(used)) != std::string::npos) {
        return std::nullopt;
    }
    // For example "00:01:02,500" gives 60 + 2 + 0.5 = 62.5.
    return h * 3600.0 + m * 60.0 + sec + ms / 1000.0;
}

// Whether `text` reads as SRT whose every cue starts inside a clip of `seconds`: at least one cue,
// each time line two valid times, the start not after the end and not past the clip. A cue's end
// may pass the clip: the recognizer can end its last cue with its 30-second window.
bool cuesStartInsideClip(const std::string& text, double seconds) {
    std::istringstream lines(text);
    std::string line;
    int cues = 0;
    while (std::getline(lines, line)) {
        // Cue numbers, spoken text and blank lines have no arrow and pass unchecked.
        const size_t arrow = line.find("-->");
        if (arrow == std::string::npos) {
            continue;
        }
        const auto from = srtTime(line.substr(0, arrow));
        const auto to = srtTime(line.substr(arrow + 3));
        // One bad cue rejects the whole text. A cue whose start equals its end is still accepted.
        if (!from || !to || *from > *to || *from > seconds) {
            return false;
        }
        ++cues;
    }
    // Text without a single cue fails, and so does the empty string that stands for a missing
    // file.
    return cues > 0;
}

} // namespace

// Takes the clips one at a time: open, pause, recognize, wait until asrJob() is null, judge the
// file, then show it on the picture. The cancellation comes last, on a clip opened again for it.
// Without a recognizer only the online search runs.
Task<> SelfTest::asrTests() {
    log("== 本地语音识别字幕");
    {
        auto step1 = closeOverlays(false);
        co_await step1;
    }
    SpeechControl& speech = *p.speechControl();
    const auto media = text(prefkeys::testMedia.name);
    // Stays empty when no test media folder is set, so `media` has to be checked before a path
    // built from this is used.
    const fs::path clips = media ? sm::extraDir(*media) / "asr" : fs::path();
    // Looks the position up at the moment of removal, since an index kept from the opening could
    // be out of date by then. A clip that is no longer queued is left alone.
    const auto removeClip = [this](const fs::path& clip) {
        if (const auto index = sm::indexOf(p.queue(), clip)) {
            p.queueing()->remove(*index);
        }
    };
    if (!speech.isAvailable()) {
        // A player without the recognizer (it is installed apart): nothing to judge here, and the
        // online subtitle search, which needs none, still runs on the English clip.
        log("○ 没找到 runtime/whisper/bin/whisper-cli 或模型，本地识别跳过");
        const fs::path english = clips / asrClips[std::size(asrClips) - 1].file;
        if (media && sm::exists(english)) {
            p.window()->selectTab(MainTab::nowPlaying);
            p.queueing()->openUrls(sm::urls(english), true);
            co_await sleep(2.5);
            pauseEngine();
            {
                auto search = subtitleSearchTests();
                co_await search;
            }
            removeClip(english);
            co_await sleep(0.8);
        }
        co_return;
    }
    const Runtime& runtime = p.runtime();
    const std::optional<fs::path> model = runtime.whisperModel();
    log("  模型：" + (model ? model->filename().string() : std::string("-")));
    if (!media) {
        co_return;
    }
    // Asks mpv anew at each call, so the log shows the track selected after the recognition; "-"
    // stands for no engine or no value.
    const auto subtitleTrack = [this] {
        const auto sid = engine_ && engine_->hasHandle() ? engine_->getString("sid") : std::nullopt;
        return sid.value_or("-");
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
        // Read after the wait, when the clip has had time to load. The cue check, the speed figure
        // and the seek limit all rest on it.
        const double duration = p.transport()->durationSeconds();
        // Two clocks, both read before the job starts: the steady one measures the run, and the
        // file clock can be compared with the output's write time.
        const auto start = std::chrono::steady_clock::now();
        const auto startedAt = fs::file_time_type::clock::now();
        speech.generateSubtitles(c.language);
        // This run's job: started by the call, for this clip.
        const WhisperJob* job = speech.asrJob();
        // Decided before the first wait. From here on the loop asks asrJob() afresh and no longer
        // uses this pointer, as the job may have ended.
        const bool ownJob = job != nullptr && job->media() == clip;
        double highest = 0;
        // About twenty minutes of looks (× the wait factor) while the job runs.
        const int looks = static_cast<int>(std::ceil(12000 * waitScale()));
        // 12000 looks of 0.1 s make 1200 s, the same figure the verdict below holds the elapsed
        // time to.
        for (int look = 0; look < looks && speech.asrJob(); ++look) {
            if (const auto progress = speech.asrProgress()) {
                highest = std::max(highest, *progress);
                // One picture in the whole run, from the first clip, and only past 15% so that the
                // bar shows some progress.
                if (row == 0 && !progressShot && *progress > 0.15) {
                    progressShot = true;
                    auto shot = requestShot("a1-asr-progress");
                    co_await shot;
                }
            }
            co_await sleep(0.1);
        }
        const double elapsed = secondsSince(start);
        // Has to match the name the recognition writes: the clip's key followed by ".whisper.srt".
        const fs::path output = runtime.root() / "subtitles" / (Runtime::key(clip) + ".whisper.srt");
        const bool made = sm::exists(output);
        if (made) {
            std::error_code error;
            const fs::path copy = outDir() / (std::string("asr-") + c.tag + ".srt");
            // copy_file() without options refuses an existing target, so the copy of an earlier
            // run goes first. Errors are dropped because the copy is only for reading afterwards;
            // the checks use the original.
            fs::remove(copy, error);
            fs::copy_file(output, copy, error);
        }
        const std::string srt = made ? readText(output) : std::string();
        const size_t cues = cueCount(srt);
        // Written by this job (not left by an earlier run; the file system's clock is coarse),
        // readable as subtitles whose cues start inside the clip.
        std::error_code timeError;
        const auto written = made ? fs::last_write_time(output, timeError) : fs::file_time_type::min();
        // The 50 ms make up for a stamp rounded down: with a start at 10.020 s, a file stamped
        // 10.000 still counts as new, while one stamped 9.960 does not.
        const bool fresh = made && !timeError && written + std::chrono::milliseconds(50) >= startedAt;
        const bool readable = cuesStartInsideClip(srt, duration);
        const bool good = ownJob && fresh && readable && within(elapsed, 1200);
        std::string fault;
        // Only the first cause that applies is named. A run that fails by its time alone gets no
        // text here; the seconds in the line show it.
        if (!made) {
            fault = "（没有字幕文件）";
        } else if (!ownJob) {
            fault = "（识别任务没有启动）";
        } else if (!fresh) {
            fault = "（字幕文件是以前留下的）";
        } else if (!readable) {
            fault = "（字幕读不成 SRT，或字幕开头不在片长内）";
        }
        // The speed is clip length over run time, so 60 s recognized in 20 s reads 3.0×. The floor
        // of 0.1 s keeps the division away from zero.
        log(std::string(good ? "✓" : "✗") + " 识别「" + c.file + "」（" + std::string(title(c.language)) + "，片长 " +
            selftest::printfText("%.0f", duration) + " 秒）：用时 " + selftest::printfText("%.1f", elapsed) + " 秒（" +
            selftest::printfText("%.1f", duration / std::max(elapsed, 0.1)) + "× 实时），" + std::to_string(cues) + " 条字幕，进度最高 " +
            std::to_string(static_cast<int>(highest * 100)) + "%；已挂到播放器：" + subtitleTrack() + fault);
        // Inside the clip: a seek past its end would end it and move the queue on to the next item.
        const double seek = duration > 0 ? std::min(c.seek, std::max(duration - 2.0, 0.0)) : c.seek;
        // In a clip of 30 s a wanted 31 becomes 28, and a clip shorter than two seconds gives 0.
        // When the length is unknown (0) the row's own value is used.
        p.transport()->seekTo(seek);
        p.transport()->play();
        // Playing on for a moment lets the picture and its subtitle settle at the new place before
        // the pause holds them for the screenshot.
        co_await sleep(1.6);
        pauseEngine();
        co_await sleep(0.4);
        {
            auto shot = requestShot(c.shot);
            co_await shot;
        }
        // Must come before removeClip(): the search test looks for its download under the key of
        // the current queue item.
        if (std::string(c.tag) == "en") {
            auto search = subtitleSearchTests();
            co_await search;
        }
        removeClip(clip);
        co_await sleep(0.8);
    }

    // Cancelling a running recognition, as the subtitle tools menu does.
    std::optional<fs::path> first;
    // Any clip will do, as its text is never judged, so the first one present is taken.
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
    // The language is fixed whichever clip was found, because the run is stopped before its result
    // matters.
    speech.generateSubtitles(WhisperLanguage::zh);
    // Gives the job time to get going, so that the cancel meets a running recognition.
    co_await sleep(0.8);
    speech.cancelRecognition();
    {
        auto cancelled = poll(0.1, 100, [&speech] { return !speech.asrJob(); });
        co_await cancelled;
    }
    // Asked again after the poll, so a job that outlives the wait gives ✗. The progress bar's
    // state is only reported and does not change the mark.
    const bool ended = speech.asrJob() == nullptr;
    const bool barGone = !speech.asrProgress().has_value();
    log(std::string(ended ? "✓" : "✗") + " 取消识别：任务已结束 " + (ended ? "true" : "false") + "，进度条已收起 " +
        (barGone ? "true" : "false"));
    removeClip(*first);
    co_await sleep(0.8);
}

// Drives the subtitle card through one search, one download and one website link. It expects a
// clip to be loaded already and leaves the card closed.
Task<> SelfTest::subtitleSearchTests() {
    log("== 在线字幕搜索");
    {
        auto step1 = closeOverlays(false);
        co_await step1;
    }
    SubtitleControl& subtitles = *p.subtitleControl();
    // togglePanel() works both ways, so calling it on an open card would close it.
    if (p.cards()->activeCard() != ParamCard::subtitle) {
        subtitles.togglePanel();
    }
    co_await sleep(0.3);
    {
        // Waits out a search that is already running; otherwise its end could be mistaken for the
        // end of the one started below.
        auto idle = poll(0.1, 300, [&subtitles] { return !subtitles.searching(); });
        co_await idle;
    }
    subtitles.setQuery("Tears of Steel");
    const auto start = std::chrono::steady_clock::now();
    subtitles.search();
    // Lets the new search raise its flag first, or the poll could find it idle and return before
    // it has begun.
    co_await sleep(0.2);
    {
        auto searched = poll(0.1, 300, [&subtitles] { return !subtitles.searching(); });
        co_await searched;
    }
    const double searchTook = secondsSince(start);
    const long long ms = static_cast<long long>(searchTook * 1000);
    // The set drops repeats and sorts: results in eng, chi, eng are logged as "chi,eng".
    std::set<std::string> languageIDs;
    for (const SubtitleResult& r : subtitles.results()) {
        languageIDs.insert(r.languageID);
    }
    std::string languages;
    for (const std::string& id : languageIDs) {
        languages += (languages.empty() ? "" : ",") + id;
    }
    // The limit of 30.2 s is the 0.2 s wait plus 300 polls of 0.1 s.
    log(std::string(subtitles.results().empty() || !within(searchTook, 30.2) ? "✗" : "✓") + " 搜「Tears of Steel」：" +
        std::to_string(subtitles.results().size()) + " 条（语言 " + languages + "），用时 " + std::to_string(ms) + "ms；" +
        subtitles.message());
    co_await sleep(0.6);
    {
        auto shot = requestShot("o1-subtitle-search");
        co_await shot;
    }

    if (!subtitles.results().empty()) {
        // A copy, so the choice stays valid through the download whatever happens to the result
        // list. The first "chi" result replaces it, and without one the first result stays.
        SubtitleResult chosen = subtitles.results().front();
        for (const SubtitleResult& r : subtitles.results()) {
            if (r.languageID == "chi") {
                chosen = r;
                break;
            }
        }
        subtitles.download(chosen);
        // The message is the only sign that the download is over, so both its endings, loaded and
        // failed, have to stop the wait. These prefixes must follow the card's wording.
        const auto settled = [&subtitles] {
            const std::string& m = subtitles.message();
            return m.rfind("已加载", 0) == 0 || m.rfind("下载失败", 0) == 0;
        };
        {
            auto downloaded = poll(0.1, 300, settled);
            co_await downloaded;
        }
        const std::optional<MediaItem> current = p.queue().current();
        long long size = 0;
        if (current && current->url.isFileUrl()) {
            // The name is key, language and format, for example "<key>.chi.srt", with "sub" in
            // place of an empty language.
            const fs::path file = p.runtime().root() / "subtitles" /
                                  (Runtime::key(current->url.path()) + "." +
                                   (chosen.languageID.empty() ? std::string("sub") : chosen.languageID) + "." + chosen.format);
            std::error_code error;
            const auto bytes = fs::file_size(file, error);
            // On failure file_size() returns the largest possible number, so the error is turned
            // into 0 for the log.
            size = error ? 0 : static_cast<long long>(bytes);
        }
        const auto sid = engine_ && engine_->hasHandle() ? engine_->getString("sid") : std::nullopt;
        // The mark depends on the message alone; the size and the track number are there for the
        // reader.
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
    // The same guard as at the start, reversed: the toggle runs only while the card is open.
    if (p.cards()->activeCard() == ParamCard::subtitle) {
        subtitles.togglePanel();
    }
    co_await sleep(0.5);
}

} // namespace quarl
