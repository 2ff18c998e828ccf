// The MPRIS bridge: bus registration, published metadata and validated remote commands.
#include "System/Desktop/NowPlayingBridge.h"

#include "System/Desktop/MprisPlayerAdaptor.h"
#include "System/Desktop/MprisRootAdaptor.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "System/Prefs/Prefs.h"
#include "System/TestHooks/TestHooks.h"
#include "System/Text/QtText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace quarl {

namespace fs = std::filesystem;

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
constexpr double seekedThreshold = 1.0; // seconds off the expected position that count as a jump

qlonglong toMicroseconds(double seconds) {
    return roundToInt<qlonglong>(seconds * 1e6);
}

fs::path privateRoot() {
    // The first variable that names an existing absolute folder wins; a relative one would depend
    // on the working directory.
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        if (const char* dir = std::getenv(name);
            dir && *dir && fs::path(dir).is_absolute() && fs::is_directory(dir)) {
            return dir;
        }
    }
    return "/tmp";
}

QString fileUrl(const fs::path& file) {
    return QUrl::fromLocalFile(QString::fromStdString(file.string())).toString(QUrl::FullyEncoded);
}

} // namespace

QString NowPlayingBridge::instanceBusName() {
    // The process id keeps names apart when several instances run at once.
    return baseBusName() + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
}

NowPlayingBridge::NowPlayingBridge(NowPlayingHandlers handlers, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
    artWriter_.setMaxThreadCount(1);
    // Both adaptors exist before the object is registered, so its first caller already finds them.
    // This object is their parent and deletes them; just the player one is kept, for its `Seeked`
    // signal.
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
    // A test run never takes the name the user's desktop knows.
    registerOnBus(Prefs::sandbox() || TestHooks::active() ? instanceBusName() : baseBusName());
    // Typically another instance holds the plain name. If the instance name was tried first, there
    // is no second attempt.
    if (!registered_ && busName_ == baseBusName()) {
        registerOnBus(instanceBusName());
    }
}

NowPlayingBridge::NowPlayingBridge(NowPlayingHandlers handlers, const QString& busName, QObject* parent)
    : QObject(parent), handlers_(std::move(handlers)) {
    artWriter_.setMaxThreadCount(1);
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
    // Exactly the given name is tried, without the fallback of the other constructor.
    registerOnBus(busName);
}

NowPlayingBridge::~NowPlayingBridge() {
    if (registered_) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(busName_);
        bus.unregisterObject(objectPath);
    }
    // A copy still being written would land in the folder after it is removed.
    artWriter_.clear();
    // Queued copies were dropped above; this waits for the one being written.
    artWriter_.waitForDone();
    if (!artFolder_.empty()) {
        std::error_code ec;
        fs::remove_all(artFolder_, ec);
    }
}

void NowPlayingBridge::registerOnBus(const QString& busName) {
    // Kept even when registration fails, since the constructor's fallback looks at which name was
    // tried.
    busName_ = busName;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    // The object goes up before the name, so a client that sees the name appear can call at once.
    // If the name is refused the object is withdrawn again, and `registered_` stays false.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        return;
    }
    if (!bus.registerService(busName)) {
        bus.unregisterObject(objectPath);
        return;
    }
    registered_ = true;
}

