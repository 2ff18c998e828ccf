// The live libmpv engine: start-up options, the event pump, commands and property access.
#include "Engine/MPVEngine.h"
#include "Engine/AudioOutputOrder.h"
#include "Engine/ExactSeekLeadIn.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Engine/MPVNames.h"
#include "Engine/MPVObservedProperty.h"
#include "Engine/Threads/SerialQueue.h"
#include "Engine/Threads/ThreadWakeup.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <QPointer>

namespace quarl {

namespace {

// Frees a text that libmpv allocated.
struct MPVFree {
    void operator()(char* text) const { mpv_free(text); }
};
using MPVText = std::unique_ptr<char, MPVFree>;

// The key of the entry's id in the map "loadfile" returns.
constexpr std::string_view kPlaylistEntryId = "playlist_entry_id";

// libmpv takes a command as an array of C strings closed by a null pointer, so two arguments give
// three pointers. They point into `args`, which must stay alive and unchanged until the call has
// returned.
std::vector<const char*> argumentArray(const std::vector<std::string>& args) {
    std::vector<const char*> array;
    array.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        array.push_back(arg.c_str());
    }
    array.push_back(nullptr);
    return array;
}

// libmpv reports a property that is unavailable without data, which becomes `none`, as do formats
// not handled here. For a string, `data` points to a char pointer rather than to the characters,
// hence the extra dereference.
MPVPropertyValue convertProperty(const mpv_event_property& property) {
    if (property.data == nullptr) {
        return MPVPropertyValue::none();
    }
    switch (property.format) {
    case MPV_FORMAT_STRING: {
        const char* text = *static_cast<char**>(property.data);
        return text ? MPVPropertyValue::ofString(text) : MPVPropertyValue::none();
    }
    case MPV_FORMAT_FLAG:
        return MPVPropertyValue::ofFlag(*static_cast<int*>(property.data) != 0);
    case MPV_FORMAT_INT64:
        return MPVPropertyValue::ofInt(*static_cast<int64_t*>(property.data));
    case MPV_FORMAT_DOUBLE:
        return MPVPropertyValue::ofDouble(*static_cast<double*>(property.data));
    default:
        return MPVPropertyValue::none();
    }
}

} // namespace

// Each row is a name, a value and, where libmpv renamed the option, the older name to fall back
// on. The rows are set before mpv_initialize, and later settings in applyOptions can override
// them. The table is built once, on first use.
const std::vector<MPVEngine::FixedOption>& MPVEngine::fixedOptions() {
    static const std::vector<FixedOption> options{
        {mpv::option::config, "no", {}},
        {mpv::option::terminal, "no", {}},
        {mpv::option::idle, "yes", {}},
        {mpv::option::inputDefaultBindings, "no", {}},
        {mpv::option::inputVoKeyboard, "no", {}},
        {mpv::option::inputMediaKeys, "no", {}},
        {mpv::option::osc, "no", {}},
        {mpv::option::loadStatsOverlay, "no", {}},
        {mpv::option::loadConsole, "no", mpv::option::loadOsdConsole},
        {mpv::option::loadSelect, "no", {}},
        {mpv::option::loadPositioning, "no", {}},
        {mpv::option::loadCommands, "no", {}},
        {mpv::option::loadContextMenu, "no", {}},
        {mpv::option::loadAutoProfiles, "no", {}},
        {mpv::option::osdLevel, "0", {}},
        {mpv::option::ytdl, "no", {}},
        // No user scripts either: the engine runs with scripts, web-video lookup and config files off.
        {mpv::option::loadScripts, "no", {}},
        {mpv::option::keepOpen, "no", {}},
        {mpv::option::prefetchPlaylist, "yes", {}},
        {mpv::option::gaplessAudio, "weak", {}},
        {mpv::option::audioDisplay, "no", {}},
        // The name the sound server shows for the player's stream.
        {mpv::option::audioClientName, "丹霓", {}},
        {mpv::option::volumeMax, "150", {}},
        {mpv::option::audioPitchCorrection, "yes", {}},
        {mpv::option::replaygain, "no", {}},
        {mpv::option::resumePlayback, "no", {}},
        {mpv::option::savePositionOnQuit, "no", {}},
        {mpv::option::demuxerMaxBytes, "150MiB", {}},
        {mpv::option::cache, "auto", {}},
        {mpv::exactSeekLeadInOption, mpv::exactSeekLeadIn, {}},
        {mpv::option::vo, "libmpv", {}},
        {mpv::option::hwdec, "auto-safe", {}},
        {mpv::option::hwdecCodecs, "all", {}},
        {mpv::option::scale, "ewa_lanczossharp", {}},
        {mpv::option::cscale, "ewa_lanczossharp", {}},
        {mpv::option::dscale, "mitchell", {}},
        {mpv::option::correctDownscaling, "yes", {}},
        {mpv::option::linearDownscaling, "yes", {}},
        {mpv::option::sigmoidUpscaling, "yes", {}},
        {mpv::option::tscale, "oversample", {}},
        {mpv::option::deband, "yes", {}},
        {mpv::option::ditherDepth, "auto", {}},
        {mpv::option::keepaspect, "yes", {}},
        {mpv::option::backgroundColor, "#000000", mpv::option::background},
        {mpv::option::subAuto, "fuzzy", {}},
        {mpv::option::subFilePaths, "subs:Subs:subtitles:Subtitles:字幕", {}},
        {mpv::option::slang, "chs,sc,zh-Hans,zh-CN,zh,chi,zho,cht,zh-Hant,eng,en", {}},
        {mpv::option::alang, "zh,chi,zho,ja,jpn,en,eng", {}},
        {mpv::option::subCodepage, "auto", {}},
        {mpv::option::subFont, "Noto Sans CJK SC", {}},
        {mpv::option::subFontSize, "46", {}},
        {mpv::option::subBold, "no", {}},
        {mpv::option::subBorderSize, "2.4", {}},
        {mpv::option::subShadowOffset, "1", {}},
        {mpv::option::subShadowColor, "#80000000", {}},
        {mpv::option::subMarginY, "48", {}},
        {mpv::option::subAssOverride, "no", {}},
        // After a seek, or a track chosen mid-play, the Matroska index is searched this far back for a
        // cue still on screen; mpv's 10 s loses long cues (a title card, a sign held for minutes).
        {mpv::option::mkvSubtitlePrerollSecsIndex, "600", {}},
        {mpv::option::audioChannels, "stereo,5.1,7.1", {}},
        {mpv::option::audioFormat, "float", {}},
    };
    return options;
}

