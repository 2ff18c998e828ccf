// WhisperJob: one run of the outside speech recognizer over a media file's sound, giving SRT
// subtitles for a video or LRC lyrics for audio.
#include "Online/Speech/WhisperJob.h"

#include "Online/Speech/RecognizerProcess.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Lyrics/ASRCleanup.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    return static_cast<bool>(out);
}

bool isRegularFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

// A private folder (mode 0700) named "<prefix>XXXXXX" inside `parent`, removed with its contents.
std::unique_ptr<QTemporaryDir> privateFolder(const fs::path& parent, const std::string& prefix) {
    auto folder = std::make_unique<QTemporaryDir>(QString::fromStdString((parent / (prefix + "XXXXXX")).string()));
    if (!folder->isValid()) {
        return nullptr;
    }
    return folder;
}

fs::path pathOf(const QTemporaryDir& folder) {
    return fs::path(folder.path().toStdString());
}

} // namespace

WhisperJob::WhisperJob(Runtime runtime, fs::path media, bool isVideo, Language language, AudioExtractor extractor)
    : runtime_(std::move(runtime)), media_(std::move(media)), isVideo_(isVideo), language_(language),
      extractor_(std::move(extractor)) {}

WhisperJob::~WhisperJob() = default;

std::optional<fs::path> WhisperJob::recognizer(const Runtime& runtime) {
    const fs::path root = runtime.root();
    const fs::path program = root / "whisper" / "bin" / "whisper-cli";
    struct stat info {};
    // The file itself, never a link to somewhere else.
    if (::lstat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Nobody but its owner may change what runs.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (info.st_uid != ::geteuid() && info.st_uid != 0)) {
        return std::nullopt;
    }
    if (::access(program.c_str(), X_OK) != 0) {
        return std::nullopt;
    }
    // Its folders may not lead out of the runtime folder.
    std::error_code error;
    const fs::path realRoot = fs::canonical(root, error);
    if (error) {
        return std::nullopt;
    }
    const fs::path realProgram = fs::canonical(program, error);
    if (error || realProgram != realRoot / "whisper" / "bin" / "whisper-cli") {
        return std::nullopt;
    }
    return realProgram;
}

bool WhisperJob::isAvailable(const Runtime& runtime) {
    return runtime.whisperModel().has_value() && recognizer(runtime).has_value();
}

fs::path WhisperJob::outputFolder(const Runtime& runtime, bool isVideo) {
    return runtime.dir(isVideo ? "subtitles" : "lyrics");
}

fs::path WhisperJob::resultFile(const Runtime& runtime, const fs::path& media, bool isVideo) {
    return outputFolder(runtime, isVideo) / (Runtime::key(media) + (isVideo ? ".whisper.srt" : ".whisper.lrc"));
}

std::vector<std::string> WhisperJob::arguments(const fs::path& model, const fs::path& wav, const fs::path& outputBase,
                                               Language language, int threads, bool isVideo,
                                               const std::optional<fs::path>& vadModel) {
    std::vector<std::string> args{"-m", model.string(),
                                  "-f", wav.string(),
                                  "-of", outputBase.string(),
                                  "-l", std::string(toString(language)),
                                  "-t", std::to_string(threads),
                                  "-pp", "-np", isVideo ? "-osrt" : "-olrc"};
    if (vadModel) {
        args.insert(args.end(), {"--vad", "-vm", vadModel->string(), "-vmsd", "8", "-vt", "0.3", "-vp", "200"});
    }
    args.insert(args.end(), {"-mc", "0"});
    if (language == Language::zh) {
        args.insert(args.end(), {"--prompt", "以下是普通话的句子，使用简体中文。"});
    }
    return args;
}

std::string WhisperJob::commandLine(const std::vector<std::string>& arguments) {
    std::string line = "  whisper-cli";
    for (const std::string& argument : arguments) {
        line += ' ';
        line += argument.find(' ') == std::string::npos ? argument : "\"" + argument + "\"";
    }
    return line;
}

int WhisperJob::threadCount(int processors) {
    return std::max(processors - 2, 4);
}

std::optional<int> WhisperJob::progressPercent(std::string_view chunk) {
    static const QRegularExpression pattern(QStringLiteral("progress\\s*=\\s*(\\d+)%"));
    const QString text = QString::fromUtf8(chunk.data(), static_cast<qsizetype>(chunk.size()));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // Only ASCII digits are a number here, and no more than 100 percent.
    bool ok = false;
    const int percent = match.captured(1).toInt(&ok);
    if (!ok || percent < 0) {
        return std::nullopt;
    }
    return std::min(percent, 100);
}

void WhisperJob::progress(double value, const std::string& text) const {
    if (onProgress_) {
        onProgress_(value, text);
    }
}

void WhisperJob::cancel() {
    cancelled_.store(true, std::memory_order_release);
    if (extractor_.stop) {
        extractor_.stop();
    }
    // A running recognizer notices the flag within RecognizerProcess::pollMs and is ended.
}

