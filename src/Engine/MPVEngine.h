#pragma once
// The libmpv engine: the player's one PlaybackEngine, and its offline renders.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QImage>
#include <QObject>

#include <mpv/client.h>

#include "Engine/MPVCapabilities.h"
#include "Engine/PlaybackEngine.h"
#include "Engine/Threads/CancelToken.h"
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Foundation/Url.h"

namespace quarl {

class SerialQueue;
class ThreadWakeup;

// The one bridge between the player and libmpv: creates and configures the client handle, pumps
// its events on the "kelmo.mpv.events" thread and hands each one to the GUI thread, and offers the
// commands and queries the controller uses. The engine never interprets what it reports.
//
// Threads: the engine is created, used and destroyed on the GUI thread. The event handler is
// always called there, in libmpv's order: a turn of the event loop that finds events waiting
// handles all of them. libmpv's wakeup callback only queues a drain on the event thread; the log
// file belongs to that thread. Events cross to the GUI thread through a locked outbox and a
// ThreadWakeup.
//
// Shutdown order: a video layer attached to `handle()` must free its render context before
// `shutdown()` (or the destructor) runs.
class MPVEngine : public QObject, public PlaybackEngine {
    Q_OBJECT

public:
    using Capabilities = MPVCapabilities;
    // Ordered (name, value) option pairs.
    using OptionList = std::vector<std::pair<std::string, std::string>>;

    struct Settings {
        // The "af" option, unchanged (may be empty): the equalizer's filter chain at start.
        std::string initialAudioFilter;
        // The file named by the "mpvLogFile" launch switch; empty means no log.
        std::string logFile;
        // Options set after the fixed ones and the audio outputs (AudioOutputOrder), in order
        // (headless runs set "vo" and "ao" to "null").
        OptionList extraOptions;
    };

    // One of the fixed start-up options. When libmpv does not know `name`, `olderName` (if any) is
    // the same option under the name mpv 0.35 uses.
    struct FixedOption {
        std::string_view name;
        std::string_view value;
        std::string_view olderName;
    };
    // The fixed options in the order they are set ("af" follows them, then the extra options).
    static const std::vector<FixedOption>& fixedOptions();
    // The quality options of the fixed list that a software OpenGL renderer cannot afford (and
    // draws wrongly): the scalers, linear and sigmoid scaling, debanding and dithering.
    static const std::vector<std::string_view>& qualityScalerOptions();
    // Puts each quality option back to libmpv's own default (its "option-info/<name>/default-value");
    // any thread. False when libmpv refused one.
    static bool useDefaultScalers(mpv_handle* handle);

    explicit MPVEngine(Settings settings, QObject* parent = nullptr);
    ~MPVEngine() override;

    MPVEngine(const MPVEngine&) = delete;
    MPVEngine& operator=(const MPVEngine&) = delete;

    // The event handler (setEventHandler sets it); called on the GUI thread.
    EventHandler onEvent;

    // The libmpv handle from a successful start until shutdown(); null when creation or start-up
    // failed. Callers may read and write properties on it directly.
    mpv_handle* handle() const { return handle_.load(std::memory_order_acquire); }
    bool hasHandle() const override { return handle() != nullptr; }
    const Capabilities& capabilities() const { return capabilities_; }
    // Fixed options this libmpv knows under no name (listed once at creation).
    const std::vector<std::string>& unsupportedOptions() const { return unsupportedOptions_; }

    // "loadfile" with the file's path (file URLs) or the URL's text, the mode, and for a start above
    // 0 the option "start=…" (after the index "-1" where libmpv takes one); the new entry's
    // "playlist_entry_id".
    std::optional<int64_t> load(const Url& url, std::optional<double> start, const std::string& mode) override;
    // One command, synchronously; the result code is not reported.
    void command(const std::vector<std::string>& args) override;
    // One command without waiting; its completion is not reported.
    void commandAsync(const std::vector<std::string>& args) override;

    std::optional<std::string> getString(const std::string& name) const override;
    std::optional<double> getDouble(const std::string& name) const override;
    std::optional<bool> getFlag(const std::string& name) const override;
    std::optional<int64_t> getInt(const std::string& name) const;
    // Property writes; false without a handle or when libmpv refuses. A double that is not finite
    // is never sent.
    bool setFlag(const std::string& name, bool value) override;
    bool setDouble(const std::string& name, double value) override;
    bool setString(const std::string& name, const std::string& value) override;

    // The current track list in libmpv's order.
    std::vector<Track> tracks() const override;
    // The current frame as "screenshot-raw" gives it ("subtitles" or "video" flags).
    std::optional<QImage> screenshotRaw(const std::string& flags) const override;