// The picture quality rows of fixedOptions, which useDefaultScalers can put back to libmpv's own
// defaults on a running instance. `scale` is also the source for an option whose default is empty.
const std::vector<std::string_view>& MPVEngine::qualityScalerOptions() {
    static const std::vector<std::string_view> names{
        mpv::option::scale,
        mpv::option::cscale,
        mpv::option::dscale,
        mpv::option::correctDownscaling,
        mpv::option::linearDownscaling,
        mpv::option::sigmoidUpscaling,
        mpv::option::tscale,
        mpv::option::deband,
        mpv::option::ditherDepth,
    };
    return names;
}

// Asks the loaded library for its defaults instead of naming values here, so the result fits the
// version in use. One option that fails does not stop the rest; the return value tells whether
// every one was set.
bool MPVEngine::useDefaultScalers(mpv_handle* handle) {
    if (handle == nullptr) {
        return false;
    }
    auto defaultOf = [handle](const std::string& option) -> std::optional<std::string> {
        const std::string info =
            mpv::property::optionInfoPrefix + option + mpv::property::optionDefaultSuffix;
        MPVText text(mpv_get_property_string(handle, info.c_str()));
        return text ? std::optional<std::string>(text.get()) : std::nullopt;
    };
    bool all = true;
    for (const std::string_view name : qualityScalerOptions()) {
        const std::string option(name);
        std::optional<std::string> fallback = defaultOf(option);
        // An empty default ("dscale") means "as the upscaler"; set as an empty text, libmpv 0.35
        // crashes in its next render.
        if (fallback && fallback->empty()) {
            fallback = defaultOf(mpv::option::scale);
        }
        // Without a usable default the option keeps its present value. The empty check also covers
        // the case where the default of `scale`, taken as the fallback, is empty itself.
        if (!fallback || fallback->empty() ||
            mpv_set_property_string(handle, option.c_str(), fallback->c_str()) < 0) {
            all = false;
        }
    }
    return all;
}

