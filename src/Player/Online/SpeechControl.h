#pragma once
// SpeechControl: the speech-to-text side of the controller: starting, following and cancelling a
// recognition job, delivering its result, and reading saved recognised lyrics back.

#include "Online/Runtime/Runtime.h"
#include "Online/Speech/WhisperJob.h"
#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Lyrics/Lyrics.h"
#include "PlayerCore/Media/MediaItem.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quarl {

class Clock;
class HudControl;
class PlaybackEngine;
class QueueModel;

// At most one job runs at a time, on a worker thread of its own; its progress and its end come back
// to the GUI thread, where progress of a job that is no longer the running one is dropped. A video's
// result is added to the engine and shown at once; an audio file's result becomes its shown lyrics
// (handed on with `lyricsRecognised`).
// When the user has moved on, the result stays under the media key in the runtime folder and is
// picked up the next time the item plays.
class SpeechControl : public QObject {
    Q_OBJECT
    // A job runs (the progress capsule shows).
    Q_PROPERTY(bool asrRunning READ asrRunning NOTIFY asrChanged)
    // The running job's progress from 0 to 1; 0 when none runs.
    Q_PROPERTY(double asrProgress READ asrProgressValue NOTIFY asrChanged)
    // The job's status line; after a job it keeps its last text.
    Q_PROPERTY(QString asrStatus READ asrStatusText NOTIFY asrChanged)

public:
    // Makes the audio extraction of one job (the engine's offline render unless a test replaces it).
    using MakeExtractor = std::function<WhisperJob::AudioExtractor()>;

    // The item recognised is the current one of `queue`; the recogniser, its models and the saved
    // results live in `runtime`. `debugDir` gives, in self-test mode, the folder for the copy of each
    // extracted WAV.
    SpeechControl(const QueueModel& queue, const Runtime& runtime, Clock& clock, HudControl& hud,
                  PlaybackEngine* engine, std::function<std::optional<std::filesystem::path>()> debugDir,
                  QObject* parent = nullptr);
    // A running job is cancelled and waited for; its result goes nowhere.
    ~SpeechControl() override;

    const std::optional<double>& asrProgress() const { return asrProgress_; }
    const std::string& asrStatus() const { return asrStatus_; }
    // The running job, or none.
    const WhisperJob* asrJob() const { return asrJob_.get(); }
    bool asrRunning() const { return asrProgress_.has_value(); }
    double asrProgressValue() const { return asrProgress_.value_or(0.0); }
    QString asrStatusText() const { return QString::fromStdString(asrStatus_); }

    // The recognizer and a model are installed in the runtime folder.
    bool isAvailable() const;
    // Starts recognition of the current item, or says in the HUD why not.
    void generateSubtitles(WhisperJob::Language language);
    Q_INVOKABLE void generateSubtitles() { generateSubtitles(WhisperJob::Language::automatic); }
    // Cancels the running job (stops the extraction, ends the recognizer); its end reports it.
    Q_INVOKABLE void cancelRecognition();

    // The saved recognised lyrics of an audio file item ("lyrics/<key>.whisper.lrc"); nothing for
    // other items or when the file is missing or unreadable.
    std::optional<Lyrics> savedASRLyrics(const MediaItem& item) const;

    void setExtractorMaker(MakeExtractor make) { makeExtractor_ = std::move(make); }
    // Where the diagnostic lines go (the self-test log unless replaced).
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }

signals:
    void asrChanged();
    // A job has ended (after its result was delivered or its failure shown).
    void asrFinished();
    // A video's result was added to the engine: its track list is to be read again.
    void subtitlesAttached();
    // An audio item's result, to be shown as its lyrics.
    void lyricsRecognised(const Lyrics& lyrics);

private:
    void setProgress(std::optional<double> value, std::optional<std::string> status);
    void finish(const std::shared_ptr<WhisperJob>& job, const WhisperJob::Outcome& outcome);

    const QueueModel& queue_;
    const Runtime& runtime_;
    Clock& clock_;
    HudControl& hud_;
    PlaybackEngine* engine_;
    std::function<std::optional<std::filesystem::path>()> debugDir_;
    MakeExtractor makeExtractor_;
    std::function<void(const std::string&)> log_;

    std::optional<double> asrProgress_;
    std::string asrStatus_;
    std::shared_ptr<WhisperJob> asrJob_;
    // What the running job was started for.
    Url jobUrl_;
    bool jobIsVideo_ = false;
    double jobStart_ = 0;
    // The job's own thread: a recognition takes minutes and must not hold a slot of the shared pool.
    QThreadPool worker_;
};

} // namespace quarl
