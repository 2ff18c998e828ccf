#pragma once
// The player's Now Playing information and remote commands over MPRIS2.

#include "System/Desktop/NowPlayingPort.h"

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QVariantMap>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace quarl {

class MprisPlayerAdaptor;

// The system's media controls: the player as an MPRIS2 media player on the session bus. Remote
// commands (media keys, the desktop's Now Playing controls, playerctl) reach the handlers on the
// main thread, after the caller has been answered; `update` and `clear` publish what is playing.
// The bridge holds no player state beyond what it publishes.
class NowPlayingBridge final : public QObject, public QDBusContext, public NowPlayingPort {
    Q_OBJECT
public:
    static constexpr double minimumRate = 0.25;
    static constexpr double maximumRate = 4.0;
    static QString baseBusName() { return QStringLiteral("org.mpris.MediaPlayer2.QuarlPlayer"); }
    // The base name with the instance suffix MPRIS allows: ".instance<pid>".
    static QString instanceBusName();

    // Takes the base bus name; in the test sandbox or self-test mode, or when another instance holds
    // the base name, the instance name.
    explicit NowPlayingBridge(NowPlayingHandlers handlers, QObject* parent = nullptr);
    // Takes the given bus name.
    NowPlayingBridge(NowPlayingHandlers handlers, const QString& busName, QObject* parent = nullptr);
    ~NowPlayingBridge() override;

    // Replaces the whole published information: the track (identified by `itemId`, or by its title
    // when that is empty), its position and rate, and the playback state (playing or paused).
    // Absent or empty artist and album, and an absent or non-finite duration, are left out. A
    // non-null artwork is published as a file URL of a private copy; a picture not copied before
    // is written on the bridge's own worker and its URL follows when it is on disk.
    void update(const NowPlayingInfo& info) override;
    // Removes the information: the state reads stopped.
    void clear() override;
    // Follows the shown position of the published track (others are ignored); a jump away from
    // where playback would have brought it is announced as a seek.
    void movePosition(const std::string& itemId, double seconds) override;
    // Publishes the player's volume (0–100) as MPRIS's 0.0–1.0.
    void setVolume(double volume) override;

    bool isRegistered() const { return registered_; }
    QString busName() const { return busName_; }

    // What the bus sees.
    QString playbackStatus() const;
    QVariantMap metadata() const;
    qlonglong positionMicroseconds() const;
    double rate() const { return rate_; }
    // "None", "Track" or "Playlist".
    QString loopStatus() const;
    bool shuffle() const { return shuffle_; }
    bool canRaise() const { return static_cast<bool>(handlers_.raise); }
    bool canQuit() const { return static_cast<bool>(handlers_.quit); }
    double volume() const { return volume_; }
    QDBusObjectPath trackId() const { return trackId_; }
    std::optional<std::filesystem::path> artworkFile() const;

    // Requests from bus peers, validated; the matching handler runs later on this object's thread.
    void requestPlay();
    void requestPause();
    void requestToggle();
    void requestNext();
    void requestPrevious();
    // Stops playback: pauses and goes to the track's start, so that playing again starts over.
    void requestStop();
    // A relative seek by the given offset; 0 does nothing.
    void requestSeekBy(qlonglong offsetMicroseconds);
    // Honoured only for the current track and a position within it.
    void requestSetPosition(const QDBusObjectPath& track, qlonglong positionMicroseconds);
    // A volume of 0.0–1.0 (values beyond are clamped), as the player's 0–100.
    void requestVolume(double volume);
    // "None", "Track" or "Playlist"; any other text is ignored.
    void requestLoopStatus(const QString& status);
    void requestShuffle(bool shuffle);
    // A rate within the player's range (beyond it is clamped); 0 or not a number is ignored.
    void requestRate(double rate);
    void requestRaise();
    void requestQuit();
    // Opening addresses from the bus is refused with an error answer.
    void refuseOpenUri();

private:
    void registerOnBus(const QString& busName);
    void dispatch(const std::function<void()>& handler);
    // The published values an update or clear may change.
    struct Published {
        QString status;
        QVariantMap metadata;
        double rate;
        QString loop;
        bool shuffle;
    };
    Published published() const;
    void publishChanges(const Published& old);
    void publish(const QVariantMap& changed);
    // A position clamped into the track.
    double withinTrack(double seconds) const;
    // Announces a seek when the position is off where playback would have brought it.
    void announceJump(double expected);
    // The URL of the artwork's private copy when it is written; otherwise starts writing it and
    // gives nothing. A null artwork removes the copy.
    QString writeArtwork(const QImage& artwork);
    // A copy written on the worker (an empty path: it could not be written) is published when it
    // is still the track's artwork, else removed.
    void artworkWritten(qint64 key, const std::filesystem::path& file);
    double currentPosition() const;

    NowPlayingHandlers handlers_;
    MprisPlayerAdaptor* player_ = nullptr;
    QString busName_;
    bool registered_ = false;

    bool hasItem_ = false;
    bool playing_ = false;
    bool stopped_ = false;
    NowPlayingLoop loop_ = NowPlayingLoop::none;
    bool shuffle_ = false;
    std::string itemKey_;
    std::string itemId_;
    quint64 trackNumber_ = 0;
    QDBusObjectPath trackId_;
    QVariantMap metadata_;
    std::optional<double> duration_;
    double position_ = 0;
    double rate_ = 1.0;
    double volume_ = 1.0;
    QElapsedTimer positionClock_;

    std::filesystem::path artFolder_;
    std::filesystem::path artFile_;
    qint64 artKey_ = 0;
    quint64 artNumber_ = 0;
    // The published track's artwork (0: none) and the one being written (0: none).
    qint64 wantedArtKey_ = 0;
    qint64 writingArtKey_ = 0;
    // One thread, so the copies are written in the order asked.
    QThreadPool artWriter_;
};

} // namespace quarl