    void setEventHandler(EventHandler handler) override { onEvent = std::move(handler); }

    // Stops libmpv for good: removes the wakeup callback, clears the handle and terminates libmpv
    // on the event thread, waiting for a drain that runs. A second call does nothing.
    void shutdown() override;

    // ---- Offline runs: each a private, short-lived libmpv on the calling (worker) thread. ----

    // Decodes `input` into a WAV file at `output` (32-bit float unless the options say otherwise),
    // the caller's options applied after the fixed ones. True only when libmpv reached the input's
    // end ("eof") within `timeout` seconds and wrote a fresh output; the output is removed first and
    // again on failure. Refused on the GUI thread.
    static bool renderOffline(const std::string& input, const std::string& output, const OptionList& options,
                              double timeout, const CancelToken* cancel = nullptr);
    // Renders the window [start, start + length] of `input`, replacing the whole audio filter chain
    // at the given playback times (swaps applied in time order). Limited to 20 s; true like
    // renderOffline.
    static bool renderOfflineAFSwap(const std::string& input, const std::string& output, double start,
                                    double length, const std::string& initialAF,
                                    std::vector<std::pair<double, std::string>> swaps,
                                    const CancelToken* cancel = nullptr);

    // The decoded samples of [start, start + duration] of `input` (a start below 0, or not a
    // number, counts as 0): renders into "varel-seam-<UUID>.wav" in a private temporary folder
    // (8 s limit), reads it and removes the folder in every case. Nothing on any failure.
    static std::optional<LoopSeam::Audio> extractPCM(const std::string& input, double start, double duration,
                                                     const CancelToken* cancel = nullptr);

    // ---- Pure helpers, public for tests. ----

    static std::vector<std::string> loadfileArguments(const std::string& target, const std::string& mode,
                                                      std::optional<double> start, const Capabilities& caps);
    // The shortest text that reads back as the same number, with ".0" for whole numbers.
    static std::string startText(double seconds);
    // libmpv's end-of-file reason as text, "audio-output" for an error of the audio output; an
    // event without its record counts as "eof".
    static std::string endFileReason(const mpv_event_end_file* record);
    // "[%.3f][level][prefix] " followed by the message text.
    static std::string logLine(double seconds, std::string_view level, std::string_view prefix,
                               std::string_view text);
    // The tracks of a "track-list" read as a node, in its order: entries of an unknown type or without
    // an id are left out.
    static std::vector<Track> tracksFromNode(const mpv_node& list);
    // The checked image of a "screenshot-raw" result: no image for a non-positive size, a stride
    // below width × 4, no data, or data shorter than height × stride.
    static std::optional<QImage> imageFromRawScreenshot(int64_t width, int64_t height, int64_t stride,
                                                        std::string_view format, const void* data,
                                                        size_t size);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    static void onWakeup(void* context);
    void drainEvents();
    void pump();
    void deliver(Event event);
    // A seek makes the position reports still waiting for the GUI thread stale:
    // handled after the command, they would move the shown position back to before it (and a
    // quit in between would remember that old position). They are dropped, and so are those libmpv
    // sends until the seek has landed (or is refused, or the file ends): libmpv may report the old
    // position once more before it takes the command. The position it landed on follows at once.
    void holdPositionsForSeek();
    void deliverPosition(Event event);
    // The seek landed (with the handle: its position is reported) or will not.
    void settleSeeks(mpv_handle* handle);
    static constexpr uint64_t kSeekReply = 1; // reply_userdata of an asynchronous seek
    void deliverNext();
    void writeLog(const mpv_event_log_message& message);
    void applyOptions(mpv_handle* handle, const Settings& settings);

    // Declared first, destroyed last: the event thread wakes it until the queue has ended.
    std::unique_ptr<ThreadWakeup> wakeup_;
    std::unique_ptr<SerialQueue> queue_;
    std::atomic<mpv_handle*> handle_{nullptr};
    std::unique_ptr<std::FILE, FileCloser> logFile_; // event thread only once running
    std::chrono::steady_clock::time_point logStart_;
    Capabilities capabilities_;
    std::vector<std::string> unsupportedOptions_;

    std::mutex outboxMutex_;
    std::deque<Event> outbox_;
    bool seekUnsettled_ = false; // a seek was sent and has not landed: positions are held back
    // Event thread only: the entry of the last start-file event and its path then; a loaded
    // event and the property reports that follow belong to it.
    int64_t startedEntry_ = 0;
    std::string startedPath_;
};

} // namespace quarl
