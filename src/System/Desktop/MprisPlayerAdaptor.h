/*
 * Turns D-Bus property reads, writes and method calls into calls on the bridge, by way of Qt's
 * meta-object system. Reads fetch the bridge's present value; writes and slots become requests
 * there. Apart from the bridge pointer no state is kept, so the two cannot disagree. The names of
 * properties, slots and the signal are what clients see on the bus, and changing one breaks them.
 */
#pragma once
// The MPRIS player interface (org.mpris.MediaPlayer2.Player) on the bus.

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace quarl {

class NowPlayingBridge;

// org.mpris.MediaPlayer2.Player over the Now Playing bridge: every call is handed to the bridge,
// which validates it; opening addresses is refused.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canControl)
    Q_PROPERTY(bool CanGoPrevious READ canControl)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    explicit MprisPlayerAdaptor(NowPlayingBridge* bridge);

    QString playbackStatus() const;
    double rate() const;
    void setRate(double rate);
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    bool shuffle() const;
    void setShuffle(bool shuffle);
    QVariantMap metadata() const;
    qlonglong position() const;
    double volume() const;
    void setVolume(double volume);
    double minimumRate() const;
    double maximumRate() const;
    // Serves all six Can… properties, so clients keep their controls enabled even while nothing is
    // loaded.
    bool canControl() const { return true; }

public Q_SLOTS:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong Offset);
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position);
    void OpenUri(const QString& Uri);

Q_SIGNALS:
    // Emitted by the bridge when playback jumps, with the new position in microseconds; ordinary
    // progress is not signalled.
    void Seeked(qlonglong Position);

private:
    NowPlayingBridge* bridge_;
};

} // namespace quarl