QString NowPlayingBridge::playbackStatus() const {
    // `stopped_` counts only while nothing plays; with both flags set the status is "Playing".
    if (!hasItem_ || (stopped_ && !playing_)) {
        return QStringLiteral("Stopped");
    }
    return playing_ ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

QString NowPlayingBridge::loopStatus() const {
    switch (loop_) {
    case NowPlayingLoop::track:
        return QStringLiteral("Track");
    case NowPlayingLoop::playlist:
        return QStringLiteral("Playlist");
    case NowPlayingLoop::none:
        break;
    }
    return QStringLiteral("None");
}

NowPlayingBridge::Published NowPlayingBridge::published() const {
    // Taken before and after a change so that `publishChanges` can compare the two. Volume is left
    // out because `setVolume` signals it itself, and position because it moves all the time.
    return Published{playbackStatus(), metadata_, rate_, loopStatus(), shuffle_};
}

QVariantMap NowPlayingBridge::metadata() const {
    return metadata_;
}

double NowPlayingBridge::currentPosition() const {
    if (!hasItem_) {
        return 0;
    }
    // Carries the last reported position forward by the clock: 10 s reported, 2000 ms ago, at rate
    // 1.5 gives 10 + 2 × 1.5 = 13 s, or 12 s if the track is only that long.
    double position = position_;
    if (playing_ && positionClock_.isValid()) {
        position += positionClock_.elapsed() / 1000.0 * rate_;
    }
    if (duration_) {
        position = std::min(position, *duration_);
    }
    return std::max(position, 0.0);
}

qlonglong NowPlayingBridge::positionMicroseconds() const {
    return toMicroseconds(currentPosition());
}

std::optional<fs::path> NowPlayingBridge::artworkFile() const {
    // Empty too while a copy is still being written, and when the item brings its own picture
    // file.
    if (artFile_.empty()) {
        return std::nullopt;
    }
    return artFile_;
}

void NowPlayingBridge::update(const NowPlayingInfo& nowPlaying) {
    // MPRIS has no media-type field: `isVideo` is not published.
    const std::string& title = nowPlaying.title;
    const std::optional<std::string>& artist = nowPlaying.artist;
    const std::optional<std::string>& album = nowPlaying.album;
    const std::optional<double>& duration = nowPlaying.duration;
    const double position = nowPlaying.position;
    const double rate = nowPlaying.rate;
    const std::string& itemId = nowPlaying.itemId;
    // Both are read before any field changes: `old` to find what to signal, `expected` to tell a
    // jump from normal progress.
    const Published old = published();
    const double expected = currentPosition();

    // Without an id the title identifies the track, so two such items in a row with equal titles
    // count as one.
    const std::string key = itemId.empty() ? title : itemId;
    const bool sameTrack = hasItem_ && key == itemKey_;
    if (!sameTrack) {
        itemKey_ = key;
        // A fresh path for each new track lets `requestSetPosition` recognise a request meant for
        // an earlier one.
        trackId_ = QDBusObjectPath(QStringLiteral("/com/kelmo/quarlplayer/track/") +
                                   QString::number(++trackNumber_));
    }
    hasItem_ = true;
    playing_ = nowPlaying.isPlaying;
    stopped_ = nowPlaying.stopped;
    loop_ = nowPlaying.loop;
    shuffle_ = nowPlaying.shuffle;
    // An infinite, negative or NaN length counts as unknown. It is set before the position, which
    // `withinTrack` limits by it.
    duration_ = (duration && std::isfinite(*duration) && *duration >= 0) ? duration : std::nullopt;
    position_ = withinTrack(position);
    // A rate of 0 or NaN becomes 1.0; others are held within the limits announced on the bus.
    rate_ = (std::isfinite(rate) && rate > 0) ? std::clamp(rate, minimumRate, maximumRate) : 1.0;
    // Restarted together with `position_`, or the time already elapsed would be added twice.
    positionClock_.start();

    QVariantMap info;
    info.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId_));
    info.insert(QStringLiteral("xesam:title"), toQString(title));
    if (artist && !artist->empty()) {
        info.insert(QStringLiteral("xesam:artist"), QStringList{toQString(*artist)});
    }
    if (album && !album->empty()) {
        info.insert(QStringLiteral("xesam:album"), toQString(*album));
    }
    if (duration_) {
        info.insert(QStringLiteral("mpris:length"), toMicroseconds(*duration_));
    }
    // A relative path is passed over, as it gives clients no usable file URL.
    const bool hasArtFile = nowPlaying.artFile && !nowPlaying.artFile->empty() &&
                            fs::path(*nowPlaying.artFile).is_absolute();
    if (hasArtFile) {
        writeArtwork(QImage()); // a private copy is no longer needed
        info.insert(QStringLiteral("mpris:artUrl"),
                    QUrl::fromLocalFile(QString::fromStdString(*nowPlaying.artFile)).toString(QUrl::FullyEncoded));
    } else if (const QString art = writeArtwork(nowPlaying.artwork); !art.isEmpty()) {
        info.insert(QStringLiteral("mpris:artUrl"), art);
    }
    metadata_ = info;

    // Unlike `itemKey_` this never falls back to the title, so `movePosition` compares ids alone.
    itemId_ = itemId;
    publishChanges(old);
    // For a new track the changed metadata already tells clients to start afresh, so no jump is
    // announced.
    if (sameTrack) {
        announceJump(expected);
    }
}