WhisperJob::Outcome WhisperJob::run() {
    // Installed: a model and a recognizer that may be run.
    const std::optional<fs::path> model = runtime_.whisperModel();
    if (!model || !recognizer(runtime_)) {
        return WhisperError{WhisperError::Kind::notInstalled};
    }
    if (cancelled()) {
        return WhisperError{WhisperError::Kind::cancelled};
    }
    progress(0.0, "正在提取音轨…");

    // Extraction: 16 kHz mono 16-bit PCM, no audio filters (the user's equalizer never reaches the
    // recognizer), into a private temporary folder that goes away with this run.
    const std::unique_ptr<QTemporaryDir> scratch = privateFolder(fs::path(QDir::tempPath().toStdString()), "varel-asr-");
    if (!scratch) {
        return WhisperError{WhisperError::Kind::extractionFailed};
    }
    const fs::path wav = pathOf(*scratch) / ("varel-asr-" + makeUuid() + ".wav");
    const OptionList options{
            {"audio-channels", "mono"}, {"audio-samplerate", "16000"}, {"audio-format", "s16"}, {"af", ""}};
    const bool extracted = extractor_.render && extractor_.render(media_.string(), wav.string(), options, extractionTimeout);
    // A cancel stops the render early: that is a cancellation, not a failed extraction.
    if (cancelled()) {
        return WhisperError{WhisperError::Kind::cancelled};
    }
    if (!extracted || !isRegularFile(wav)) {
        return WhisperError{WhisperError::Kind::extractionFailed};
    }

    if (debugDir_) {
        const fs::path copy = *debugDir_ / ("asr-input-" + Runtime::key(media_) + ".wav");
        std::error_code ignored;
        fs::remove(copy, ignored);
        fs::copy_file(wav, copy, ignored);
    }
    return recognize(wav, *model);
}

WhisperJob::Outcome WhisperJob::recognize(const fs::path& wav, const fs::path& model) {
    const std::optional<fs::path> program = recognizer(runtime_);
    if (!program) {
        return WhisperError{WhisperError::Kind::notInstalled};
    }
    // The recognizer writes into a private folder beside the result; only a clean run's file is
    // moved out of it, and anything else goes away with the folder.
    const fs::path folder = outputFolder(runtime_, isVideo_);
    const std::unique_ptr<QTemporaryDir> partial = privateFolder(folder, ".varel-asr-");
    if (!partial) {
        return WhisperError{WhisperError::Kind::recognizerFailed, -1};
    }
    const std::string name = Runtime::key(media_) + ".whisper";
    const std::string extension = isVideo_ ? ".srt" : ".lrc";
    const fs::path base = pathOf(*partial) / name;
    const fs::path written = pathOf(*partial) / (name + extension);
    const fs::path result = folder / (name + extension);

    const std::vector<std::string> args =
            arguments(model, wav, base, language_, threadCount(QThread::idealThreadCount()), isVideo_, runtime_.vadModel());
    if (logger_) {
        logger_(commandLine(args));
    }
    QStringList list;
    for (const std::string& argument : args) {
        list.push_back(QString::fromStdString(argument));
    }
    RecognizerProcess process(*program, list);
    progress(0.01, "正在识别…");
    // A cancel that came during the preparation: the recognizer is not started at all.
    if (cancelled()) {
        return WhisperError{WhisperError::Kind::cancelled};
    }
    if (const std::optional<std::string> failure = process.start()) {
        if (logger_) {
            logger_("  whisper-cli 启动不了：" + *failure);
        }
        return WhisperError{WhisperError::Kind::launchFailed, 0, *failure};
    }
    const RecognizerProcess::Exit exit = process.wait(
            [this](const QByteArray& bytes) {
                if (const std::optional<int> percent =
                            progressPercent(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
                    progress(*percent / 100.0, "正在识别… " + std::to_string(*percent) + "%");
                }
            },
            [this] { return cancelled(); });
    if (cancelled()) {
        return WhisperError{WhisperError::Kind::cancelled};
    }
    if (exit.crashed || exit.status != 0 || !isRegularFile(written)) {
        return WhisperError{WhisperError::Kind::recognizerFailed, exit.crashed ? 128 + exit.status : exit.status};
    }

    // Clean-up: a text that is not UTF-8 stays as the recognizer wrote it.
    if (const std::optional<std::string> text = readFile(written); text && text::isValidUtf8(*text)) {
        const auto [cleaned, removed] = isVideo_ ? ASRCleanup::cleanSRT(*text) : ASRCleanup::cleanLRC(*text);
        if (removed > 0 && writeFile(written, cleaned)) {
            removedJunk_.store(removed, std::memory_order_release);
        }
    }
    std::error_code error;
    fs::rename(written, result, error);
    if (error) {
        return WhisperError{WhisperError::Kind::recognizerFailed, 0};
    }
    progress(1.0, "完成");
    return Result{result, removedJunk()};
}

} // namespace quarl
