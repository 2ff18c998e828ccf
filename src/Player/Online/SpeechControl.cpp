// SpeechControl: the speech-to-text side of the controller: starting, following and cancelling a
// recognition job, delivering its result, and reading saved recognised lyrics back.
#include "Player/Online/SpeechControl.h"

#include "Engine/MPVEngine.h"
#include "Engine/MPVNames.h"
#include "Engine/Threads/CancelToken.h"
#include "Player/Hud/HudControl.h"
#include "Player/PlayerController.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "System/TestHooks/TestHooks.h"
#include "System/Time/Clock.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace quarl {

namespace {

// The engine's offline render, stopped through its cancel token.
WhisperJob::AudioExtractor offlineRender() {
    // Both closures share one token, so stop() called while render() is busy reaches that same
    // render. Every call makes a new token; a token cancelled for one job cannot stop the next
    // one.
    auto token = std::make_shared<CancelToken>();
    WhisperJob::AudioExtractor extractor;
    extractor.render = [token](const std::string& input, const std::string& output, const WhisperJob::OptionList& options,
                               double timeout) {
        return MPVEngine::renderOffline(input, output, options, timeout, token.get());
    };
    extractor.stop = [token] { token->cancel(); };
    return extractor;
}

// The bytes are checked before the callers hand them to Lyrics::parse, so text in another encoding
// counts as unreadable instead of turning into garbled lyrics.
std::optional<std::string> readUtf8(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !text::isValidUtf8(bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// Whole seconds, the fraction dropped.
std::string wholeSeconds(double seconds) {
    // The clamp comes before the cast because converting a double beyond the range of long long is
    // undefined. 59.9 gives "59" and -3 gives "0".
    return std::to_string(static_cast<long long>(std::trunc(std::clamp(seconds, 0.0, 1.0e12))));
}

// Unlike wholeSeconds this rounds: 12.36 gives "12.4". The upper clamp keeps the text to 15
// characters at most, well within the buffer.
std::string tenths(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", std::clamp(seconds, 0.0, 1.0e12));
    return text;
}

} // namespace

SpeechControl::SpeechControl(PlayerController& player, Clock& clock, HudControl& hud, PlaybackEngine* engine,
                             std::function<std::optional<std::filesystem::path>()> debugDir, QObject* parent)
    : QObject(parent), player_(player), clock_(clock), hud_(hud), engine_(engine), debugDir_(std::move(debugDir)),
      makeExtractor_(offlineRender), log_([](const std::string& line) { TestHooks::log(line); }) {
    // With one thread, a job started from an asrFinished handler waits until the previous job's
    // runnable has fully returned.
    worker_.setMaxThreadCount(1);
}

SpeechControl::~SpeechControl() {
    // Cancelling comes first so that the wait below does not last for a whole recognition. A
    // finish() still queued for this object is dropped by Qt when the object is destroyed.
    if (asrJob_) {
        asrJob_->cancel();
    }
    // The job's thread ends before the members it posts to go away.
    worker_.waitForDone();
}

bool SpeechControl::isAvailable() const {
    return WhisperJob::isAvailable(player_.runtime());
}

// An empty value means that no job runs, which is what asrRunning reads; an empty status keeps the
// last text. A change of both gives one asrChanged, and no change gives none.
void SpeechControl::setProgress(std::optional<double> value, std::optional<std::string> status) {
    bool changed = value != asrProgress_;
    asrProgress_ = value;
    if (status && *status != asrStatus_) {
        asrStatus_ = std::move(*status);
        changed = true;
    }
    if (changed) {
        emit asrChanged();
    }
}

// Each refusal returns before any member is touched, so a running job and its progress are not
// disturbed by a second request.
void SpeechControl::generateSubtitles(WhisperJob::Language language) {
    const MediaItem* item = player_.current();
    if (!item || !item->url.isFileUrl()) {
        hud_.show("captions.bubble", "只能识别本地文件");
        return;
    }
    // A cancelled job still counts as running here until finish() has handled its end.
    if (asrJob_) {
        hud_.show("captions.bubble", "正在识别中…");
        return;
    }
    if (!isAvailable()) {
        hud_.show("exclamationmark.triangle", "自动生成字幕要另装识别组件（约 550 MB），这个版本还没有提供下载");
        return;
    }
    const bool isVideo = player_.isVideo();
    auto job = std::make_shared<WhisperJob>(player_.runtime(), std::filesystem::path(item->url.path()), isVideo,
                                            language, makeExtractor_());
    // The item's address and kind are noted now because the user may move on during the job;
    // finish() compares and branches on these, not on what is current by then.
    asrJob_ = job;
    jobUrl_ = item->url;
    jobIsVideo_ = isVideo;
    if (TestHooks::active()) {
        job->setDebugDir(debugDir_ ? debugDir_() : std::nullopt);
        job->setLogger([this](const std::string& line) {
            QMetaObject::invokeMethod(this, [this, line] { log_(line); }, Qt::QueuedConnection);
        });
    }
    // Setting 0.0 makes asrRunning true at once, before the worker has begun.
    setProgress(0.0, std::string("准备中…"));
    // Progress reaches the GUI thread later; only the running job's counts.
    WhisperJob* identity = job.get();
    // The raw pointer is only compared, never dereferenced. Capturing the shared pointer in a
    // callback that the job itself stores would form a cycle and keep the job alive.
    job->setOnProgress([this, identity](double value, const std::string& status) {
        QMetaObject::invokeMethod(
                this,
                [this, identity, value, status] {
                    if (asrJob_.get() == identity) {
                        setProgress(value, status);
                    }
                },
                Qt::QueuedConnection);
    });
    jobStart_ = clock_.now();
    // The closure's own shared pointer keeps the job alive through run(). Success, failure and
    // cancellation all return as an outcome, and finish() handles it on this object's thread.
    worker_.start([this, job] {
        WhisperJob::Outcome outcome = job->run();
        QMetaObject::invokeMethod(this, [this, job, outcome = std::move(outcome)] { finish(job, outcome); },
                                  Qt::QueuedConnection);
    });
}

void SpeechControl::cancelRecognition() {
    // This is only a request: the job and its progress stay set until the outcome arrives in
    // finish(), which then shows the cancellation.
    if (asrJob_) {
        asrJob_->cancel();
    }
}

void SpeechControl::finish(const std::shared_ptr<WhisperJob>& job, const WhisperJob::Outcome& outcome) {
    if (asrJob_ != job) {
        return;
    }
    // The job is cleared before asrFinished goes out, so a handler of that signal can start the
    // next one. The parameter stays valid, since the queued call holds its own reference.
    asrJob_.reset();
    setProgress(std::nullopt, std::nullopt);

    if (const auto* error = std::get_if<WhisperError>(&outcome)) {
        // A cancellation is the user's wish, so it gets a plain notice and no failure line in the
        // log.
        if (error->kind == WhisperError::Kind::cancelled) {
            hud_.show("xmark.circle", "已取消识别");
        } else {
            hud_.show("exclamationmark.triangle", error->description());
            log_("  语音识别失败：" + error->description());
        }
        emit asrFinished();
        return;
    }
    const auto& result = std::get<WhisperJob::Result>(outcome);
    const double elapsed = clock_.now() - jobStart_;
    log_("  语音识别完成 " + tenths(elapsed) + " 秒 → " + result.file.filename().string() + "（清掉套话/重复 " +
         std::to_string(result.removedJunk) + " 条；VAD " + (player_.runtime().vadModel() ? "开" : "关") + "）");

    // Delivered only while the item is still the current one; otherwise it waits for its next play.
    const MediaItem* item = player_.current();
    if (item && item->url == jobUrl_) {
        if (jobIsVideo_) {
            // Said to be loaded only when an engine took it.
            if (engine_ && engine_->hasHandle()) {
                // The "select" flag makes mpv switch to the new track at once, as the user has
                // just asked for it.
                engine_->command({mpv::command::subAdd, result.file.string(), "select"});
                player_.transport()->refreshTracksSoon();
                hud_.show("captions.bubble.fill", "字幕已生成并加载（用时 " + wholeSeconds(elapsed) + " 秒）");
            } else {
                hud_.show("captions.bubble.fill", "字幕已生成（用时 " + wholeSeconds(elapsed) + " 秒）");
            }
        } else if (const std::optional<std::string> text = readUtf8(result.file)) {
            player_.lyricsControl()->setLyrics(Lyrics::parse(*text));
            hud_.show("captions.bubble.fill", "歌词已生成（用时 " + wholeSeconds(elapsed) + " 秒）");
        } else {
            hud_.show("exclamationmark.triangle", "歌词文件读取失败");
        }
    }
    emit asrFinished();
}

std::optional<Lyrics> SpeechControl::savedASRLyrics(const MediaItem& item) const {
    if (item.kind != MediaKind::audio || !item.url.isFileUrl()) {
        return std::nullopt;
    }
    const std::filesystem::path file =
            player_.runtime().root() / "lyrics" / (Runtime::key(std::filesystem::path(item.url.path())) + ".whisper.lrc");
    // A missing file is the ordinary case, an item never recognised, and gives nothing. Text that
    // can be read is returned as parsed, even when it holds no timed line.
    const std::optional<std::string> text = readUtf8(file);
    if (!text) {
        return std::nullopt;
    }
    return Lyrics::parse(*text);
}

} // namespace quarl
