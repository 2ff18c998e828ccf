// The whole player as a process on an X display: launching with files, a second launch, quitting
// and relaunching, the desktop's media controls (playerctl over MPRIS), and online lyrics from a
// loopback stand-in for LRCLIB on the strip and the card's back.
#include "LrclibStandIn.h"
#include "PlayerCore/Documents/SessionStore.h"
#include "Support/SkipGuards.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

namespace {

class PlayerProcessTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QProcess pulse;
    std::vector<std::unique_ptr<QProcess>> processes;

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs an X display (./test.sh starts one)";
        }
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            GTEST_SKIP() << "needs a session bus (./test.sh runs under dbus-run-session)";
        }
        ASSERT_TRUE(dir.isValid());
        for (const char* folder : {"runtime", "config", "data", "cache", "pulse"}) {
            QDir(dir.path()).mkpath(QString::fromLatin1(folder));
        }
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The test machine has no sound card: a private sound server plays into a null sink, in
        // real time, as a card would.
        // Off every session bus, so that the servers of tests running side by side do not compete
        // for the name "org.PulseAudio1" (a server that loses it exits). Without an address libdbus
        // would find the bus it starts for the X display, one for all tests: the address names a
        // socket that does not exist and the server has no display.
        QProcessEnvironment pulseEnv = pulseEnvironment(QProcessEnvironment::systemEnvironment());
        pulseEnv.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("pulse/no-session-bus")));
        pulseEnv.remove(QStringLiteral("DISPLAY"));
        pulse.setProcessEnvironment(pulseEnv);
        pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pulse.start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--log-level=error"),
                     QStringLiteral("--load=module-null-sink sink_name=quarl_null"),
                     QStringLiteral("--load=module-native-protocol-unix")});
        if (!pulse.waitForStarted(-1)) {
            GTEST_SKIP() << "needs pulseaudio for a null sound output (tools/deps.sh installs it)";
        }
        ASSERT_TRUE(
            waitFor([&] { return QFile::exists(dir.filePath(QStringLiteral("pulse/native"))); }, pulse))
            << "the sound server ended before it listened";
    }

    void TearDown() override {
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        if (pulse.state() != QProcess::NotRunning) {
            pulse.kill();
            pulse.waitForFinished(5000);
        }
        if (xvfb.state() != QProcess::NotRunning) {
            xvfb.terminate();
            xvfb.waitForFinished(5000);
        }
    }

    QProcessEnvironment pulseEnvironment(QProcessEnvironment env) const {
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir.filePath(QStringLiteral("pulse")));
        env.insert(QStringLiteral("PULSE_SERVER"),
                   QStringLiteral("unix:") + dir.filePath(QStringLiteral("pulse/native")));
        return env;
    }

    QString display; // a private X server's display, when the test started one
    QProcess xvfb;

    // The player on an X server of this test's own, so that no window of another test stands over
    // it or takes the keyboard focus.
    bool startPrivateDisplay() {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1600x900x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!xvfb.waitForStarted(-1)) {
            return false;
        }
        QByteArray number;
        while (!number.contains('\n')) {
            if (!xvfb.waitForReadyRead(-1)) {
                return false; // Xvfb ended before it named its display
            }
            number += xvfb.readAllStandardOutput();
        }
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return true;
    }

    // A program on the player's display (the private one when the test started it).
    QString onDisplay(const QString& program, const QStringList& args) const {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        tool.setProcessEnvironment(env);
        tool.start(program, args);
        tool.waitForFinished(-1);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    QString xdotool(const QStringList& args) const { return onDisplay(QStringLiteral("xdotool"), args); }

    // The player's main window on the screen: the largest visible window of the process.
    QRect mainWindowRect(const QProcess& player) const {
        QRect best;
        const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(player.processId())});
        for (const QString& id : ids.split(QLatin1Char('\n'))) {
            if (id.trimmed().isEmpty()) {
                continue;
            }
            QMap<QString, int> v;
            const QString info =
                xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id.trimmed()});
            for (const QString& line : info.split(QLatin1Char('\n'))) {
                const int eq = line.indexOf(QLatin1Char('='));
                if (eq > 0) {
                    v[line.left(eq)] = line.mid(eq + 1).toInt();
                }
            }
            const QRect r(v.value(QStringLiteral("X")), v.value(QStringLiteral("Y")),
                          v.value(QStringLiteral("WIDTH")), v.value(QStringLiteral("HEIGHT")));
            if (r.width() * r.height() > best.width() * best.height()) {
                best = r;
            }
        }
        return best;
    }

    // The whole screen of the player's display, kept at `path`.
    QImage screenshot(const QString& path) const {
        onDisplay(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                   QStringLiteral("x11grab"), QStringLiteral("-i"), display, QStringLiteral("-frames:v"),
                   QStringLiteral("1"), path});
        return QImage(path);
    }

    QString sessionPath() const { return dir.filePath(QStringLiteral("s/session.json")); }

    // A tone; 200 s is long enough for its position to be remembered.
    QString tone(const QString& name, int frequency, int seconds = 200) {
        QString path = dir.filePath(name);
        int rc = QProcess::execute(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
             QStringLiteral("-i"),
             QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=8000").arg(frequency).arg(seconds),
             path});
        EXPECT_EQ(rc, 0);
        return path;
    }

    // A 200 s tone with an embedded red 600 × 600 cover, and these "key=value" tags.
    QString redCoverTone(const QString& name, const QStringList& tags = {}) {
        const QString path = dir.filePath(name);
        QStringList args = QStringLiteral("-v error -f lavfi -i sine=frequency=440:duration=200:sample_rate=8000 "
                                          "-f lavfi -i color=c=0xE01010:size=600x600:duration=1 -map 0 -map 1 "
                                          "-frames:v 1 -c:v mjpeg -disposition:v attached_pic")
                               .split(QLatin1Char(' '));
        for (const QString& tag : tags) {
            args << QStringLiteral("-metadata") << tag;
        }
        EXPECT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), args << path), 0);
        return path;
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = pulseEnvironment(QProcessEnvironment::systemEnvironment());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Keyboard tests: the player on the test's own X server.
        if (!display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display);
        }
        return env;
    }

    // Outside the test sandbox (`sandbox` false) the player reads the launch arguments as its
    // preferences and stores them; its folders are still the test's own. It would also take the
    // desktop's own media-controls name on the bus all tests share, which another test's player
    // may need: its bus address leads nowhere, so it has no media controls.
    QProcess& launch(const QStringList& files, const QStringList& extra = {}, bool sandbox = true) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment();
        if (!sandbox) {
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-session-bus")));
        }
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString engineLog = dir.filePath(QStringLiteral("engine-%1.log").arg(processes.size()));
        QStringList args{QStringLiteral("-sessionPath"), sessionPath(), QStringLiteral("-mpvLogFile"),
                         engineLog};
        if (sandbox) {
            args = QStringList{QStringLiteral("-testSandbox"), QStringLiteral("1")} + args;
        }
        args << extra << QStringLiteral("--") << files;
        process->start(QStringLiteral(QUARL_PLAYER_EXE), args);
        EXPECT_TRUE(process->waitForStarted(-1));
        engineLogs[process->processId()] = engineLog;
        processes.push_back(std::move(process));
        return *processes.back();
    }

    static QString playerctl(const QProcess& player, const QStringList& args) {
        QProcess ctl;
        QStringList all{QStringLiteral("-p"),
                        QStringLiteral("QuarlPlayer.instance%1").arg(player.processId())};
        all << args;
        ctl.start(QStringLiteral("playerctl"), all);
        ctl.waitForFinished(-1);
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
    }

    // Waits until done() holds, or false once the watched process has ended without it. There is no
    // time budget: a slow machine only takes longer, and ctest's TIMEOUT ends a test that hangs. A
    // long wait says every minute what the player reports and what its engine logged last, so that
    // a hang leaves a trace in the test's output.
    template <typename Done> bool waitFor(Done done, QProcess& watched) {
        QElapsedTimer waiting;
        waiting.start();
        qint64 nextReport = 60'000;
        while (!done()) {
            if (watched.state() == QProcess::NotRunning || watched.waitForFinished(100)) {
                if (done()) {
                    return true;
                }
                std::fprintf(stderr, "the process ended while waited on: %s, exit code %d\n",
                             watched.exitStatus() == QProcess::CrashExit ? "crashed" : "exited",
                             watched.exitCode());
                return false;
            }
            if (waiting.elapsed() >= nextReport) {
                nextReport += 60'000;
                reportWait(watched, waiting.elapsed() / 1000);
            }
        }
        return true;
    }

    void reportWait(const QProcess& watched, qint64 seconds) const {
        std::fprintf(stderr, "still waiting after %llds; the player says: status %s, title \"%s\", position %s\n",
                     static_cast<long long>(seconds),
                     qPrintable(playerctl(watched, {QStringLiteral("status")})),
                     qPrintable(playerctl(watched, {QStringLiteral("metadata"), QStringLiteral("title")})),
                     qPrintable(playerctl(watched, {QStringLiteral("position")})));
        QFile log(engineLogs.count(watched.processId()) != 0 ? engineLogs.at(watched.processId()) : QString());
        if (log.open(QIODevice::ReadOnly)) {
            const QByteArray text = log.readAll();
            std::fprintf(stderr, "its engine's log ends with:\n%s\n", text.right(3000).constData());
        }
    }

    // The engine log of each launched player, by process id.
    std::map<qint64, QString> engineLogs;

    // Ends the player as a desktop logout (SIGTERM) or Ctrl+C (SIGINT) does.
    bool quit(QProcess& player, int signal = SIGTERM) {
        const qint64 pid = player.processId();
        ::kill(static_cast<pid_t>(pid), signal);
        for (qint64 minutes = 1; !player.waitForFinished(60'000); ++minutes) {
            if (player.state() == QProcess::NotRunning) {
                break;
            }
            std::fprintf(stderr, "the player (%lld) has not ended %lld min after the signal\n",
                         static_cast<long long>(pid), static_cast<long long>(minutes));
        }
        return player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
    }

    // A playlist file of `first` and then `links` items "f00000" on: hard links of one short tone,
    // each its own item.
    QString longQueue(const QStringList& first, int links) {
        const QString filler = tone(QStringLiteral("filler.flac"), 550, 1);
        QDir(dir.path()).mkpath(QStringLiteral("many"));
        QFile list(dir.filePath(QStringLiteral("queue.m3u")));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        for (const QString& path : first) {
            list.write(path.toUtf8() + '\n');
        }
        for (int i = 0; i < links; ++i) {
            const QString link =
                dir.filePath(QStringLiteral("many/f%1.flac").arg(i, 5, 10, QLatin1Char('0')));
            EXPECT_EQ(::link(filler.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
            list.write(link.toUtf8() + '\n');
        }
        return list.fileName();
    }

    QJsonObject session() const {
        QFile file(sessionPath());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // A session of an earlier run with only its volume changed.
    void seedSession(double volume) {
        quarl::SessionState state;
        state.volume = volume;
        ASSERT_EQ(quarl::SessionStore::save(state, sessionPath().toStdString()), quarl::WriteError::none);
    }
};

} // namespace

TEST_F(PlayerProcessTest, LaunchWithTwoFilesPlaysBothAndShowsTheTitle) {
    // The first tone is long enough to be seen playing however slowly the player starts; once it
    // is, a jump near its end lets it finish soon.
    QString a = tone(QStringLiteral("Alpha Tone.flac"), 440, 60);
    QString b = tone(QStringLiteral("Beta Tone.flac"), 660, 3);
    QProcess& player = launch({a, b});
    ASSERT_TRUE(waitFor(
        [&] {
            return playerctl(player, {QStringLiteral("metadata"), QStringLiteral("title")}) ==
                   QStringLiteral("Alpha Tone");
        },
        player));
    EXPECT_EQ(playerctl(player, {QStringLiteral("status")}), QStringLiteral("Playing"));
    playerctl(player, {QStringLiteral("position"), QStringLiteral("57")});
    // The first file ends and playback goes on with the second by itself.
    EXPECT_TRUE(waitFor(
        [&] {
            return playerctl(player, {QStringLiteral("metadata"), QStringLiteral("title")}) ==
                   QStringLiteral("Beta Tone");
        },
        player));
    EXPECT_EQ(playerctl(player, {QStringLiteral("status")}), QStringLiteral("Playing"));
    ASSERT_TRUE(quit(player));
    QJsonObject saved = session();
    EXPECT_EQ(saved.value(QStringLiteral("queue")).toObject().value(QStringLiteral("items")).toArray().size(),
              2);
}

// The desktop's media controls drive the play order, the speed, stop, raise and quit, and read them
// back: what playerctl and the desktop's widgets use besides play and pause.
TEST_F(PlayerProcessTest, MediaControlsSetRepeatShuffleRateAndStopAndQuitThePlayer) {
    const QString song = tone(QStringLiteral("Gamma Tone.flac"), 440, 120);
    QProcess& player = launch({song});
    ASSERT_TRUE(waitFor([&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); },
                        player));
    // A property of the player interface or of the root one, through the bus itself.
    const QString busName = QStringLiteral("org.mpris.MediaPlayer2.QuarlPlayer.instance%1").arg(player.processId());
    auto bus = [&](const QStringList& call) {
        QProcess send;
        send.start(QStringLiteral("dbus-send"), QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                             QStringLiteral("--dest=") + busName,
                                                             QStringLiteral("/org/mpris/MediaPlayer2")} +
                                                     call);
        send.waitForFinished(-1);
        return QString::fromUtf8(send.readAllStandardOutput()).simplified();
    };
    auto property = [&](const QString& interface, const QString& name) {
        const QString reply = bus({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                   QStringLiteral("string:") + interface, QStringLiteral("string:") + name});
        return reply.section(QStringLiteral("variant "), 1).trimmed();
    };
    const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
    const QString root = QStringLiteral("org.mpris.MediaPlayer2");

    // Repeat: the three modes by their MPRIS names, each read back.
    for (const char* mode : {"Track", "Playlist", "None"}) {
        playerctl(player, {QStringLiteral("loop"), QString::fromLatin1(mode)});
        EXPECT_TRUE(waitFor([&] { return playerctl(player, {QStringLiteral("loop")}) == QString::fromLatin1(mode); },
                            player))
            << mode;
    }
    playerctl(player, {QStringLiteral("shuffle"), QStringLiteral("On")});
    EXPECT_TRUE(waitFor([&] { return playerctl(player, {QStringLiteral("shuffle")}) == QStringLiteral("On"); }, player));
    playerctl(player, {QStringLiteral("shuffle"), QStringLiteral("Off")});
    EXPECT_TRUE(
        waitFor([&] { return playerctl(player, {QStringLiteral("shuffle")}) == QStringLiteral("Off"); }, player));

    // The rate follows the player's speed, both ways.
    bus({QStringLiteral("org.freedesktop.DBus.Properties.Set"), QStringLiteral("string:") + playerInterface,
         QStringLiteral("string:Rate"), QStringLiteral("variant:double:1.5")});
    EXPECT_TRUE(waitFor([&] { return property(playerInterface, QStringLiteral("Rate")) == QStringLiteral("double 1.5"); },
                        player))
        << property(playerInterface, QStringLiteral("Rate")).toStdString();

    // Stop reads as stopped until playing again.
    playerctl(player, {QStringLiteral("stop")});
    EXPECT_TRUE(
        waitFor([&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Stopped"); }, player));
    EXPECT_EQ(playerctl(player, {QStringLiteral("position")}).toDouble(), 0.0);
    playerctl(player, {QStringLiteral("play")});
    EXPECT_TRUE(
        waitFor([&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));

    // Raise and quit are offered, and quitting ends the player the usual way, its session saved.
    EXPECT_EQ(property(root, QStringLiteral("CanRaise")), QStringLiteral("boolean true"));
    EXPECT_EQ(property(root, QStringLiteral("CanQuit")), QStringLiteral("boolean true"));
    bus({root + QStringLiteral(".Raise")});
    bus({root + QStringLiteral(".Quit")});
    while (!player.waitForFinished(60'000) && player.state() != QProcess::NotRunning) {
    }
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    const QJsonObject saved = session();
    EXPECT_EQ(saved.value(QStringLiteral("queue")).toObject().value(QStringLiteral("items")).toArray().size(), 1);
}

// The file's own tags, read in the background, reach the desktop's media controls.
TEST_F(PlayerProcessTest, TaggedTitleArtistAndAlbumReachTheMediaControls) {
    const QString song = dir.filePath(QStringLiteral("01 - file name.flac"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=60:sample_rate=8000"),
                                 QStringLiteral("-metadata"), QStringLiteral("title=晨光 Tagged"),
                                 QStringLiteral("-metadata"), QStringLiteral("artist=The Artist"),
                                 QStringLiteral("-metadata"), QStringLiteral("album=The Album"), song}),
              0);
    QProcess& player = launch({song});
    const QStringList format{QStringLiteral("metadata"), QStringLiteral("--format"),
                             QStringLiteral("{{title}}|{{artist}}|{{album}}")};
    EXPECT_TRUE(waitFor(
        [&] { return playerctl(player, format) == QStringLiteral("晨光 Tagged|The Artist|The Album"); }, player))
        << playerctl(player, format).toStdString();
    ASSERT_TRUE(quit(player));
}

// The window shows the file's own picture: the cover reaches the views through the player's image
// provider, which the QML engine's address filter must let through.
TEST_F(PlayerProcessTest, TheWindowShowsTheCoverEmbeddedInTheFile) {
    SKIP_WITHOUT_PROGRAMS("xdotool");
    const QString song = redCoverTone(QStringLiteral("red.flac"));
    // Alone on its own X server: a window of another test standing over the centre would hide it.
    ASSERT_TRUE(startPrivateDisplay());
    QProcess& player = launch({song});
    // The centre card stands in the middle of the window; its picture (or its frosted copy) is red.
    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    auto centreIsRed = [&] {
        const QRect window = mainWindowRect(player);
        if (window.width() < 400) {
            return false;
        }
        const QImage image = screenshot(shot);
        const QColor c = image.pixelColor(window.center());
        return c.red() > 150 && c.green() < 110 && c.blue() < 110;
    };
    EXPECT_TRUE(waitFor(centreIsRed, player));
    ASSERT_TRUE(quit(player));
}

TEST_F(PlayerProcessTest, ASecondLaunchAddsItsFileToTheRunningPlayer) {
    QString a = tone(QStringLiteral("Alpha Tone.flac"), 440);
    QString c = tone(QStringLiteral("Gamma Tone.flac"), 880);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    QProcess& second = launch({c});
    ASSERT_TRUE(second.waitForFinished(-1));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(waitFor(
        [&] {
            return playerctl(player, {QStringLiteral("metadata"), QStringLiteral("title")}) ==
                   QStringLiteral("Gamma Tone");
        },
        player));
    ASSERT_TRUE(quit(player, SIGINT)) << "Ctrl+C ends the player through the same path as quitting";
    auto items = session().value(QStringLiteral("queue")).toObject().value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2);
}

// Playlist files handed over at launch, and by a later launch together with a song, each add
// their entries in their place: every file they name is queued, in order, as one open.
TEST_F(PlayerProcessTest, PlaylistFilesAtLaunchAndFromASecondLaunchAreQueuedInOrder) {
    const QStringList songs{tone(QStringLiteral("Alpha Tone.flac"), 440), tone(QStringLiteral("Beta Tone.flac"), 550),
                            tone(QStringLiteral("Gamma Tone.flac"), 660), tone(QStringLiteral("Delta Tone.flac"), 770)};
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    const QString m3u = write(QStringLiteral("first.m3u"), "#EXTM3U\nAlpha Tone.flac\n");
    const QString pls = write(QStringLiteral("second.pls"), "[playlist]\nFile1=" + songs[1].toUtf8() +
                                                                "\nNumberOfEntries=1\n");
    const QString m3u8 = write(QStringLiteral("third.m3u8"), "#EXTM3U\n" + songs[2].toUtf8() + "\n");
    const auto title = [&](QProcess& player) {
        return playerctl(player, {QStringLiteral("metadata"), QStringLiteral("title")});
    };
    QProcess& player = launch({m3u, pls});
    ASSERT_TRUE(waitFor([&] { return title(player) == QStringLiteral("Alpha Tone"); }, player));
    QProcess& second = launch({m3u8, songs[3]});
    ASSERT_TRUE(second.waitForFinished(-1));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(waitFor([&] { return title(player) == QStringLiteral("Gamma Tone"); }, player));
    ASSERT_TRUE(quit(player));
    QStringList queued;
    for (const QJsonValue item :
         session().value(QStringLiteral("queue")).toObject().value(QStringLiteral("items")).toArray()) {
        queued << QUrl(item.toObject().value(QStringLiteral("url")).toString()).toLocalFile();
    }
    EXPECT_EQ(queued, songs);
}

TEST_F(PlayerProcessTest, QuitAndRelaunchRestoresQueueItemPositionAndVolume) {
    QString a = tone(QStringLiteral("Alpha Tone.flac"), 440);
    QString b = tone(QStringLiteral("Beta Tone.flac"), 660);
    seedSession(37);
    QProcess& first = launch({a, b}, {QStringLiteral("-startMuted"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(first, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, first));
    playerctl(first, {QStringLiteral("next")});
    ASSERT_TRUE(waitFor(
        [&] {
            return playerctl(first, {QStringLiteral("metadata"), QStringLiteral("title")}) ==
                   QStringLiteral("Beta Tone");
        },
        first));
    playerctl(first, {QStringLiteral("pause")});
    playerctl(first, {QStringLiteral("position"), QStringLiteral("42")});
    ASSERT_TRUE(
        waitFor([&] { return playerctl(first, {QStringLiteral("position")}).toDouble() > 41; }, first));
    ASSERT_TRUE(quit(first));

    QJsonObject saved = session();
    QJsonObject queue = saved.value(QStringLiteral("queue")).toObject();
    EXPECT_EQ(queue.value(QStringLiteral("items")).toArray().size(), 2);
    EXPECT_EQ(queue.value(QStringLiteral("currentIndex")).toInt(-1), 1);
    EXPECT_DOUBLE_EQ(saved.value(QStringLiteral("volume")).toDouble(), 37);
    EXPECT_TRUE(saved.value(QStringLiteral("muted")).toBool());

    // Opening the current file again plays it from where it was left.
    QProcess& second = launch({b});
    ASSERT_TRUE(waitFor(
        [&] {
            return playerctl(second, {QStringLiteral("metadata"), QStringLiteral("title")}) ==
                   QStringLiteral("Beta Tone");
        },
        second));
    double position = playerctl(second, {QStringLiteral("position")}).toDouble();
    EXPECT_GE(position, 41.0);
    EXPECT_LT(position, 60.0);
    ASSERT_TRUE(quit(second));
    QJsonObject again = session();
    EXPECT_EQ(again.value(QStringLiteral("queue")).toObject().value(QStringLiteral("items")).toArray().size(),
              2);
    EXPECT_DOUBLE_EQ(again.value(QStringLiteral("volume")).toDouble(), 37);
}

TEST_F(PlayerProcessTest, TheSandboxSessionStaysInThePrivateRuntimeFolder) {
    QString a = tone(QStringLiteral("Alpha Tone.flac"), 440);
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(QUARL_PLAYER_EXE),
                   {QStringLiteral("-testSandbox"), QStringLiteral("1"), QStringLiteral("--"), a});
    ASSERT_TRUE(process->waitForStarted(-1));
    processes.push_back(std::move(process));
    QProcess& player = *processes.back();
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    const QString name = QStringLiteral("varel-sandbox-%1").arg(player.processId());
    ASSERT_TRUE(quit(player));
    // Never under a name in the shared temporary folder that another user could have taken first.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("runtime/QuarlPlayer/") + name + "/session.json")));
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QLatin1Char('/') + name));
}

// A queue of ten thousand items that starts with a short song and then holds a FIFO and two
// broken files side by side: none of them stalls the queue, the next good song plays by itself,
// and the player still ends at once on a desktop logout.
TEST_F(PlayerProcessTest, OddFilesInALongQueueArePassedOverAndTheEndSignalStillQuits) {
    const QString first = tone(QStringLiteral("Alpha Tone.flac"), 440, 1);
    const QString fifo = dir.filePath(QStringLiteral("pipe.flac"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString text = dir.filePath(QStringLiteral("notes.mp3"));
    const QString noise = dir.filePath(QStringLiteral("noise.flac"));
    {
        QFile notes(text);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("not a song at all\n");
        QFile bytes(noise);
        ASSERT_TRUE(bytes.open(QIODevice::WriteOnly));
        QByteArray block(40'000, '\0');
        for (int i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        bytes.write(block);
    }
    const QString good = tone(QStringLiteral("Omega Tone.flac"), 660, 60);
    // The rest of the queue: hard links of one short tone, each its own item.
    QProcess& player = launch({longQueue({first, fifo, text, noise, good}, 9'995)});
    ASSERT_TRUE(waitFor(
        [&] {
            return playerctl(player, {QStringLiteral("metadata"), QStringLiteral("title")}) ==
                   QStringLiteral("Omega Tone");
        },
        player))
        << "the queue stalled on the FIFO or the broken files";
    EXPECT_EQ(playerctl(player, {QStringLiteral("status")}), QStringLiteral("Playing"));
    ASSERT_TRUE(quit(player));
    EXPECT_EQ(session().value(QStringLiteral("queue")).toObject().value(QStringLiteral("items")).toArray().size(),
              10'000);
}

// A desktop logout while a queue of ten thousand items plays, moves on every second and draws
// generated covers: the player ends by itself with exit code 0, the session it leaves is whole
// (every item, the item it was on, the volume of the run), and nothing of its own is left behind:
// no hidden temporary of a document write and no folder of the desktop's artwork.
TEST_F(PlayerProcessTest, TheEndSignalDuringALongQueueSavesTheWholeSessionAndLeavesNoTemporary) {
    seedSession(37);
    QProcess& player = launch({longQueue({}, 10'000)});
    // Under way: past the first item, with the current item's artwork handed to the desktop.
    // The URL is kept from the same poll: the queue moves on every second, and the next item's
    // artwork is published only once it is written, so a second ask may find none yet.
    QString title;
    QString artUrl;
    ASSERT_TRUE(waitFor(
        [&] {
            title = playerctl(player, {QStringLiteral("metadata"), QStringLiteral("title")});
            artUrl = playerctl(player, {QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")});
            return title.startsWith(QStringLiteral("f")) && title != QStringLiteral("f00000") && !artUrl.isEmpty();
        },
        player))
        << "the queue did not move on, or no artwork reached the desktop";
    const QString artFolder = QFileInfo(QUrl(artUrl).toLocalFile()).absolutePath();
    ASSERT_TRUE(QFileInfo(artFolder).isDir()) << qPrintable(artUrl);
    const int playing = title.mid(1).toInt();

    ASSERT_TRUE(quit(player)) << "exit status " << player.exitStatus() << ", code " << player.exitCode();

    QFile file(sessionPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonParseError error{};
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
    const QJsonObject queue = saved.value(QStringLiteral("queue")).toObject();
    EXPECT_EQ(queue.value(QStringLiteral("items")).toArray().size(), 10'000);
    // The item it was on when signalled, or one it moved on to before the signal was handled.
    EXPECT_GE(queue.value(QStringLiteral("currentIndex")).toInt(-1), playing);
    EXPECT_DOUBLE_EQ(saved.value(QStringLiteral("volume")).toDouble(), 37);

    EXPECT_FALSE(QFileInfo::exists(artFolder)) << "the artwork folder was left: " << qPrintable(artFolder);
    // Document writes go through a hidden ".<name>.XXXXXX" beside the document.
    const QRegularExpression temporary(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}$"));
    QStringList left;
    QDirIterator all(dir.path(),
                     QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QString path = all.next();
        const QString name = all.fileName();
        if (temporary.match(name).hasMatch() || name.startsWith(QStringLiteral("quarlplayer-art-"))) {
            left << path;
        }
    }
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QLatin1Char('\n')));
}

// `./run.sh FILE` from another folder: the script changes to its own folder, but a relative
// name still means the file in the caller's folder, for the first launch and for a later one
// that hands its file over. The build is the one the tests run from (up to date, so nothing is
// built); installing packages is out of bounds for a test, so apt-get here fails.
TEST_F(PlayerProcessTest, RunScriptOpensRelativeNamesFromTheCallersFolder) {
    QDir(dir.path()).mkpath(QStringLiteral("music"));
    QDir(dir.path()).mkpath(QStringLiteral("no-network"));
    tone(QStringLiteral("music/Alpha Tone.flac"), 440, 60);
    const QString apt = dir.filePath(QStringLiteral("no-network/apt-get"));
    {
        QFile shim(apt);
        ASSERT_TRUE(shim.open(QIODevice::WriteOnly));
        shim.write("#!/bin/sh\necho 'a test installs no packages' >&2\nexit 1\n");
    }
    QFile::setPermissions(apt, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("BUILD_DIR"), QStringLiteral(QUARL_BUILD_DIR));
    env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("no-network")) + QLatin1Char(':') +
                                           env.value(QStringLiteral("PATH")));
    // What a player says it opens, line by line on its error output.
    auto runScript = [&](const QString& file) -> QProcess& {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(dir.path());
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QStringLiteral(QUARL_RUN_SCRIPT), {file});
        EXPECT_TRUE(process->waitForStarted(-1));
        processes.push_back(std::move(process));
        return *processes.back();
    };
    QByteArray said;
    auto opened = [&](QProcess& player) {
        QString line;
        EXPECT_TRUE(waitFor(
            [&] {
                said += player.readAllStandardError();
                const int at = said.indexOf("QuarlPlayer open: ");
                const int end = at < 0 ? -1 : said.indexOf('\n', at);
                if (end < 0) {
                    return false;
                }
                line = QString::fromUtf8(said.mid(at, end - at));
                said.remove(0, end + 1);
                return true;
            },
            player))
            << said.constData();
        return line;
    };

    // The script ends in the player itself; outside the test sandbox the player takes the
    // media controls' own name.
    QProcess& player = runScript(QStringLiteral("music/Alpha Tone.flac"));
    ASSERT_EQ(opened(player).toStdString(),
              ("QuarlPlayer open: " + dir.filePath(QStringLiteral("music/Alpha Tone.flac"))).toStdString());
    auto title = [] {
        QProcess ctl;
        ctl.start(QStringLiteral("playerctl"),
                  {QStringLiteral("-p"), QStringLiteral("QuarlPlayer"), QStringLiteral("metadata"), QStringLiteral("title")});
        ctl.waitForFinished(-1);
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed();
    };
    ASSERT_TRUE(waitFor([&] { return title() == QStringLiteral("Alpha Tone"); }, player));

    // A second launch with a name that is not there hands it over as the caller's path.
    QProcess& second = runScript(QStringLiteral("music/Gone.flac"));
    // It ends once the running player has the file; one that opens the file itself has become a
    // second player, which never ends on its own.
    QByteArray secondSaid;
    while (!second.waitForFinished(100)) {
        secondSaid += second.readAllStandardError();
        ASSERT_FALSE(secondSaid.contains("QuarlPlayer open: ")) << "the second launch became a player itself";
    }
    EXPECT_EQ(second.exitCode(), 0) << (secondSaid + second.readAllStandardError()).constData();
    ASSERT_EQ(opened(player).toStdString(),
              ("QuarlPlayer open: " + dir.filePath(QStringLiteral("music/Gone.flac"))).toStdString());
    ASSERT_TRUE(quit(player));
}

// Keyboard: real X key events on a private X server (so that no other test takes the focus), with
// the server's own auto-repeat for a held key.
class PlayerKeyboardTest : public PlayerProcessTest {
protected:
    void SetUp() override {
        PlayerProcessTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(startPrivateDisplay());
    }

    // Gives the player's visible window the keyboard focus.
    bool focusPlayer(QProcess& player) {
        QString id;
        if (!waitFor(
                    [&] {
                        id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                      QString::number(player.processId())})
                                     .section(QLatin1Char('\n'), 0, 0);
                        return !id.isEmpty();
                    },
                    player)) {
            return false;
        }
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
        return true;
    }
};

TEST_F(PlayerKeyboardTest, SpaceTogglesPlaybackAndAHeldRightArrowScansAndReleasesCleanly) {
    SKIP_WITHOUT_PROGRAMS("xdotool");
    QString a = tone(QStringLiteral("Held Tone.flac"), 440, 400);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
            [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    ASSERT_TRUE(focusPlayer(player));

    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(waitFor(
            [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Paused"); }, player));
    xdotool({QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(waitFor(
            [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));

    // Held: one 15 s step at once, then the server's auto-repeat starts a scan that runs faster
    // than playback; only scanning reaches the mark while less time has passed than media moved.
    const double before = playerctl(player, {QStringLiteral("position")}).toDouble();
    QElapsedTimer held;
    held.start();
    xdotool({QStringLiteral("keydown"), QStringLiteral("Right")});
    const double mark = before + 15 + 20;
    ASSERT_TRUE(waitFor([&] { return playerctl(player, {QStringLiteral("position")}).toDouble() >= mark; }, player));
    const double heldSeconds = held.elapsed() / 1000.0;
    xdotool({QStringLiteral("keyup"), QStringLiteral("Right")});
    EXPECT_LT(heldSeconds, 20.0) << "media moved 20 s beyond the step in less wall time: a scan";

    // Released: playback goes on from where the scan stopped, at its normal pace.
    const double released = playerctl(player, {QStringLiteral("position")}).toDouble();
    ASSERT_TRUE(waitFor([&] { return playerctl(player, {QStringLiteral("position")}).toDouble() > released + 1; },
                        player));
    EXPECT_EQ(playerctl(player, {QStringLiteral("status")}), QStringLiteral("Playing"));
    const double after = playerctl(player, {QStringLiteral("position")}).toDouble();
    EXPECT_GE(after, released);
    EXPECT_LT(after, released + 60) << "no scan after the release";
    ASSERT_TRUE(quit(player));
}

// The settings window is not built at start; its shortcut (Ctrl+,) makes it and brings it up.
TEST_F(PlayerKeyboardTest, TheSettingsShortcutOpensTheSettingsWindowMadeOnDemand) {
    SKIP_WITHOUT_PROGRAMS("xdotool");
    QString a = tone(QStringLiteral("Settings Tone.flac"), 440);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
            [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    const auto settingsWindows = [&] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), QString::number(player.processId()), QStringLiteral("--name"),
                        QStringLiteral("^设置$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(settingsWindows().isEmpty());
    ASSERT_TRUE(focusPlayer(player));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+comma")});
    ASSERT_TRUE(waitFor([&] { return settingsWindows().size() == 1; }, player)) << "no settings window came up";
    ASSERT_TRUE(quit(player));
}

// The desktop's relative seeks move by their own offset, forwards and back.
TEST_F(PlayerProcessTest, RelativeSeeksFromTheDesktopMoveByTheirOffset) {
    QString a = tone(QStringLiteral("Seek Tone.flac"), 440);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    // Paused, so that the position stays where each seek puts it.
    playerctl(player, {QStringLiteral("pause")});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Paused"); }, player));
    playerctl(player, {QStringLiteral("position"), QStringLiteral("60")});
    double position = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            position = playerctl(player, {QStringLiteral("position")}).toDouble();
            return std::abs(position - 60) < 0.2;
        },
        player));
    const struct {
        const char* name;
        double offset;
    } seeks[] = {{"5-", -5}, {"5+", 5}, {"30+", 30}, {"2.5-", -2.5}};
    for (const auto& seek : seeks) {
        const double before = position;
        playerctl(player, {QStringLiteral("position"), QString::fromLatin1(seek.name)});
        ASSERT_TRUE(waitFor(
            [&] {
                position = playerctl(player, {QStringLiteral("position")}).toDouble();
                return std::abs(position - before) > 1;
            },
            player));
        // Where an exact seek lands is the engine's: a few tenths either way.
        EXPECT_NEAR(position - before, seek.offset, 0.75) << seek.name;
    }
    ASSERT_TRUE(quit(player));
}

// The desktop's stop pauses at the start and reads as stopped; playing again starts over.
TEST_F(PlayerProcessTest, StopFromTheDesktopPausesAtTheStart) {
    QString a = tone(QStringLiteral("Stop Tone.flac"), 440);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    playerctl(player, {QStringLiteral("position"), QStringLiteral("30")});
    ASSERT_TRUE(waitFor([&] { return playerctl(player, {QStringLiteral("position")}).toDouble() >= 30; }, player));
    playerctl(player, {QStringLiteral("stop")});
    // Back at the start at once; a player that went on playing passes 40 s instead.
    double position = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            position = playerctl(player, {QStringLiteral("position")}).toDouble();
            return position < 1 || position > 40;
        },
        player));
    ASSERT_LT(position, 1);
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Stopped"); }, player));
    EXPECT_LT(playerctl(player, {QStringLiteral("position")}).toDouble(), 1);
    playerctl(player, {QStringLiteral("play")});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    EXPECT_LT(playerctl(player, {QStringLiteral("position")}).toDouble(), 20);
    ASSERT_TRUE(quit(player));
}

// The desktop reads and sets the player's volume (0.0–1.0 over its 0–100), and a follower learns of
// each change from the change signal.
TEST_F(PlayerProcessTest, TheDesktopReadsSetsAndFollowsTheVolume) {
    QString a = tone(QStringLiteral("Volume Tone.flac"), 440);
    seedSession(37);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    const QString restored = playerctl(player, {QStringLiteral("volume")});
    ASSERT_FALSE(restored.isEmpty()) << "no volume on the bus";
    EXPECT_NEAR(restored.toDouble(), 0.37, 1e-6);

    // A follower prints the volume with the status on every announced change; what it prints is
    // what the signals told it.
    QProcess follower;
    follower.start(QStringLiteral("playerctl"),
                   {QStringLiteral("-p"), QStringLiteral("QuarlPlayer.instance%1").arg(player.processId()),
                    QStringLiteral("--follow"), QStringLiteral("metadata"), QStringLiteral("--format"),
                    QStringLiteral("{{volume}} {{status}}")});
    ASSERT_TRUE(follower.waitForStarted(-1));
    QByteArray printed;
    auto lines = [&] {
        printed += follower.readAllStandardOutput();
        return QString::fromUtf8(printed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    ASSERT_TRUE(waitFor([&] { follower.waitForReadyRead(100); return !lines().isEmpty(); }, player));

    playerctl(player, {QStringLiteral("volume"), QStringLiteral("0.8")});
    ASSERT_TRUE(waitFor(
        [&] { return std::abs(playerctl(player, {QStringLiteral("volume")}).toDouble() - 0.8) < 1e-6; }, player));
    // A pause after it: its announcement reaches the follower after the volume's.
    playerctl(player, {QStringLiteral("pause")});
    ASSERT_TRUE(waitFor(
        [&] {
            follower.waitForReadyRead(100);
            const QStringList seen = lines();
            return !seen.isEmpty() && seen.last().endsWith(QStringLiteral("Paused"));
        },
        player));
    EXPECT_NEAR(lines().last().section(QLatin1Char(' '), 0, 0).toDouble(), 0.8, 1e-6) << printed.toStdString();
    follower.kill();
    follower.waitForFinished(-1);

    ASSERT_TRUE(quit(player));
    EXPECT_DOUBLE_EQ(session().value(QStringLiteral("volume")).toDouble(), 80);
}

// The position the desktop reads follows the shown one while the play bar's forward button is held
// down: the scan moves it by engine seeks, and the desktop reads about as far as the furthest one
// the engine logged.
TEST_F(PlayerKeyboardTest, TheDesktopFollowsAScan) {
    SKIP_WITHOUT_PROGRAMS("xdotool");
    QString a = tone(QStringLiteral("Scan Tone.flac"), 440, 120);
    QProcess& player = launch({a});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Playing"); }, player));
    // Paused: the position moves only by the scan.
    playerctl(player, {QStringLiteral("pause")});
    ASSERT_TRUE(waitFor(
        [&] { return playerctl(player, {QStringLiteral("status")}) == QStringLiteral("Paused"); }, player));
    ASSERT_TRUE(focusPlayer(player));
    const double before = playerctl(player, {QStringLiteral("position")}).toDouble();
    ASSERT_LT(before, 30);

    // The main window's geometry; the play bar's forward button sits 221 px from its left edge and
    // 51 px above its bottom edge.
    const QString id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                QString::number(player.processId())})
                           .section(QLatin1Char('\n'), 0, 0);
    QMap<QString, int> g;
    for (const QString& line :
         xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).split(QLatin1Char('\n'))) {
        if (const int eq = line.indexOf(QLatin1Char('=')); eq > 0) {
            g[line.left(eq)] = line.mid(eq + 1).toInt();
        }
    }
    ASSERT_GT(g.value(QStringLiteral("HEIGHT")), 400);
    const QString x = QString::number(g.value(QStringLiteral("X")) + 221);
    const QString y = QString::number(g.value(QStringLiteral("Y")) + g.value(QStringLiteral("HEIGHT")) - 51);

    // The furthest seek the engine's demuxer has logged: paused, only the scan moves it on.
    const QString log = engineLogs.at(player.processId());
    auto furthestSeek = [&] {
        QFile file(log);
        double furthest = -1;
        if (!file.open(QIODevice::ReadOnly)) {
            return furthest;
        }
        static const QRegularExpression seek(QStringLiteral(R"(\[lavf\] queuing seek to ([0-9.]+))"));
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch m = seek.match(line); m.hasMatch()) {
                furthest = std::max(furthest, m.captured(1).toDouble());
            }
        }
        return furthest;
    };
    xdotool({QStringLiteral("mousemove"), x, y});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    double scanned = -1;
    ASSERT_TRUE(waitFor(
        [&] {
            scanned = furthestSeek();
            return scanned >= before + 40;
        },
        player));
    const double read = playerctl(player, {QStringLiteral("position")}).toDouble();
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    // The demuxer starts a little before the target it is given.
    EXPECT_GE(read, scanned - 1) << "from " << before << " s";
    EXPECT_LE(read, 120);
    ASSERT_TRUE(quit(player));
}

namespace {

// A bar of light ink on a dark ground inside `area` (a line of full blocks in light text on a dark
// panel): 6 to 40 rows, each with a run of light pixels at least `minWidth` long (gaps of a few
// pixels between the glyphs allowed) and dark ground a few pixels beyond both its ends, and dark
// rows above and below, all inside `area`. Its middle row, or an empty rectangle when there is none.
QRect inkBar(const QImage& image, const QRect& area, int minWidth) {
    const QRect inside = area.intersected(image.rect().adjusted(8, 2, -8, -2));
    auto light = [&](int x, int y) { return qGray(image.pixel(x, y)) >= 200; };
    auto dark = [&](int x, int y) { return inside.contains(x, y) && qGray(image.pixel(x, y)) < 140; };
    // The widest light run of row `y` with dark ground on both sides.
    auto runOf = [&](int y) {
        QRect best;
        int x = inside.left();
        while (x <= inside.right()) {
            if (!light(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            for (int gap = 0; end <= inside.right() && gap <= 3; ++end) {
                gap = light(end, y) ? 0 : gap + 1;
            }
            end -= 4; // back over the gap that ended it
            if (end - x >= minWidth && end - x > best.width() && dark(x - 6, y) && dark(end + 6, y)) {
                best = QRect(x, y, end - x, 1);
            }
            x = std::max(end, x) + 1;
        }
        return best;
    };
    int rows = 0;
    QRect first;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const QRect run = runOf(y);
        if (run.isValid() && (rows == 0 || std::abs(run.center().x() - first.center().x()) < 8)) {
            if (rows++ == 0) {
                first = run;
            }
            continue;
        }
        if (rows >= 6 && rows <= 40 && dark(first.center().x(), first.y() - 2) &&
            dark(first.center().x(), first.y() + rows + 1)) {
            return first.translated(0, rows / 2);
        }
        rows = 0;
        if (run.isValid()) {
            first = run;
            rows = 1;
        }
    }
    return {};
}

// The red cover's colour, full or dimmed (the card's back lays a dark veil over it).
bool reddish(QColor c) {
    return c.red() > 60 && c.red() > 2 * c.green() + 30 && c.red() > 2 * c.blue() + 30;
}

// The reddish block around `from`: how far its colour reaches left, right, up and down.
QRect reddishBlock(const QImage& image, QPoint from) {
    auto reach = [&](int dx, int dy) {
        QPoint p = from;
        while (image.rect().contains(p + QPoint(dx, dy)) && reddish(image.pixelColor(p + QPoint(dx, dy)))) {
            p += QPoint(dx, dy);
        }
        return p;
    };
    return QRect(QPoint(reach(-1, 0).x(), reach(0, -1).y()), QPoint(reach(1, 0).x(), reach(0, 1).y()));
}

void keepForALook(const QString& path, const char* name) {
    if (const QString folder = qEnvironmentVariable("QUARL_SHOT_DIR"); !folder.isEmpty()) {
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(name));
        QFile::copy(path, folder + QLatin1Char('/') + QLatin1String(name));
    }
}

} // namespace

// Online lyrics in the real player: a FLAC without lyrics of its own, the lyrics search on and the
// LRCLIB address on a loopback stand-in. The timed lyrics it answers show on the lyrics strip and,
// once the card is flipped and its lyrics chosen, on the card's back. The lyrics' first line is a
// row of full blocks, so where that line shows, the screen holds a solid bar of the text's colour.
TEST_F(PlayerProcessTest, OnlineLyricsShowOnTheLyricsStripAndTheCardBack) {
    SKIP_WITHOUT_PROGRAMS("xdotool");
    const QString song = redCoverTone(
        QStringLiteral("blue sky.flac"),
        {QStringLiteral("title=Blue Sky"), QStringLiteral("artist=Nova"), QStringLiteral("album=Skies")});
    // Full blocks (U+2588) joined into one bar, then a line that comes only near the end.
    QByteArray blocks;
    for (int i = 0; i < 20; ++i) {
        blocks += "\xE2\x96\x88";
    }
    LrclibStandIn lrclib(
        R"({"id":7,"trackName":"Blue Sky","artistName":"Nova","albumName":"Skies","duration":200,)"
        R"("instrumental":false,"plainLyrics":"bar","syncedLyrics":"[00:00.00])" +
        blocks + R"(\n[03:10.00]end"})");
    ASSERT_TRUE(startPrivateDisplay());
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    // The preferences come as launch arguments, which the sandbox would not read.
    QProcess& player = launch({song},
                              {QStringLiteral("-lyricsAutoSearch"), QStringLiteral("1"),
                               QStringLiteral("-lyricsLRCLibBase"), lrclib.base()},
                              false);
    ASSERT_TRUE(waitFor([&] { return !lrclib.seen().empty(); }, player));
    const qint64 asked = sinceLaunch.elapsed();

    // The strip: over the play bar in the lower half of the window.
    const QString shot = dir.filePath(QStringLiteral("lyrics.png"));
    QRect window;
    QRect bar;
    qint64 mapped = -1;
    qint64 drawn = -1; // the window's first content on the screen
    ASSERT_TRUE(waitFor(
        [&] {
            window = mainWindowRect(player);
            if (window.width() < 400) {
                return false;
            }
            if (mapped < 0) {
                mapped = sinceLaunch.elapsed();
            }
            const QImage screen = screenshot(shot);
            if (drawn < 0 && qGray(screen.pixel(window.topLeft() + QPoint(window.width() / 2, 30))) > 0) {
                drawn = sinceLaunch.elapsed();
            }
            bar = inkBar(screen, QRect(window.x(), window.center().y(), window.width(), window.height() / 2),
                         150);
            return bar.isValid();
        },
        player));
    const qint64 shown = sinceLaunch.elapsed();
    keepForALook(shot, "lyrics-strip.png");
    std::fprintf(
        stderr,
        "after launch: lyrics asked for at %lld ms, the window mapped at %lld ms and drawn at %lld ms, "
        "the line on the strip at %lld ms\n",
        static_cast<long long>(asked), static_cast<long long>(mapped), static_cast<long long>(drawn),
        static_cast<long long>(shown));
    EXPECT_NEAR(bar.center().x(), window.center().x(), 24) << "the strip's line stands in the middle";
    // One request: "get" with the tags and the length found what it needed.
    const std::vector<LrclibStandIn::Seen> seen = lrclib.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].target.toStdString(),
              "/api/get?track_name=Blue%20Sky&artist_name=Nova&album_name=Skies&duration=200");
    EXPECT_TRUE(seen[0].userAgent.startsWith("Varel/") &&
                seen[0].userAgent.endsWith(" (KELMO local music player for Linux)"))
        << seen[0].userAgent.constData();

    // The card's back: once the cover shows, a click on the centre card flips it; then its lyrics
    // chip, at the back's top right, shows the lyrics on the back.
    QPoint centre;
    QImage screen;
    ASSERT_TRUE(waitFor(
        [&] {
            screen = screenshot(shot);
            centre = mainWindowRect(player).center();
            return reddish(screen.pixelColor(centre)) && screen.pixelColor(centre).red() > 150;
        },
        player));
    const QRect front = reddishBlock(screen, centre);
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // Flipped: the back lays its dark veil over the cover.
    ASSERT_TRUE(waitFor(
        [&] {
            screen = screenshot(shot);
            const QColor c = screen.pixelColor(front.center());
            return c.red() < 180 && c.red() > c.green() + 40;
        },
        player));
    keepForALook(shot, "lyrics-card-back-facts.png");
    // The card around its cover (a margin of 4.5 % of its side on each side), lifted by 3.5 % of its
    // side; the lyrics chip is the last of the back's top row, inset by 1.9 margins.
    const int side = qRound(front.width() / 0.91);
    const int margin = side * 45 / 1000;
    const QRect back(front.x() - margin, front.y() - margin - side * 35 / 1000, side,
                     front.height() + 2 * margin);
    const QPoint chip(back.right() - qRound(margin * 1.9) - 23, back.top() + qRound(margin * 1.9) + 14);
    xdotool({QStringLiteral("mousemove"), QString::number(chip.x()), QString::number(chip.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QRect line;
    ASSERT_TRUE(waitFor(
        [&] {
            screen = screenshot(shot);
            line = inkBar(screen, back, 150);
            return line.isValid();
        },
        player));
    keepForALook(shot, "lyrics-card-back.png");
    EXPECT_LT(line.left() - back.left(), back.width() / 4) << "the back's lyrics start at its left";
    EXPECT_TRUE(
        inkBar(screen, QRect(window.x(), window.center().y(), window.width(), window.height() / 2), 150)
            .isValid())
        << "the strip still shows the line";
    ASSERT_TRUE(quit(player));
}