double NowPlayingBridge::withinTrack(double seconds) const {
    // NaN, infinite and negative positions become 0; 130 s in a track of 120 s becomes 120.
    double position = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    if (duration_) {
        position = std::min(position, *duration_);
    }
    return position;
}

void NowPlayingBridge::announceJump(double expected) {
    // Expected 13.0 and reported 13.4 is mere drift and stays silent; a report of 20 emits
    // `Seeked` with 20000000.
    if (registered_ && std::abs(position_ - expected) > seekedThreshold) {
        emit player_->Seeked(toMicroseconds(position_));
    }
}

void NowPlayingBridge::movePosition(const std::string& itemId, double seconds) {
    if (!hasItem_ || itemId != itemId_ || !std::isfinite(seconds)) {
        return; // another item's position: its own update follows
    }
    // Read before the position and clock are replaced, otherwise no jump would ever show.
    const double expected = currentPosition();
    position_ = withinTrack(seconds);
    positionClock_.start();
    announceJump(expected);
}

void NowPlayingBridge::setVolume(double volume) {
    if (!std::isfinite(volume)) {
        return;
    }
    // The player's percent becomes the 0 to 1 of the bus: 35 gives 0.35, and 150 is held at 1.0.
    // Going from 100 to 150 therefore signals nothing.
    const double level = std::clamp(volume / 100.0, 0.0, 1.0);
    if (level == volume_) {
        return;
    }
    volume_ = level;
    publish({{QStringLiteral("Volume"), volume_}});
}

void NowPlayingBridge::clear() {
    // Rate, loop, shuffle and the track counter survive the clearing, so a later track still gets
    // an unused path.
    const Published old = published();
    hasItem_ = false;
    playing_ = false;
    stopped_ = false;
    itemKey_.clear();
    itemId_.clear();
    trackId_ = QDBusObjectPath();
    metadata_.clear();
    duration_.reset();
    position_ = 0;
    writeArtwork(QImage());
    publishChanges(old);
}

QString NowPlayingBridge::writeArtwork(const QImage& artwork) {
    // A null picture deletes the present copy, and zeroing the wanted key makes `artworkWritten`
    // discard one still on its way.
    if (artwork.isNull()) {
        if (!artFile_.empty()) {
            std::error_code ec;
            fs::remove(artFile_, ec);
            artFile_.clear();
        }
        artKey_ = 0;
        wantedArtKey_ = 0;
        return {};
    }
    // Qt gives copies of an image the same key and a changed image another, so repeated updates
    // with one cover do not encode it again.
    const qint64 key = artwork.cacheKey();
    wantedArtKey_ = key;
    if (!artFile_.empty() && key == artKey_) {
        return fileUrl(artFile_);
    }
    if (key == writingArtKey_) {
        return {}; // its URL follows when it is written
    }
    if (artFolder_.empty()) {
        // `mkdtemp` fills in the X's within this string and creates a folder open to this user
        // alone. On failure the track goes without a picture, and the next update tries again.
        std::string pattern = (privateRoot() / "quarlplayer-art-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            return {};
        }
        artFolder_ = pattern;
    }
    // Encoding a large cover takes long enough to stall the window: it runs on the worker.
    writingArtKey_ = key;
    // A new number for each copy gives each picture its own URL, so a client that caches by URL
    // does not show the former cover.
    const fs::path file = artFolder_ / ("cover-" + std::to_string(++artNumber_) + ".png");
    // The worker merely carries this pointer along; it is tested back on the application's thread,
    // where it is empty if the bridge has gone. The image is captured by value, so its pixels
    // outlive the caller's.
    QPointer<NowPlayingBridge> guard(this);
    artWriter_.start([guard, artwork, file, key] {
        QSaveFile out(QString::fromStdString(file.string()));
        // Written at the fastest level that still compresses (Qt's PNG quality 80 is deflate level 1):
        // the file lives in the private folder only while the track plays, and a noisy cover takes a
        // sixth of the default level's time for a sixth more bytes.
        constexpr int fastCompression = 80;
        // `QSaveFile` puts the file under its final name only at `commit`, so no half-written
        // cover appears there.
        const bool written =
            out.open(QIODevice::WriteOnly) && artwork.save(&out, "PNG", fastCompression) && out.commit();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, file, key, written] {
                if (guard) {
                    guard->artworkWritten(key, written ? file : fs::path());
                }
            },
            Qt::QueuedConnection);
    });
    return {};
}

