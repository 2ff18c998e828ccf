#pragma once
// WhisperError: why a speech-recognition job ended without a result.

#include <string>
#include <utility>

namespace quarl {

// A failed or cancelled speech-recognition job, with the text the player shows for it. The codes
// of the "whisper" domain: 1 nothing installed, 2 no audio extracted, 3 the recognizer failed.
struct WhisperError {
    enum class Kind {
        notInstalled,     // 1: no recognizer model, or no usable recognizer program
        extractionFailed, // 2: the audio could not be extracted
        recognizerFailed, // 3: the recognizer exited with a status other than 0, or left no result
        cancelled,        // the user cancelled the job
        launchFailed,     // the recognizer could not be started (the system's reason in `detail`)
    };

    WhisperError() = default;
    explicit WhisperError(Kind kind, int exitStatus = 0, std::string detail = {})
        : kind(kind), exitStatus(exitStatus), detail(std::move(detail)) {}

    Kind kind = Kind::recognizerFailed;
    int exitStatus = 0;  // recognizerFailed: the recognizer's exit status
    std::string detail;  // launchFailed: the system's message, for the log

    // 1, 2 or 3 for the "whisper" errors; 0 for a cancellation or a launch failure.
    int code() const;
    // "还没装语音识别组件", "提取音轨失败", "识别失败（退出码 N）", "已取消识别", or the launch failure's
    // own text (the system's reason stays in `detail`, for the log).
    std::string description() const;

    bool operator==(const WhisperError&) const = default;
};

} // namespace quarl
