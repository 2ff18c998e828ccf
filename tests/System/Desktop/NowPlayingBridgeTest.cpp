// The MPRIS bridge on the session bus, driven through playerctl and D-Bus calls.
#include "Support/WaitFor.h"
#include "System/Desktop/NowPlayingBridge.h"
#include "Support/TempFolder.h"
#include "System/Desktop/MprisPlayerAdaptor.h"
#include "System/Prefs/Prefs.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace quarl {
namespace {

using test::TempFolder;
using testing::waitFor;

struct Outcome {
    int exitCode = -1;
    QString out;
};

// Runs a program to its end while this process keeps answering the bus.
Outcome run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    // No time limit of its own: a loaded machine may start the program slowly; a program that
    // never ends is the test runner's time-out to report.
    while (process.state() != QProcess::NotRunning) {
        loop.processEvents(QEventLoop::AllEvents, 50);
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
}

// What the controller publishes for one track.
NowPlayingInfo info(const std::string& title, std::optional<std::string> artist,
                    std::optional<std::string> album, std::optional<double> duration, double position,
                    double rate, bool isPlaying, bool isVideo, const QImage& artwork,
                    const std::string& itemId = {}) {
    NowPlayingInfo result;
    result.title = title;
    result.artist = std::move(artist);
    result.album = std::move(album);
    result.duration = duration;
    result.position = position;
    result.rate = rate;
    result.isPlaying = isPlaying;
    result.isVideo = isVideo;
    result.artwork = artwork;
    result.itemId = itemId;
    return result;
}

void settle(int ms = 150) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

class NowPlayingBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no session bus";
        }
        if (QStandardPaths::findExecutable("playerctl").isEmpty()) {
            GTEST_SKIP() << "playerctl is not installed";
        }
        NowPlayingHandlers handlers;
        handlers.play = [this] { calls.push_back("play"); };
        handlers.pause = [this] { calls.push_back("pause"); };
        handlers.toggle = [this] { calls.push_back("toggle"); };
        handlers.next = [this] { calls.push_back("next"); };
        handlers.previous = [this] { calls.push_back("previous"); };
        handlers.seek = [this](double s) { seeks.push_back(s); };
        handlers.skip = [this](double s) { skips.push_back(s); };
        bridge = std::make_unique<NowPlayingBridge>(handlers, NowPlayingBridge::instanceBusName());
        ASSERT_TRUE(bridge->isRegistered());
        player = bridge->busName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    }

    Outcome ctl(QStringList arguments) {
        arguments.prepend(player);
        arguments.prepend(QStringLiteral("-p"));
        return run(QStringLiteral("playerctl"), arguments);
    }

    void playSong(bool playing = true, double rate = 1.0) {
        QImage art(8, 6, QImage::Format_RGB32);
        art.fill(Qt::red);
        bridge->update(info("晴天", std::string("周杰伦"), std::string("叶惠美"), 269.5, 10.0, rate, playing,
                            false, art, "/music/qingtian.m4a"));
    }

    std::unique_ptr<NowPlayingBridge> bridge;
    QString player;
    std::vector<std::string> calls;
    std::vector<double> seeks;
    std::vector<double> skips;
};