// Builds the instance in the order libmpv needs: create, options, initialize, observe, and the
// wakeup callback last. If creating or initializing fails, the constructor returns before
// `handle_` is stored, and the methods that find no handle do nothing.
MPVEngine::MPVEngine(Settings settings, QObject* parent)
    : QObject(parent), wakeup_(std::make_unique<ThreadWakeup>([this] { deliverNext(); })),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("kelmo.mpv.events"))),
      logStart_(std::chrono::steady_clock::now()), capabilities_(MPVCapabilities::ofLoadedLibrary()) {
    mpv_handle* handle = mpv_create();
    if (handle == nullptr) {
        return;
    }
    // Options go in before mpv_initialize, because some of them, such as whether configuration
    // files are read, take effect during initialization.
    applyOptions(handle, settings);
    if (mpv_initialize(handle) < 0) {
        mpv_destroy(handle);
        return;
    }
    if (!settings.logFile.empty()) {
        // "w" empties an existing file; "e" keeps the descriptor out of child processes.
        logFile_.reset(std::fopen(settings.logFile.c_str(), "wbe"));
        // Log messages are requested only when a log file was asked for. If the file could not be
        // opened they still arrive, and writeLog drops them.
        mpv_request_log_messages(handle, mpv::logLevel::verbose);
    }
    // The reply id is 0 for all rows, so pump tells the properties apart by name. libmpv also
    // sends a first change event for an observed property, which gives the receiver its starting
    // values.
    for (const MPVObservedPropertyRow& row : observedProperties()) {
        mpv_observe_property(handle, 0, std::string(row.name).c_str(), row.format);
    }
    // The handle is published before the callback is set: the callback may come at once on another
    // thread, and a pump that found no handle would return and leave the events unread.
    handle_.store(handle, std::memory_order_release);
    mpv_set_wakeup_callback(handle, &MPVEngine::onWakeup, this);
}

MPVEngine::~MPVEngine() { shutdown(); }

// Sets the fixed options first, then the audio filter, the outputs and the caller's extra options.
// A later setting of the same name replaces the earlier one, so the order decides who wins.
void MPVEngine::applyOptions(mpv_handle* handle, const Settings& settings) {
    for (const FixedOption& option : fixedOptions()) {
        const std::string value(option.value);
        int result = mpv_set_option_string(handle, std::string(option.name).c_str(), value.c_str());
        // Only an unknown name leads to the older one; a value that libmpv refuses does not. For
        // example, a libmpv without `loadConsole` gets "no" under `loadOsdConsole`, and the option
        // counts as unsupported only if that name is unknown too.
        if (result == MPV_ERROR_OPTION_NOT_FOUND && !option.olderName.empty()) {
            result = mpv_set_option_string(handle, std::string(option.olderName).c_str(), value.c_str());
        }
        if (result == MPV_ERROR_OPTION_NOT_FOUND) {
            unsupportedOptions_.emplace_back(option.name);
        }
    }
    mpv_set_option_string(handle, mpv::property::af, settings.initialAudioFilter.c_str());
    // With a PipeWire socket present nothing is set, and libmpv keeps its own order of outputs.
    if (const std::optional<std::string> outputs = AudioOutputOrder::forThisProcess()) {
        mpv_set_option_string(handle, mpv::option::ao, outputs->c_str());
    }
    // Last, so that an extra option can override a fixed one, the filter or the outputs.
    for (const auto& [name, value] : settings.extraOptions) {
        mpv_set_option_string(handle, name.c_str(), value.c_str());
    }
}

// ---- Event pump ----

void MPVEngine::onWakeup(void* context) {
    if (context != nullptr) {
        static_cast<MPVEngine*>(context)->drainEvents();
    }
}

// libmpv may call the wakeup from one of its own threads and forbids calls into its client API
// from there. So the callback only queues a pump, and the events are read on the engine's queue.
void MPVEngine::drainEvents() {
    // The queue belongs to the engine and finishes before the engine is gone.
    queue_->async([this] { pump(); });
}

