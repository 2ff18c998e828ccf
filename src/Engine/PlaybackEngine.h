#pragma once
// The media engine interface the controller drives; MPVEngine is its one implementation.

#include "Engine/MPVEvent.h"
#include "Engine/MPVNames.h"
#include "Engine/MPVPropertyValue.h"
#include "Engine/MPVTrack.h"
#include "PlayerCore/Foundation/Url.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quarl {

// The media engine as the controller uses it: commands as argument arrays, typed property
// writes and reads, the track list and the event stream, all named as in MPVNames.h. `MPVEngine`
// implements it over libmpv; the tests use a recording fake. Without a libmpv handle every
// command and write is skipped and every read fails.
class PlaybackEngine {
public:
    using Event = MPVEvent;
    using Track = MPVTrack;
    using PropertyValue = MPVPropertyValue;
    using EventHandler = std::function<void(const Event&)>;

    virtual ~PlaybackEngine() = default;

    virtual bool hasHandle() const = 0;
    // "loadfile" for a URL with an optional start and a mode ("replace", "append"); the playlist
    // entry it made (the `entry` of that file's events), nothing when the engine names none.
    virtual std::optional<int64_t> load(const Url& url, std::optional<double> start, const std::string& mode) = 0;
    virtual void command(const std::vector<std::string>& args) = 0;
    virtual void commandAsync(const std::vector<std::string>& args) = 0;
    // Property writes; false without a handle or when the engine refuses the value.
    virtual bool setFlag(const std::string& name, bool value) = 0;
    virtual bool setDouble(const std::string& name, double value) = 0;
    virtual bool setString(const std::string& name, const std::string& value) = 0;
    virtual std::optional<bool> getFlag(const std::string& name) const = 0;
    virtual std::optional<double> getDouble(const std::string& name) const = 0;
    virtual std::optional<std::string> getString(const std::string& name) const = 0;
    // The current frame as "screenshot-raw" gives it (flags "subtitles" or "video"); nothing when
    // no frame is there.
    virtual std::optional<QImage> screenshotRaw(const std::string& flags) const = 0;
    // The current track list in the engine's order.
    virtual std::vector<Track> tracks() const = 0;
    // Events arrive on the main thread, one at a time, in the engine's order.
    virtual void setEventHandler(EventHandler handler) = 0;
    // Ends the engine for good (the application does it at quit, after the video layer let go).
    virtual void shutdown() = 0;
};

} // namespace quarl