void NowPlayingBridge::artworkWritten(qint64 key, const fs::path& file) {
    // An older job finishing leaves the mark of a newer one alone, so that one is not started
    // twice.
    if (key == writingArtKey_) {
        writingArtKey_ = 0;
    }
    // Writing failed. If the mark was cleared above, the next update with this picture starts a
    // new attempt.
    if (file.empty()) {
        return;
    }
    std::error_code ec;
    if (key != wantedArtKey_ || !hasItem_) {
        fs::remove(file, ec); // the track moved on to another picture meanwhile
        return;
    }
    // The former cover goes only once its successor is on disk.
    if (!artFile_.empty() && artFile_ != file) {
        fs::remove(artFile_, ec);
    }
    artFile_ = file;
    artKey_ = key;
    // Snapshot before the insertion, so the late picture URL goes out as a metadata change.
    const Published old = published();
    metadata_.insert(QStringLiteral("mpris:artUrl"), fileUrl(file));
    publishChanges(old);
}

void NowPlayingBridge::publishChanges(const Published& old) {
    if (!registered_) {
        return;
    }
    const Published now = published();
    QVariantMap changed;
    if (now.status != old.status) {
        changed.insert(QStringLiteral("PlaybackStatus"), now.status);
    }
    // One differing entry sends the whole map, since the bus knows metadata as a single property.
    if (now.metadata != old.metadata) {
        changed.insert(QStringLiteral("Metadata"), now.metadata);
    }
    if (now.rate != old.rate) {
        changed.insert(QStringLiteral("Rate"), now.rate);
    }
    if (now.loop != old.loop) {
        changed.insert(QStringLiteral("LoopStatus"), now.loop);
    }
    if (now.shuffle != old.shuffle) {
        changed.insert(QStringLiteral("Shuffle"), now.shuffle);
    }
    // All differences travel in one signal; with none, `publish` sends nothing.
    publish(changed);
}