// Reads events until libmpv has none left, because one wakeup can stand for several. It runs on
// the engine's queue, the place where `startedEntry_` and `startedPath_` are written, and passes
// its reports to the outbox for deliverNext.
void MPVEngine::pump() {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return;
    }
    for (;;) {
        // A timeout of 0 returns MPV_EVENT_NONE at once instead of blocking. The event and its
        // data are valid only until the next mpv_wait_event on this handle, so a report must not
        // keep pointers into them.
        mpv_event* event = mpv_wait_event(handle, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return;
        case MPV_EVENT_SHUTDOWN:
            deliver(Event::shutdown());
            return;
        case MPV_EVENT_LOG_MESSAGE:
            if (event->data != nullptr) {
                writeLog(*static_cast<mpv_event_log_message*>(event->data));
            }
            break;
        case MPV_EVENT_START_FILE: {
            // The path is read as the entry starts: by its loaded event libmpv may be on to the
            // next load already.
            const auto* record = static_cast<mpv_event_start_file*>(event->data);
            // Remembered for the reports that follow: the loaded event and the property changes
            // carry this id, so the receiver can match them to the entry it asked for.
            startedEntry_ = record ? record->playlist_entry_id : 0;
            MPVText path(mpv_get_property_string(handle, mpv::property::path));
            startedPath_ = path ? std::string(path.get()) : std::string();
            break;
        }
        case MPV_EVENT_END_FILE: {
            // An entry that ends may never report where its seek landed. The hold is lifted
            // without a position, or time reports would stay withheld until the next playback
            // restart.
            settleSeeks(nullptr);
            const auto* record = static_cast<mpv_event_end_file*>(event->data);
            Event report = Event::endFile(endFileReason(record), record ? record->playlist_entry_id : 0);
            // A redirect means the entry was replaced by the entries found in it, such as the
            // lines of a playlist file. A first id of 7 and a count of 3 stand for the entries 7,
            // 8 and 9.
            if (record && record->reason == MPV_END_FILE_REASON_REDIRECT) {
                report.insertedEntry = record->playlist_insert_id;
                report.insertedCount = record->playlist_insert_num_entries;
            }
            deliver(std::move(report));
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            // The seek has landed: its position is the first report after it.
            settleSeeks(handle);
            break;
        case MPV_EVENT_COMMAND_REPLY:
            // Seeks sent by commandAsync carry kSeekReply and other commands 0, so a failed reply
            // to something else leaves the hold alone. A seek that was accepted is settled by the
            // playback restart instead.
            if (event->reply_userdata == kSeekReply && event->error < 0) {
                settleSeeks(nullptr); // refused: the old position stands
            }
            break;
        case MPV_EVENT_FILE_LOADED:
            deliver(Event::fileLoaded(startedPath_, startedEntry_));
            break;
        case MPV_EVENT_IDLE:
            deliver(Event::idle());
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            if (property != nullptr && property->name != nullptr) {
                Event report = Event::property(property->name, convertProperty(*property));
                report.entry = startedEntry_;
                // Only the playback time is held back during a seek; other properties go straight
                // to the outbox.
                if (std::string_view(property->name) == mpv::property::timePos) {
                    deliverPosition(std::move(report));
                } else {
                    deliver(std::move(report));
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

// Appends on the event thread and wakes the receiving side, where deliverNext takes the event out.
// The lock ends before the wake because deliverNext needs the same mutex.
void MPVEngine::deliver(Event event) {
    {
        std::lock_guard lock(outboxMutex_);
        outbox_.push_back(std::move(event));
    }
    wakeup_->wake();
}

void MPVEngine::deliverNext() {
    // Every event waiting as this turn began, in libmpv's order. A burst (a file's first reports,
    // its failure and the idle engine after it) is handled in one turn rather than one event a
    // turn, each behind whatever else the GUI thread has queued by then (the chunks of a long batch
    // going into the queue, say). Events arriving meanwhile wait for the next turn, so a busy
    // engine never keeps the GUI thread to itself.
    size_t waiting = 0;
    {
        std::lock_guard lock(outboxMutex_);
        // The count is fixed here. With three events waiting and two more arriving during the
        // handlers, this turn takes at most three and the wake at the end asks for another.
        waiting = outbox_.size();
    }
    // The handler may release the engine while it runs.
    const QPointer<MPVEngine> alive(this);
    for (; waiting > 0; --waiting) {
        std::optional<Event> event;
        {
            // Taken one at a time: a seek sent by a handler drops the positions still waiting.
            std::lock_guard lock(outboxMutex_);
            // A handler that sent a seek has erased the waiting positions, so the outbox can run
            // empty before the count reaches zero.
            if (outbox_.empty()) {
                break;
            }
            event = std::move(outbox_.front());
            outbox_.pop_front();
        }
        // The handler runs with the lock released, since a seek it sends locks the same mutex in
        // holdPositionsForSeek. Without a handler the event is dropped.
        if (onEvent) {
            // A copy, so that the handler may replace onEvent while it runs.
            const auto handler = onEvent;
            handler(*event);
        }
        // Once the engine is gone no member may be touched, not even the mutex below.
        if (!alive) {
            return;
        }
    }
    bool more = false;
    {
        std::lock_guard lock(outboxMutex_);
        more = !outbox_.empty();
    }
    if (more) {
        wakeup_->wake();
    }
}

// Called from pump, so lines are written one after another in libmpv's order. A message with a
// missing part is skipped, as logLine needs all three texts.
void MPVEngine::writeLog(const mpv_event_log_message& message) {
    if (!logFile_ || message.prefix == nullptr || message.level == nullptr || message.text == nullptr) {
        return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - logStart_).count();
    const std::string line = logLine(seconds, message.level, message.prefix, message.text);
    std::fwrite(line.data(), 1, line.size(), logFile_.get());
    // Flushed line by line, so that the log is complete up to the last message if the process
    // dies.
    std::fflush(logFile_.get());
}

// ---- Commands and queries ----

std::optional<int64_t> MPVEngine::load(const Url& url, std::optional<double> start, const std::string& mode) {
    // Runs "loadfile" and waits for its result, from which the id of the new playlist entry is
    // taken. That id comes back later in the reports for this entry. An empty result means that
    // the command failed or that its reply held no id.
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return std::nullopt;
    }
    // A local file is passed as a plain path, so percent escapes in its URL do not reach libmpv;
    // other URLs go as their full text.
    const std::string target = url.isFileUrl() ? url.path() : url.absoluteString();
    const std::vector<std::string> args = loadfileArguments(target, mode, start, capabilities_);
    auto array = argumentArray(args); // points into `args`
    mpv_node result;
    // Zeroed so that the format reads as MPV_FORMAT_NONE until libmpv fills the node.
    std::memset(&result, 0, sizeof result);
    if (mpv_command_ret(handle, array.data(), &result) < 0) {
        return std::nullopt;
    }
    std::optional<int64_t> entry;
    if (result.format == MPV_FORMAT_NODE_MAP && result.u.list != nullptr) {
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            if (map->keys[i] && std::string_view(map->keys[i]) == kPlaylistEntryId &&
                map->values[i].format == MPV_FORMAT_INT64) {
                entry = map->values[i].u.int64;
            }
        }
    }
    // The map belongs to the caller and is freed with libmpv's own function; the id was copied out
    // as a number before.
    mpv_free_node_contents(&result);
    return entry;
}

// Sends a command and waits until libmpv has carried it out. For a seek the position reports are
// held from before the call, and pump releases them when the seek lands.
void MPVEngine::command(const std::vector<std::string>& args) {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return;
    }
    const bool seek = !args.empty() && args.front() == mpv::command::seek;
    if (seek) {
        // Must come before the command: the restart event can reach the event thread before
        // mpv_command returns. A hold set after that would find nothing left to lift it.
        holdPositionsForSeek();
    }
    auto array = argumentArray(args);
    if (mpv_command(handle, array.data()) < 0 && seek) {
        settleSeeks(nullptr);
    }
}

// Like `command`, but without waiting for the result. A refused seek can therefore show in two
// places: as a negative return here, or later as a failed reply that pump recognises by
// kSeekReply.
void MPVEngine::commandAsync(const std::vector<std::string>& args) {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return;
    }
    const bool seek = !args.empty() && args.front() == mpv::command::seek;
    if (seek) {
        holdPositionsForSeek();
    }
    auto array = argumentArray(args);
    if (mpv_command_async(handle, seek ? kSeekReply : 0, array.data()) < 0 && seek) {
        settleSeeks(nullptr);
    }
}

// Removes the positions still waiting and starts the hold under one lock, so no position from
// before the seek slips in between. An outbox of time 12.0, a pause change and time 12.1 keeps
// just the pause change.
void MPVEngine::holdPositionsForSeek() {
    std::lock_guard lock(outboxMutex_);
    std::erase_if(outbox_, [](const Event& event) {
        return event.kind == Event::Kind::property && event.name() == mpv::property::timePos;
    });
    seekUnsettled_ = true;
}

// The way for ordinary time reports out of pump. The landing position from settleSeeks goes
// through `deliver` instead, once the hold has been cleared.
void MPVEngine::deliverPosition(Event event) {
    {
        // Checked and queued under one lock: a seek sent in between drops it either way.
        std::lock_guard lock(outboxMutex_);
        if (seekUnsettled_) {
            return; // from before the seek, or on its way
        }
        outbox_.push_back(std::move(event));
    }
    wakeup_->wake();
}

// Ends the hold that a seek started. With a handle it also reports the position reached; with null
// it only lifts the hold, for a seek that was refused or whose entry ended. Without a hold it does
// nothing, so a playback restart that no seek caused adds no report.
void MPVEngine::settleSeeks(mpv_handle* handle) {
    {
        std::lock_guard lock(outboxMutex_);
        if (!std::exchange(seekUnsettled_, false)) {
            return;
        }
    }
    // The reports held back while the seek was on its way: the position it landed on, at once.
    double position = 0;
    // Read after the lock is released, since the call waits for libmpv's core and the GUI thread
    // needs the same mutex. If the read fails, the next regular time report brings the position.
    if (handle != nullptr && mpv_get_property(handle, mpv::property::timePos, MPV_FORMAT_DOUBLE, &position) >= 0) {
        Event report = Event::property(mpv::property::timePos, MPVPropertyValue::ofDouble(position));
        report.entry = startedEntry_; // with a handle only on the event thread
        deliver(std::move(report));
    }
}

// Like the other getters, this asks libmpv directly and waits for its core. The result is empty
// when there is no handle or the property is unavailable at the moment. An available but empty
// text is returned as an empty string.
std::optional<std::string> MPVEngine::getString(const std::string& name) const {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return std::nullopt;
    }
    MPVText text(mpv_get_property_string(handle, name.c_str()));
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get());
}

