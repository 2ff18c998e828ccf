#pragma once
// The Now Playing information and remote commands as the controller sees them.

#include <QImage>

#include <functional>
#include <optional>
#include <string>

namespace quarl {

// The remote commands of the desktop (media keys, MPRIS) the controller answers.
// How the play order repeats, as the desktop's media controls name it: no repeat, the track, the
// whole list.
enum class NowPlayingLoop { none, track, playlist };

struct NowPlayingHandlers {
    std::function<void()> play;
    std::function<void()> pause;
    std::function<void()> toggle;
    std::function<void()> next;
    std::function<void()> previous;
    std::function<void(double)> seek; // absolute position in seconds
    std::function<void(double)> skip; // signed offset in seconds
    std::function<void(double)> setVolume; // the player's volume, 0–100
    std::function<void()> stop; // paused at the track's start, reported as stopped until played
    std::function<void(NowPlayingLoop)> setLoop;
    std::function<void(bool)> setShuffle;
    std::function<void(double)> setRate; // within the bridge's rate range
    std::function<void()> raise; // the main window comes forward
    std::function<void()> quit; // the application's usual end
};

// What the controller publishes as the system's Now Playing information.
struct NowPlayingInfo {
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<double> duration;
    double position = 0;
    double rate = 1.0;
    bool isPlaying = false;
    // Stopped: not playing since a stop, at the track's start.
    bool stopped = false;
    NowPlayingLoop loop = NowPlayingLoop::none;
    bool shuffle = false;
    bool isVideo = false;
    QImage artwork;
    // A cover file already on disk (the cover cache's), published as "mpris:artUrl" instead of a
    // private copy of `artwork`; only an absolute local path counts.
    std::optional<std::string> artFile;
    std::string itemId; // the item's identity, so the desktop can tell tracks apart
};

// The Now Playing bridge as the controller sees it; `NowPlayingBridge` publishes it over MPRIS.
class NowPlayingPort {
public:
    virtual ~NowPlayingPort() = default;
    virtual void update(const NowPlayingInfo& info) = 0;
    virtual void clear() = 0;
    // The shown position of the item `itemId` moved: by playback, a seek, a scan or a loop's jump.
    virtual void movePosition(const std::string& itemId, double seconds) = 0;
    // The player's volume changed, 0–100.
    virtual void setVolume(double volume) = 0;
};

} // namespace quarl