void NowPlayingBridge::publish(const QVariantMap& changed) {
    if (!registered_ || changed.isEmpty()) {
        return;
    }
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The last list would name properties whose new value is withheld; it is empty because values
    // are sent along.
    signal << playerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

void NowPlayingBridge::dispatch(const std::function<void()>& handler) {
    // A command the player did not supply is ignored, so the plain requests below need no check of
    // their own.
    if (!handler) {
        return;
    }
    // The peer is answered first; the handler runs on the next turn of this thread's event loop.
    QMetaObject::invokeMethod(
        this, [handler] { handler(); }, Qt::QueuedConnection);
}

void NowPlayingBridge::requestPlay() {
    dispatch(handlers_.play);
}
void NowPlayingBridge::requestPause() {
    dispatch(handlers_.pause);
}
void NowPlayingBridge::requestToggle() {
    dispatch(handlers_.toggle);
}
void NowPlayingBridge::requestNext() {
    dispatch(handlers_.next);
}
void NowPlayingBridge::requestPrevious() {
    dispatch(handlers_.previous);
}

void NowPlayingBridge::requestStop() {
    // Stopped is a pause at the track's start, so that playing again starts over; with nothing
    // published the player is stopped already.
    if (!hasItem_) {
        return;
    }
    if (handlers_.stop) {
        dispatch(handlers_.stop);
        return;
    }
    // Without a stop command the two steps are queued in this order, so the pause runs before the
    // return to 0.
    dispatch(handlers_.pause);
    if (handlers_.seek) {
        dispatch([seek = handlers_.seek] { seek(0); });
    }
}

void NowPlayingBridge::requestSeekBy(qlonglong offsetMicroseconds) {
    // The handler is tested here because `dispatch` would see only the lambda around it, which is
    // not empty.
    if (offsetMicroseconds == 0 || !handlers_.skip) {
        return;
    }
    const double offset = static_cast<double>(offsetMicroseconds) / 1e6;
    dispatch([skip = handlers_.skip, offset] { skip(offset); });
}

void NowPlayingBridge::requestVolume(double volume) {
    if (!std::isfinite(volume) || !handlers_.setVolume) {
        return;
    }
    // The reverse of `setVolume`: 0.35 asks for 35, and 1.5 is held at 100.
    const double level = std::clamp(volume, 0.0, 1.0) * 100.0;
    dispatch([setVolume = handlers_.setVolume, level] { setVolume(level); });
}

void NowPlayingBridge::requestLoopStatus(const QString& status) {
    static const std::array<std::pair<QStringView, NowPlayingLoop>, 3> names{{
        {u"None", NowPlayingLoop::none},
        {u"Track", NowPlayingLoop::track},
        {u"Playlist", NowPlayingLoop::playlist},
    }};
    const auto found = std::find_if(names.begin(), names.end(), [&](const auto& entry) { return entry.first == status; });
    // Names must match exactly, including case; an unknown one is ignored.
    if (found != names.end() && handlers_.setLoop) {
        dispatch([setLoop = handlers_.setLoop, loop = found->second] { setLoop(loop); });
    }
}

void NowPlayingBridge::requestShuffle(bool shuffle) {
    if (handlers_.setShuffle) {
        dispatch([setShuffle = handlers_.setShuffle, shuffle] { setShuffle(shuffle); });
    }
}

void NowPlayingBridge::requestRate(double rate) {
    // MPRIS: a rate of 0 is a pause request clients should not send; it is ignored.
    if (!std::isfinite(rate) || rate <= 0 || !handlers_.setRate) {
        return;
    }
    // Requests outside the announced limits are moved to the nearest one rather than refused.
    const double clamped = std::clamp(rate, minimumRate, maximumRate);
    dispatch([setRate = handlers_.setRate, clamped] { setRate(clamped); });
}

void NowPlayingBridge::requestRaise() {
    dispatch(handlers_.raise);
}

void NowPlayingBridge::requestQuit() {
    dispatch(handlers_.quit);
}

void NowPlayingBridge::requestSetPosition(const QDBusObjectPath& track, qlonglong positionMicroseconds) {
    // Drops a request that names a track since replaced, which would otherwise move the new one.
    if (!hasItem_ || track != trackId_ || positionMicroseconds < 0 || !handlers_.seek) {
        return;
    }
    const double seconds = positionMicroseconds / 1e6;
    // Past the end is ignored, not clamped: 125 s in a track of 120 s does nothing. With an
    // unknown length there is no upper limit.
    if (duration_ && seconds > *duration_) {
        return;
    }
    dispatch([seek = handlers_.seek, seconds] { seek(seconds); });
}

void NowPlayingBridge::refuseOpenUri() {
    // The bus sets the call's context on the object that owns the adaptor.
    if (calledFromDBus()) {
        // Takes the place of the empty success reply Qt would send, so the caller learns of the
        // refusal.
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("Opening addresses is not supported"));
    }
}

} // namespace quarl
