#pragma once
// WhisperJob: one run of the outside speech recognizer over a media file's sound, giving SRT
// subtitles for a video or LRC lyrics for audio.

#include "Online/Runtime/Runtime.h"
#include "Online/Speech/WhisperError.h"
#include "Online/Speech/WhisperLanguage.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quarl {

// Extracts the audio into a private temporary 16 kHz mono WAV, runs "whisper/bin/whisper-cli" of
// the runtime folder over it with the model found there, follows its progress on standard error,
// cleans its output and leaves it under the media key ("subtitles/<key>.whisper.srt" for a video,
// "lyrics/<key>.whisper.lrc" for audio). The recognizer writes into a private folder beside the
// result, which is moved into place only after a clean exit; partial output never lands there.
//
// Threads: `run()` blocks its (worker) thread. `cancel()` may come from any thread: it stops the
// extraction and ends the recognizer with everything it started. The callbacks are called on the
// job's thread and must hand their work on themselves.
class WhisperJob {
public:
    using Language = WhisperLanguage;
    using OptionList = std::vector<std::pair<std::string, std::string>>;

    // The offline render that extracts the audio: decodes `input` into a WAV file at `output` with
    // the engine options given, within `timeout` seconds; true on success. `stop` asks the render
    // to end early (any thread); a stop that comes before the render starts ends it at once.
    struct AudioExtractor {
        std::function<bool(const std::string& input, const std::string& output, const OptionList& options,
                           double timeout)>
                render;
        std::function<void()> stop;
    };
    struct Result {
        std::filesystem::path file; // the saved subtitles or lyrics
        int removedJunk = 0;        // lines or cues the clean-up removed
    };
    using Outcome = std::variant<Result, WhisperError>;

    static constexpr double extractionTimeout = 600;

    WhisperJob(Runtime runtime, std::filesystem::path media, bool isVideo, Language language, AudioExtractor extractor);
    ~WhisperJob();
    WhisperJob(const WhisperJob&) = delete;
    WhisperJob& operator=(const WhisperJob&) = delete;

    const std::filesystem::path& media() const { return media_; }
    bool isVideo() const { return isVideo_; }
    Language language() const { return language_; }

    // When set, a copy of the extracted WAV is kept there ("asr-input-<key>.wav").
    void setDebugDir(std::optional<std::filesystem::path> folder) { debugDir_ = std::move(folder); }
    // Receives the recognizer's command line before it starts.
    void setLogger(std::function<void(const std::string&)> logger) { logger_ = std::move(logger); }
    // Receives the progress (0 … 1) and its status text.
    void setOnProgress(std::function<void(double, const std::string&)> onProgress) {
        onProgress_ = std::move(onProgress);
    }

    // The whole job, blocking: the result file, or why there is none. Run once.
    Outcome run();
    // Marks the job cancelled, stops a running extraction and ends a running recognizer.
    void cancel();
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    int removedJunk() const { return removedJunk_.load(std::memory_order_acquire); }

    // ---- The recognizer and its files ----

    // "whisper/bin/whisper-cli" under the runtime root when it is a regular file (not a link),
    // lies inside the runtime folder, can be run by this user and cannot be written by group or
    // others; otherwise nothing.
    static std::optional<std::filesystem::path> recognizer(const Runtime& runtime);
    // A usable recognizer and a recognizer model are there.
    static bool isAvailable(const Runtime& runtime);
    // "subtitles" (video) or "lyrics" (audio) of the runtime folder, created on the way.
    static std::filesystem::path outputFolder(const Runtime& runtime, bool isVideo);
    // "<key>.whisper.srt" or "<key>.whisper.lrc" inside `outputFolder`.
    static std::filesystem::path resultFile(const Runtime& runtime, const std::filesystem::path& media, bool isVideo);

    // ---- Pure helpers ----

    // The recognizer's arguments, in its fixed order.
    static std::vector<std::string> arguments(const std::filesystem::path& model, const std::filesystem::path& wav,
                                              const std::filesystem::path& outputBase, Language language, int threads,
                                              bool isVideo, const std::optional<std::filesystem::path>& vadModel);
    // "  whisper-cli " and the arguments joined with spaces, those holding a space in double quotes.
    static std::string commandLine(const std::vector<std::string>& arguments);
    // The recognizer's threads: all processors but two, at least 4.
    static int threadCount(int processors);
    // The percentage of the first "progress = N%" in a chunk of standard error; nothing without one.
    static std::optional<int> progressPercent(std::string_view chunk);

private:
    Outcome recognize(const std::filesystem::path& wav, const std::filesystem::path& model);
    void progress(double value, const std::string& text) const;

    Runtime runtime_;
    std::filesystem::path media_;
    bool isVideo_;
    Language language_;
    AudioExtractor extractor_;
    std::optional<std::filesystem::path> debugDir_;
    std::function<void(const std::string&)> logger_;
    std::function<void(double, const std::string&)> onProgress_;

    std::atomic<bool> cancelled_{false};
    std::atomic<int> removedJunk_{0};
};

} // namespace quarl