std::optional<double> MPVEngine::getDouble(const std::string& name) const {
    mpv_handle* handle = this->handle();
    double value = 0;
    if (handle == nullptr || mpv_get_property(handle, name.c_str(), MPV_FORMAT_DOUBLE, &value) < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> MPVEngine::getFlag(const std::string& name) const {
    mpv_handle* handle = this->handle();
    // libmpv writes an int for MPV_FORMAT_FLAG, so a bool would be too small to receive it.
    int value = 0;
    if (handle == nullptr || mpv_get_property(handle, name.c_str(), MPV_FORMAT_FLAG, &value) < 0) {
        return std::nullopt;
    }
    return value != 0;
}

std::optional<int64_t> MPVEngine::getInt(const std::string& name) const {
    mpv_handle* handle = this->handle();
    int64_t value = 0;
    if (handle == nullptr || mpv_get_property(handle, name.c_str(), MPV_FORMAT_INT64, &value) < 0) {
        return std::nullopt;
    }
    return value;
}

bool MPVEngine::setFlag(const std::string& name, bool value) {
    mpv_handle* handle = this->handle();
    // MPV_FORMAT_FLAG is read through an int pointer, so the bool is widened first.
    int flag = value ? 1 : 0;
    return handle != nullptr && mpv_set_property(handle, name.c_str(), MPV_FORMAT_FLAG, &flag) >= 0;
}

bool MPVEngine::setDouble(const std::string& name, double value) {
    mpv_handle* handle = this->handle();
    // NaN and infinity are refused here and do not reach libmpv.
    if (handle == nullptr || !std::isfinite(value)) {
        return false;
    }
    return mpv_set_property(handle, name.c_str(), MPV_FORMAT_DOUBLE, &value) >= 0;
}

// libmpv parses the text according to the property's type; false means that there is no handle or
// that libmpv did not accept the value.
bool MPVEngine::setString(const std::string& name, const std::string& value) {
    mpv_handle* handle = this->handle();
    return handle != nullptr && mpv_set_property_string(handle, name.c_str(), value.c_str()) >= 0;
}

std::vector<MPVEngine::Track> MPVEngine::tracks() const {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return {};
    }
    // The whole list in one read: every read waits for libmpv's core, which is busy while a file
    // opens, and the caller is the GUI thread.
    mpv_node list;
    std::memset(&list, 0, sizeof list);
    if (mpv_get_property(handle, mpv::property::trackList, MPV_FORMAT_NODE, &list) < 0) {
        return {};
    }
    // The node tree is freed right after this, so a Track must not hold pointers into it.
    std::vector<Track> tracks = tracksFromNode(list);
    mpv_free_node_contents(&list);
    return tracks;
}

// Turns libmpv's "track-list" node, an array with one map per track, into tracks in the same
// order. Anything but an array gives an empty list, and an entry that is not a map is skipped.
std::vector<MPVEngine::Track> MPVEngine::tracksFromNode(const mpv_node& list) {
    std::vector<Track> tracks;
    if (list.format != MPV_FORMAT_NODE_ARRAY || list.u.list == nullptr) {
        return tracks;
    }
    for (int index = 0; index < list.u.list->num; ++index) {
        const mpv_node& entry = list.u.list->values[index];
        if (entry.format != MPV_FORMAT_NODE_MAP || entry.u.list == nullptr) {
            continue;
        }
        // Kept outside `track` as optionals, because the keys are taken in whatever order they
        // come and an entry may lack either one.
        std::optional<MPVTrack::Kind> kind;
        std::optional<int64_t> id;
        Track track;
        const mpv_node_list* map = entry.u.list;
        for (int i = 0; i < map->num; ++i) {
            const std::string_view key = map->keys[i] ? map->keys[i] : "";
            const mpv_node& value = map->values[i];
            // The format is checked before the union is read, since only the member that belongs
            // to it is valid. A known key with an unexpected format is passed over, and the track
            // keeps its default.
            if (value.format == MPV_FORMAT_STRING && value.u.string != nullptr) {
                const char* text = value.u.string;
                if (key == mpv::trackField::type) {
                    kind = fromString<MPVTrack::Kind>(text);
                } else if (key == mpv::trackField::title) {
                    track.title = text;
                } else if (key == mpv::trackField::lang) {
                    track.lang = text;
                } else if (key == mpv::trackField::codec) {
                    track.codec = text;
                }
            } else if (value.format == MPV_FORMAT_INT64 && key == mpv::trackField::id) {
                id = value.u.int64;
            } else if (value.format == MPV_FORMAT_FLAG) {
                const bool flag = value.u.flag != 0;
                if (key == mpv::trackField::external) {
                    track.isExternal = flag;
                } else if (key == mpv::trackField::selected) {
                    track.isSelected = flag;
                } else if (key == mpv::trackField::albumArt) {
                    track.isAlbumArt = flag;
                }
            }
        }
        // A track without a kind or an id cannot be told apart or selected, so it is left out; the
        // other fields may be missing.
        if (!kind || !id) {
            continue;
        }
        track.kind = *kind;
        track.id = *id;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// Takes a picture of the current video through a node command, because the reply is a map with the
// size, the stride, the pixel format and the bytes. `flags` is passed on as the command's
// argument. No picture comes back if the command fails or the map does not describe a usable
// image.
std::optional<QImage> MPVEngine::screenshotRaw(const std::string& flags) const {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return std::nullopt;
    }
    mpv_node items[2];
    items[0].format = MPV_FORMAT_STRING;
    // The node's string member is not const, but libmpv only reads the arguments, so casting the
    // constant away changes nothing.
    items[0].u.string = const_cast<char*>(mpv::command::screenshotRaw);
    items[1].format = MPV_FORMAT_STRING;
    items[1].u.string = const_cast<char*>(flags.c_str());
    // Two values and no keys, as an array node has none. The list and its items live on the stack,
    // which is enough because the call is synchronous.
    mpv_node_list list{2, items, nullptr};
    mpv_node args;
    args.format = MPV_FORMAT_NODE_ARRAY;
    args.u.list = &list;

    mpv_node result;
    std::memset(&result, 0, sizeof result);
    if (mpv_command_node(handle, &args, &result) < 0) {
        return std::nullopt;
    }
    std::optional<QImage> image;
    if (result.format == MPV_FORMAT_NODE_MAP && result.u.list != nullptr) {
        int64_t width = 0, height = 0, stride = 0;
        // Used when the reply names no format.
        std::string format = mpv::screenshotFormat::bgr0;
        const void* data = nullptr;
        size_t size = 0;
        const mpv_node_list* map = result.u.list;
        for (int i = 0; i < map->num; ++i) {
            const std::string_view key = map->keys[i] ? map->keys[i] : "";
            const mpv_node& value = map->values[i];
            if (value.format == MPV_FORMAT_INT64) {
                if (key == mpv::screenshotField::width) {
                    width = value.u.int64;
                } else if (key == mpv::screenshotField::height) {
                    height = value.u.int64;
                } else if (key == mpv::screenshotField::stride) {
                    stride = value.u.int64;
                }
            } else if (value.format == MPV_FORMAT_STRING && key == mpv::screenshotField::format &&
                       value.u.string) {
                format = value.u.string;
            } else if (value.format == MPV_FORMAT_BYTE_ARRAY && key == mpv::screenshotField::data &&
                       value.u.ba) {
                // Points into `result`, so the image has to be made before the node is freed
                // below; imageFromRawScreenshot returns its own copy of the pixels.
                data = value.u.ba->data;
                size = value.u.ba->size;
            }
        }
        image = imageFromRawScreenshot(width, height, stride, format, data, size);
    }
    mpv_free_node_contents(&result);
    return image;
}

// Takes the instance down in steps: no more wakeups, no more handle for new calls, then the
// destruction. A second call, such as the destructor's after an explicit shutdown, finds no handle
// and returns.
void MPVEngine::shutdown() {
    mpv_handle* handle = this->handle();
    if (handle == nullptr) {
        return;
    }
    // After this returns libmpv calls no wakeup any more; pump blocks that start now return at once.
    mpv_set_wakeup_callback(handle, nullptr, nullptr);
    handle_.store(nullptr, std::memory_order_release);
    // Destroyed on the event queue, behind a pump that may still be running with the old handle,
    // and waited for, so nothing is left in libmpv on return. The log file is closed there too, as
    // pump writes to it.
    queue_->sync([this, handle] {
        mpv_terminate_destroy(handle);
        logFile_.reset();
    });
}

// ---- Pure helpers ----

std::vector<std::string> MPVEngine::loadfileArguments(const std::string& target, const std::string& mode,
                                                      std::optional<double> start, const Capabilities& caps) {
    // A start of 12.5 gives the target and mode followed by "-1" and the start option with 12.5;
    // without `loadfileIndex` the "-1" is left out. A missing, zero, negative or non-finite start
    // adds neither, and the file plays from its beginning.
    std::vector<std::string> args{mpv::command::loadfile, target, mode};
    if (start && std::isfinite(*start) && *start > 0) {
        if (caps.loadfileIndex) {
            // Fills the index place so that the options land in the fourth; libmpv uses the index
            // only with the modes that insert at a position.
            args.emplace_back("-1");
        }
        args.push_back(std::string(mpv::option::start) + "=" + startText(*start));
    }
    return args;
}

// Gives a text of digits alone a decimal part: "90" becomes "90.0". A text with a point or an
// exponent, such as "12.5", stays as it is.
std::string MPVEngine::startText(double seconds) {
    std::string text = numtext::shortest(seconds);
    if (text.find_first_not_of("-0123456789") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// Maps libmpv's end reason to the engine's names, for live playback and the offline renders alike.
// A missing record counts as the normal end, and a reason not listed here counts as quit.
std::string MPVEngine::endFileReason(const mpv_event_end_file* record) {
    if (record == nullptr) {
        return mpv::endFileReason::eof;
    }
    switch (record->reason) {
    case MPV_END_FILE_REASON_EOF:
        return mpv::endFileReason::eof;
    case MPV_END_FILE_REASON_STOP:
        return mpv::endFileReason::stop;
    case MPV_END_FILE_REASON_ERROR:
        // An audio output that could not be opened has its own name, so the receiver can tell it
        // from a file that failed to play.
        return record->error == MPV_ERROR_AO_INIT_FAILED ? mpv::endFileReason::audioOutput
                                                         : mpv::endFileReason::error;
    case MPV_END_FILE_REASON_REDIRECT:
        return mpv::endFileReason::redirect;
    default:
        return mpv::endFileReason::quit;
    }
}

// Seconds 1.5, level "v", prefix "cplayer" and text "Hi" give "[1.500][v][cplayer] Hi". No line
// break is added, because libmpv's messages bring their own.
std::string MPVEngine::logLine(double seconds, std::string_view level, std::string_view prefix,
                               std::string_view text) {
    std::string line = "[" + numtext::fixed(seconds, 3) + "][";
    line += level;
    line += "][";
    line += prefix;
    line += "] ";
    line += text;
    return line;
}

// Checks the sizes that came with the data before a pixel is read, then returns an image that owns
// its memory. The order of the checks matters: each one makes the arithmetic of the next free of
// overflow.
std::optional<QImage> MPVEngine::imageFromRawScreenshot(int64_t width, int64_t height, int64_t stride,
                                                        std::string_view format, const void* data,
                                                        size_t size) {
    // Keeps four bytes per pixel within an int: the limit is 536870911, and four times that is
    // 2147483644.
    constexpr int64_t maxSide = std::numeric_limits<int>::max() / 4;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide || data == nullptr || size == 0) {
        return std::nullopt;
    }
    // A row needs at least four bytes per pixel, so a width of 1920 asks for a stride of 7680 or
    // more; a larger stride is padding. The second test keeps `height * stride` within 64 bits.
    if (stride < width * 4 || stride > std::numeric_limits<int64_t>::max() / height) {
        return std::nullopt;
    }
    // The buffer must hold every row: 1080 rows of 7680 bytes need 8294400.
    if (static_cast<uint64_t>(height * stride) > size) {
        return std::nullopt;
    }
    // 32-bit little-endian pixels with the alpha byte first: memory order B, G, R, A.
    const QImage::Format imageFormat =
        format == mpv::screenshotFormat::bgra ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    // This image only borrows the caller's bytes, which are freed after the call; the deep copy
    // below is what may be returned.
    const QImage view(static_cast<const uchar*>(data), static_cast<int>(width), static_cast<int>(height),
                      static_cast<qsizetype>(stride), imageFormat);
    QImage copy = view.copy();
    // A null copy means that its memory could not be allocated.
    if (copy.isNull()) {
        return std::nullopt;
    }
    if (imageFormat == QImage::Format_RGB32) {
        // The fourth byte is padding here; Qt expects it to be opaque.
        for (int y = 0; y < copy.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x) {
                // Sets the top byte and leaves the colours alone: 0x00336699 becomes 0xff336699.
                row[x] |= 0xff000000u;
            }
        }
    }
    return copy;
}

} // namespace quarl