TEST_F(NowPlayingBridgeTest, PlayerctlReadsMetadataAndStatus) {
    playSong();
    Outcome status = ctl({"status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_EQ(status.out, "Playing");
    Outcome meta = ctl({"metadata", "--format", "{{title}}|{{artist}}|{{album}}|{{mpris:length}}"});
    EXPECT_EQ(meta.out, "晴天|周杰伦|叶惠美|269500000");

    // The picture's copy is written off the main thread; its URL follows.
    ASSERT_TRUE(waitFor([this] { return bridge->artworkFile().has_value(); }));
    Outcome art = ctl({"metadata", "mpris:artUrl"});
    const QUrl artUrl(art.out);
    ASSERT_TRUE(artUrl.isLocalFile()) << art.out.toStdString();
    QImage written(artUrl.toLocalFile());
    EXPECT_EQ(written.size(), QSize(8, 6));
    EXPECT_EQ(QColor(written.pixel(3, 3)), QColor(Qt::red));

    // Position runs on from the published one at the published rate.
    Outcome position = ctl({"position"});
    bool ok = false;
    const double seconds = position.out.toDouble(&ok);
    ASSERT_TRUE(ok) << position.out.toStdString();
    EXPECT_GE(seconds, 10.0);
    EXPECT_LT(seconds, 20.0);

    bridge->update(info("晴天", std::string("周杰伦"), std::string("叶惠美"), 269.5, 12.0, 1.5, false, false,
                        QImage(), "/music/qingtian.m4a"));
    EXPECT_EQ(ctl({"status"}).out, "Paused");
    EXPECT_EQ(ctl({"position"}).out.toDouble(), 12.0);
    EXPECT_EQ(ctl({"metadata", "--format", "{{mpris:artUrl}}"}).out, "");
    EXPECT_FALSE(bridge->artworkFile());

    bridge->clear();
    EXPECT_EQ(ctl({"status"}).out, "Stopped");
    EXPECT_EQ(ctl({"metadata", "--format", "{{title}}"}).out, "");
}

// A cover file on disk is published as it is, in place of a private copy of the picture.
TEST_F(NowPlayingBridgeTest, CoverFileIsPublishedAsItsFileUrl) {
    QTemporaryDir dir;
    const QString cover = dir.filePath(QStringLiteral("封面 1.png"));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(cover));
    NowPlayingInfo withFile = info("晴天", std::string("周杰伦"), std::string("叶惠美"), 269.5, 10.0, 1.0, true,
                                   false, picture, "/music/qingtian.m4a");
    withFile.artFile = cover.toStdString();
    bridge->update(withFile);
    const QUrl artUrl(ctl({"metadata", "mpris:artUrl"}).out);
    ASSERT_TRUE(artUrl.isLocalFile());
    EXPECT_EQ(artUrl.toLocalFile(), cover);
    EXPECT_FALSE(bridge->artworkFile());

    // A relative path is no cover file: the picture's private copy is published instead.
    withFile.artFile = std::string("relative/cover.png");
    bridge->update(withFile);
    ASSERT_TRUE(waitFor([this] { return bridge->artworkFile().has_value(); }));
    const QUrl copied(ctl({"metadata", "mpris:artUrl"}).out);
    ASSERT_TRUE(copied.isLocalFile());
    EXPECT_NE(copied.toLocalFile(), cover);
    EXPECT_TRUE(bridge->artworkFile());
}

// A cover's private copy is encoded on the bridge's worker: the update publishes the track at once
// without waiting for it, and a copy the next track's cover overtook is never published.
TEST_F(NowPlayingBridgeTest, ArtworkIsWrittenOffTheCallingThread) {
    QImage first(1600, 1600, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(1600, 1600, QImage::Format_RGB32);
    second.fill(Qt::green);
    bridge->update(info("晴天", std::string("周杰伦"), std::string("叶惠美"), 269.5, 0.0, 1.0, true, false, first,
                        "/music/qingtian.m4a"));
    // The update has returned and no event has run yet: nothing is written on this thread.
    EXPECT_EQ(bridge->metadata().value("xesam:title").toString(), "晴天");
    EXPECT_FALSE(bridge->metadata().contains("mpris:artUrl"));
    EXPECT_FALSE(bridge->artworkFile());

    bridge->update(info("七里香", std::string("周杰伦"), std::string("七里香"), 299.0, 0.0, 1.0, true, false,
                        second, "/music/qilixiang.m4a"));
    EXPECT_FALSE(bridge->metadata().contains("mpris:artUrl"));
    ASSERT_TRUE(waitFor([this] { return bridge->artworkFile().has_value(); }));
    const QUrl artUrl(bridge->metadata().value("mpris:artUrl").toString());
    ASSERT_TRUE(artUrl.isLocalFile());
    EXPECT_EQ(artUrl.toLocalFile().toStdString(), bridge->artworkFile()->string());
    const QImage written(artUrl.toLocalFile());
    EXPECT_EQ(written.size(), QSize(1600, 1600));
    EXPECT_EQ(QColor(written.pixel(5, 5)), QColor(Qt::green));
    // The first cover's copy was written before and removed: the folder holds the published one.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(bridge->artworkFile()->parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 1);
    // The bus was told: playerctl reads the new URL.
    EXPECT_EQ(ctl({"metadata", "mpris:artUrl"}).out, artUrl.toString(QUrl::FullyEncoded));
    EXPECT_EQ(ctl({"metadata", "--format", "{{title}}"}).out, "七里香");
}

TEST_F(NowPlayingBridgeTest, MissingFieldsAreLeftOut) {
    bridge->update(info("Untitled", std::nullopt, std::string(), std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                        true, true, QImage()));
    const QVariantMap meta = bridge->metadata();
    EXPECT_EQ(meta.value("xesam:title").toString(), "Untitled");
    EXPECT_FALSE(meta.contains("xesam:artist"));
    EXPECT_FALSE(meta.contains("xesam:album"));
    EXPECT_FALSE(meta.contains("mpris:length"));
    EXPECT_FALSE(meta.contains("mpris:artUrl"));
    EXPECT_TRUE(meta.contains("mpris:trackid"));
    EXPECT_EQ(bridge->rate(), 1.0);
    EXPECT_EQ(ctl({"metadata", "--format", "{{title}}|{{artist}}|{{album}}"}).out, "Untitled||");
}

TEST_F(NowPlayingBridgeTest, PlayerctlDrivesTheHandlers) {
    playSong();
    EXPECT_EQ(ctl({"play-pause"}).exitCode, 0);
    EXPECT_EQ(ctl({"next"}).exitCode, 0);
    EXPECT_EQ(ctl({"previous"}).exitCode, 0);
    EXPECT_EQ(ctl({"play"}).exitCode, 0);
    EXPECT_EQ(ctl({"pause"}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return calls.size() >= 5; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"toggle", "next", "previous", "play", "pause"}));

    EXPECT_EQ(ctl({"position", "42"}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return !seeks.empty(); }));
    EXPECT_EQ(seeks, std::vector<double>{42.0});

    // Relative seeks move by their own offset.
    ctl({"position", "30+"});
    ctl({"position", "5-"});
    ctl({"position", "2.5-"});
    ASSERT_TRUE(waitFor([&] { return skips.size() >= 3; }));
    EXPECT_EQ(skips, (std::vector<double>{30.0, -5.0, -2.5}));
}

// Stop is a pause at the track's start; with nothing playing it does nothing.
TEST_F(NowPlayingBridgeTest, StopPausesAtTheStart) {
    EXPECT_EQ(ctl({"stop"}).exitCode, 0);
    settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(seeks.empty());
    playSong();
    EXPECT_EQ(ctl({"stop"}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return !seeks.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"pause"});
    EXPECT_EQ(seeks, std::vector<double>{0.0});
}

// The volume as MPRIS's 0.0–1.0 over the player's 0–100: read, written, and announced when the
// player's volume changes.
TEST_F(NowPlayingBridgeTest, VolumeIsReadWrittenAndAnnounced) {
    std::vector<double> volumes;
    NowPlayingHandlers handlers;
    handlers.setVolume = [&](double v) { volumes.push_back(v); };
    bridge.reset();
    bridge = std::make_unique<NowPlayingBridge>(handlers, NowPlayingBridge::instanceBusName());
    ASSERT_TRUE(bridge->isRegistered());
    bridge->setVolume(37);
    EXPECT_DOUBLE_EQ(ctl({"volume"}).out.toDouble(), 0.37);

    // Written: the player's volume, clamped into its range.
    ctl({"volume", "0.8"});
    ctl({"volume", "1.5"});
    ASSERT_TRUE(waitFor([&] { return volumes.size() >= 2; }));
    EXPECT_EQ(volumes, (std::vector<double>{80.0, 100.0}));

    // A follower learns of changes from the change signal alone.
    QProcess follower;
    follower.start(QStringLiteral("playerctl"), {QStringLiteral("-p"), player, QStringLiteral("--follow"),
                                                 QStringLiteral("volume")});
    QByteArray seen;
    auto lines = [&] {
        seen += follower.readAllStandardOutput();
        return QString::fromUtf8(seen).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(waitFor([&] { return !lines().isEmpty(); }));
    EXPECT_DOUBLE_EQ(lines().last().toDouble(), 0.37);
    bridge->setVolume(40);
    ASSERT_TRUE(waitFor([&] { return lines().size() >= 2; }));
    EXPECT_DOUBLE_EQ(lines().last().toDouble(), 0.4);
    follower.kill();
    follower.waitForFinished(-1);
}

// Repeat, shuffle and the stopped state are published and announced; a follower learns of each
// change from the change signal alone. A repeat name MPRIS does not have is ignored.
TEST_F(NowPlayingBridgeTest, RepeatShuffleAndStopAreReadWrittenAndAnnounced) {
    std::vector<NowPlayingLoop> loops;
    std::vector<bool> shuffles;
    std::vector<double> rates;
    NowPlayingHandlers handlers;
    handlers.setLoop = [&](NowPlayingLoop loop) { loops.push_back(loop); };
    handlers.setShuffle = [&](bool on) { shuffles.push_back(on); };
    handlers.setRate = [&](double rate) { rates.push_back(rate); };
    bridge.reset();
    bridge = std::make_unique<NowPlayingBridge>(handlers, NowPlayingBridge::instanceBusName());
    ASSERT_TRUE(bridge->isRegistered());
    playSong();
    EXPECT_EQ(ctl({"loop"}).out, QStringLiteral("None"));
    EXPECT_EQ(ctl({"shuffle"}).out, QStringLiteral("Off"));

    ctl({"loop", "Track"});
    ctl({"loop", "Playlist"});
    ctl({"shuffle", "On"});
    run("dbus-send", {"--session", "--print-reply", "--dest=" + bridge->busName(), "/org/mpris/MediaPlayer2",
                      "org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player",
                      "string:LoopStatus", "variant:string:Everything"});
    for (const char* rate : {"2.0", "9.0", "0.0"}) {
        run("dbus-send", {"--session", "--print-reply", "--dest=" + bridge->busName(), "/org/mpris/MediaPlayer2",
                          "org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player",
                          "string:Rate", QStringLiteral("variant:double:") + rate});
    }
    ASSERT_TRUE(waitFor([&] { return loops.size() >= 2 && !shuffles.empty() && rates.size() >= 2; }));
    settle();
    EXPECT_EQ(loops, (std::vector<NowPlayingLoop>{NowPlayingLoop::track, NowPlayingLoop::playlist}));
    EXPECT_EQ(shuffles, std::vector<bool>{true});
    EXPECT_EQ(rates, (std::vector<double>{2.0, NowPlayingBridge::maximumRate})) << "0 is no rate";

    QProcess follower;
    follower.start(QStringLiteral("playerctl"), {QStringLiteral("-p"), player, QStringLiteral("--follow"),
                                                 QStringLiteral("metadata"), QStringLiteral("--format"),
                                                 QStringLiteral("{{status}} {{loop}} {{shuffle}}")});
    QByteArray seen;
    auto lines = [&] {
        seen += follower.readAllStandardOutput();
        return QString::fromUtf8(seen).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(waitFor([&] { return !lines().isEmpty(); }));
    EXPECT_EQ(lines().last(), QStringLiteral("Playing None false"));
    NowPlayingInfo changed = info("晴天", std::string("周杰伦"), std::string("叶惠美"), 269.5, 0.0, 1.0, false, false,
                                  QImage(), "/music/qingtian.m4a");
    changed.loop = NowPlayingLoop::track;
    changed.shuffle = true;
    changed.stopped = true;
    bridge->update(changed);
    ASSERT_TRUE(waitFor([&] { return lines().last() == QStringLiteral("Stopped Track true"); }));
    EXPECT_EQ(bridge->playbackStatus(), QStringLiteral("Stopped"));
    follower.kill();
    follower.waitForFinished(-1);
}

TEST_F(NowPlayingBridgeTest, PeersCannotSeekAnotherTrackOrOpenAddresses) {
    playSong();
    const QString current = bridge->trackId().path();
    auto setPosition = [&](const QString& track, qint64 micros) {
        return run("dbus-send", {"--session", "--print-reply", "--dest=" + bridge->busName(),
                                 "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.SetPosition",
                                 "objpath:" + track, "int64:" + QString::number(micros)});
    };
    EXPECT_EQ(setPosition("/com/kelmo/quarlplayer/track/999", 5'000'000).exitCode, 0);
    EXPECT_EQ(setPosition(current, -1).exitCode, 0);
    EXPECT_EQ(setPosition(current, 300'000'000).exitCode, 0); // beyond the track's end
    ctl({"open", "file:///etc/passwd"});
    Outcome open = run("dbus-send", {"--session", "--print-reply", "--dest=" + bridge->busName(),
                                     "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player.OpenUri",
                                     "string:file:///etc/passwd"});
    EXPECT_NE(open.exitCode, 0) << open.out.toStdString();
    settle();
    EXPECT_TRUE(seeks.empty());
    EXPECT_TRUE(calls.empty());

    // A new track gets a new identity; the old one no longer seeks.
    bridge->update(
        info("Next Song", std::nullopt, std::nullopt, 100.0, 0, 1, true, false, QImage(), "/music/next.mp3"));
    EXPECT_NE(bridge->trackId().path(), current);
    setPosition(current, 5'000'000);
    setPosition(bridge->trackId().path(), 5'000'000);
    ASSERT_TRUE(waitFor([&] { return !seeks.empty(); }));
    EXPECT_EQ(seeks, std::vector<double>{5.0});
}

TEST_F(NowPlayingBridgeTest, SameItemKeepsItsTrackIdentity) {
    playSong();
    const QDBusObjectPath first = bridge->trackId();
    playSong(false);
    EXPECT_EQ(bridge->trackId(), first);
    EXPECT_EQ(bridge->playbackStatus(), "Paused");
    // A paused player still publishes its speed: MPRIS has no zero rate.
    playSong(false, 1.5);
    EXPECT_EQ(bridge->rate(), 1.5);
}

TEST_F(NowPlayingBridgeTest, JumpsOfTheSameTrackAreAnnouncedAsSeeks) {
    auto* adaptor = bridge->findChild<MprisPlayerAdaptor*>();
    ASSERT_TRUE(adaptor);
    std::vector<qlonglong> seeked;
    QObject::connect(adaptor, &MprisPlayerAdaptor::Seeked,
                     [&](qlonglong position) { seeked.push_back(position); });
    playSong(false);
    playSong(false); // same place: no seek
    EXPECT_TRUE(seeked.empty());
    bridge->update(info("晴天", std::nullopt, std::nullopt, 269.5, 120.0, 1, false, false, QImage(),
                        "/music/qingtian.m4a"));
    EXPECT_EQ(seeked, std::vector<qlonglong>{120'000'000});
    // Another track is announced by its metadata, not as a seek.
    bridge->update(info("Other", std::nullopt, std::nullopt, 100.0, 50.0, 1, false, false, QImage(),
                        "/music/other.mp3"));
    EXPECT_EQ(seeked.size(), 1u);
}

// The shown position moves between updates (a scan, a loop's jump back): the bus reads it, and a
// jump is announced as a seek; a position of another item is not this track's.
TEST_F(NowPlayingBridgeTest, ShownPositionMovesBetweenUpdates) {
    auto* adaptor = bridge->findChild<MprisPlayerAdaptor*>();
    ASSERT_TRUE(adaptor);
    std::vector<qlonglong> seeked;
    QObject::connect(adaptor, &MprisPlayerAdaptor::Seeked,
                     [&](qlonglong position) { seeked.push_back(position); });
    playSong(false); // paused at 10 s
    struct Move {
        std::string item;
        double seconds;
        double reads;
        bool seek;
    };
    const std::vector<Move> moves{
        {"/music/qingtian.m4a", 10.4, 10.4, false}, // a small step: no seek
        {"/music/qingtian.m4a", 64.0, 64.0, true},  // scanned ahead
        {"/music/qingtian.m4a", 20.0, 20.0, true},  // a loop's jump back
        {"/music/other.mp3", 90.0, 20.0, false},    // another item's position
        {"/music/qingtian.m4a", 400.0, 269.5, true} // kept within the track
    };
    for (const Move& move : moves) {
        const size_t before = seeked.size();
        bridge->movePosition(move.item, move.seconds);
        EXPECT_DOUBLE_EQ(ctl({"position"}).out.toDouble(), move.reads) << move.seconds;
        EXPECT_EQ(seeked.size(), before + (move.seek ? 1 : 0)) << move.seconds;
        if (move.seek) {
            EXPECT_EQ(seeked.back(), qlonglong(move.reads * 1e6));
        }
    }
}

TEST(NowPlayingBridgeNameTest, TestRunsTakeTheInstanceName) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    TempFolder dir;
    Prefs::install(LaunchArguments::parse(std::vector<std::string>{"app", "-testSandbox", "YES"}),
                   dir / "preferences.json");
    if (!Prefs::sandbox()) {
        GTEST_SKIP() << "the shared preferences were set up without the sandbox in this process";
    }
    NowPlayingBridge bridge(NowPlayingHandlers{});
    EXPECT_TRUE(bridge.isRegistered());
    EXPECT_EQ(bridge.busName(), NowPlayingBridge::instanceBusName());
    EXPECT_TRUE(bridge.busName().startsWith("org.mpris.MediaPlayer2.QuarlPlayer.instance"));
}

} // namespace
} // namespace quarl
