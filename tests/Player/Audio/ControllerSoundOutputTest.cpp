// The controller over the real libmpv engine playing into a private sound server: what a listener
// hears (the null sink's monitor, recorded) and what the position shows, around files that fail.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"

#include "Engine/MPVEngine.h"
#include "Player/Hud/HudControl.h"
#include "Support/RealEngine.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

bool ffmpeg(const QStringList& args) {
    return QProcess::execute(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                                   QStringLiteral("-y")} +
                                                           args) == 0;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The offset of the first top-level box of `type` in an MP4 file's bytes.
std::optional<size_t> topBox(const std::string& bytes, const std::string& type) {
    size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
        const uint32_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (bytes.compare(at + 4, 4, type) == 0) {
            return at;
        }
        if (size < 8) {
            return std::nullopt;
        }
        at += size;
    }
    return std::nullopt;
}

// A private PulseAudio server with one null sink, off every session bus, for this test alone; the
// test process's engine reaches it through PULSE_SERVER.
class PrivateSoundServer {
public:
    explicit PrivateSoundServer(const QString& folder) : folder_(folder) {
        QDir(folder_).mkpath(QStringLiteral("."));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), folder_);
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), folder_);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + folder_ + QStringLiteral("/no-session-bus"));
        env.remove(QStringLiteral("DISPLAY"));
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                       QStringLiteral("--load=module-null-sink sink_name=quarl_null"),
                       QStringLiteral("--load=module-native-protocol-unix")});
        if (!server_.waitForStarted(-1)) {
            return;
        }
        ready_ = waitFor([&] { return QFile::exists(socket()) || server_.state() == QProcess::NotRunning; }, 30000) &&
                 server_.state() == QProcess::Running;
        if (ready_) {
            oldServer_ = qgetenv("PULSE_SERVER");
            qputenv("PULSE_SERVER", (QStringLiteral("unix:") + socket()).toUtf8());
        }
    }
    ~PrivateSoundServer() {
        if (recorder_.state() != QProcess::NotRunning) {
            recorder_.kill();
            recorder_.waitForFinished(5000);
        }
        if (ready_) {
            if (oldServer_.isEmpty()) {
                qunsetenv("PULSE_SERVER");
            } else {
                qputenv("PULSE_SERVER", oldServer_);
            }
        }
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    bool ready() const { return ready_; }

    // Records the sink's monitor (16-bit stereo at 44.1 kHz) into `path` until stopRecording.
    bool record(const QString& path) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket());
        recorder_.setProcessEnvironment(env);
        recorder_.setStandardOutputFile(path);
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("-d"), QStringLiteral("quarl_null.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                         QStringLiteral("--channels=2")});
        return recorder_.waitForStarted(-1);
    }
    void stopRecording() {
        recorder_.terminate();
        recorder_.waitForFinished(10000);
    }

private:
    QString socket() const { return folder_ + QStringLiteral("/native"); }

    QString folder_;
    QProcess server_;
    QProcess recorder_;
    bool ready_ = false;
    QByteArray oldServer_;
};

// The queue of a damaged pair and a song, under repeat-all, played on the real engine into the
// private server: an M4A cut inside its moov box, an MP4 whose moov box has lost its name, and a
// 3 s song.
struct BrokenPairRun {
    Harness h;
    MPVEngine* mpv = nullptr;
    std::filesystem::path song;
    // The shown position at every turn of the event loop, with the number of files loaded (or made
    // current) by then.
    struct Shown {
        int loads;
        double position;
    };
    std::vector<Shown> shown;
    std::string failure; // why the run could not be made, if it could not

    // Plays until the song has loaded `laps` + 1 times and played 1 s of the last one.
    void play(PrivateSoundServer& sound, int laps, const QString& recording) {
        song = h.path("good.mp3");
        const auto whole = h.path("whole.m4a");
        const auto video = h.path("video.mp4");
        if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:duration=3:sample_rate=44100"), QStringLiteral("-ac"),
                     QStringLiteral("2"), QString::fromStdString(song.string())}) ||
            !ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=660:duration=8"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                     QStringLiteral("-movflags"), QStringLiteral("+faststart"),
                     QString::fromStdString(whole.string())}) ||
            !ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=duration=2:size=160x120:rate=10"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=duration=2"),
                     QStringLiteral("-shortest"), QStringLiteral("-movflags"), QStringLiteral("+faststart"),
                     QString::fromStdString(video.string())})) {
            failure = "ffmpeg could not make the files";
            return;
        }
        std::string m4a = readAll(whole);
        std::string mp4 = readAll(video);
        const auto m4aMoov = topBox(m4a, "moov");
        const auto mp4Moov = topBox(mp4, "moov");
        if (!m4aMoov || !mp4Moov) {
            failure = "no moov box at the top";
            return;
        }
        m4a.resize(*m4aMoov + 600); // inside the moov box
        mp4[*mp4Moov + 6] = '\0';   // "mo\0v"
        std::ofstream(h.path("truncmoov.m4a"), std::ios::binary) << m4a;
        std::ofstream(h.path("brokenmoov.mp4"), std::ios::binary) << mp4;

        PlayerEnvironment env;
        env.clock = &h.clock;
        env.frames = &h.frames;
        env.prefs = &h.prefs;
        env.places = h.places;
        env.makeEngine = realEngine({{"vo", "null"}, {"video", "no"}, {"ao", "pulse"}}, &mpv);
        h.controller = std::make_unique<PlayerController>(std::move(env));
        PlayerController& c = *h.controller;
        if (mpv == nullptr || mpv->handle() == nullptr) {
            failure = "no engine";
            return;
        }
        // Loads are counted as the engine reports them, before the controller takes each one.
        int loads = 0;
        int songLoads = 0;
        const auto inner = mpv->onEvent;
        mpv->onEvent = [&, inner](const PlaybackEngine::Event& event) {
            if (event.kind == MPVEvent::Kind::fileLoaded) {
                ++loads;
                if (event.path() == song.string()) {
                    ++songLoads;
                }
            }
            inner(event);
        };
        // An item made current starts its own stretch of positions too (at its start).
        QObject::connect(c.transport(), &TransportControl::itemBecameCurrent, [&] { ++loads; });
        if (!sound.record(recording)) {
            failure = "parec did not start";
            return;
        }
        openAndWait(c,
                    {Url::fromFilePath(h.path("truncmoov.m4a").string()),
                     Url::fromFilePath(h.path("brokenmoov.mp4").string()), Url::fromFilePath(song.string())},
                    true);
        // The frame clock runs in real time, as in the application.
        QElapsedTimer real;
        real.start();
        double last = 0;
        const bool done = waitFor(
            [&] {
                const double now = static_cast<double>(real.nsecsElapsed()) / 1e9;
                h.clock.advance(now - last);
                h.frames.frame(now - last, h.clock.now());
                last = now;
                shown.push_back({loads, c.transport()->position()});
                return songLoads > laps && mpv->getDouble("time-pos").value_or(0) > 1.0;
            },
            (laps + 2) * 15000);
        sound.stopRecording();
        mpv->onEvent = inner;
        if (!done) {
            failure = "the song loaded " + std::to_string(songLoads) + " times";
        }
        mpv->shutdown();
    }
};

// Runs of silence (every sample of a 10 ms window below -54 dB) from the first sound on, as
// (start, length) in seconds of the recording.
std::vector<std::pair<double, double>> silences(const QString& path) {
    QFile file(path);
    std::vector<std::pair<double, double>> runs;
    if (!file.open(QIODevice::ReadOnly)) {
        return runs;
    }
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    const size_t count = static_cast<size_t>(bytes.size()) / sizeof(int16_t);
    constexpr size_t window = 441 * 2;
    bool heard = false;
    constexpr size_t none = SIZE_MAX; // no silence running
    size_t silentFrom = none;
    const size_t windows = count / window;
    for (size_t w = 0; w <= windows; ++w) {
        bool silent = w < windows;
        for (size_t i = w * window; silent && i < (w + 1) * window; ++i) {
            silent = std::abs(static_cast<int>(samples[i])) < 64;
        }
        if (w < windows && !silent) {
            heard = true;
        }
        if (silent && heard && silentFrom == none) {
            silentFrom = w;
        } else if (!silent && silentFrom != none) {
            runs.emplace_back(static_cast<double>(silentFrom) * 0.01, static_cast<double>(w - silentFrom) * 0.01);
            silentFrom = none;
        }
    }
    return runs;
}

constexpr int kLaps = 5;

} // namespace

// After the damaged pair the song starts again at once: no lap has a silence of more than 0.2 s
// (the engine must not go idle between laps, which closes its audio output and makes the song
// start on a new one that the sound server holds back).
TEST(ControllerSoundOutput, TheSongAfterADamagedPairPlaysOnWithoutSilence) {
    QTemporaryDir folder;
    PrivateSoundServer sound(folder.filePath(QStringLiteral("pulse")));
    if (!sound.ready()) {
        GTEST_SKIP() << "needs pulseaudio for a private null sink (tools/deps.sh installs it)";
    }
    BrokenPairRun run;
    const QString recording = folder.filePath(QStringLiteral("monitor.raw"));
    run.play(sound, kLaps, recording);
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    const auto runs = silences(recording);
    for (const auto& [start, length] : runs) {
        EXPECT_LE(length, 0.2) << "silence of " << length << " s at " << start << " s of the recording";
    }
}

// While the engine has not started the sound of the file it loaded, the shown position follows the
// engine's reports: it never runs ahead and then jumps back.
TEST(ControllerSoundOutput, ThePositionNeverJumpsBackWhileASongPlays) {
    QTemporaryDir folder;
    PrivateSoundServer sound(folder.filePath(QStringLiteral("pulse")));
    if (!sound.ready()) {
        GTEST_SKIP() << "needs pulseaudio for a private null sink (tools/deps.sh installs it)";
    }
    BrokenPairRun run;
    run.play(sound, kLaps, folder.filePath(QStringLiteral("monitor.raw")));
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    ASSERT_FALSE(run.shown.empty());
    std::string jumps;
    for (size_t i = 1; i < run.shown.size(); ++i) {
        const auto& before = run.shown[i - 1];
        const auto& now = run.shown[i];
        if (before.loads == now.loads && before.position - now.position > 0.2) {
            jumps += " " + std::to_string(before.position) + " -> " + std::to_string(now.position) + " (load " +
                     std::to_string(now.loads) + ");";
        }
    }
    EXPECT_TRUE(jumps.empty()) << "the position went back:" << jumps;
}

// With no sound server and no sound card, the player says so and holds the song where it is: no
// file is taken for broken, nothing is walked past, the state is not playing. Play tries again.
// Once a sound server appears, the held song plays by itself.
TEST(ControllerSoundOutput, WithoutASoundOutputTheSongWaitsAndPlaysOnceOneAppears) {
    QTemporaryDir folder;
    const QString serverFolder = folder.filePath(QStringLiteral("pulse"));
    // Nothing answers: no PulseAudio or PipeWire socket, and ALSA configured with no device at all.
    const QString emptyAlsa = folder.filePath(QStringLiteral("empty-alsa.conf"));
    {
        QFile conf(emptyAlsa);
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    }
    struct Environment {
        std::vector<std::pair<const char*, QByteArray>> saved;
        void set(const char* name, const QByteArray& value) {
            saved.emplace_back(name, qgetenv(name));
            qputenv(name, value);
        }
        ~Environment() {
            for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
                if (it->second.isEmpty()) {
                    qunsetenv(it->first);
                } else {
                    qputenv(it->first, it->second);
                }
            }
        }
    } env;
    env.set("PULSE_SERVER", (QStringLiteral("unix:") + serverFolder + QStringLiteral("/native")).toUtf8());
    env.set("PULSE_RUNTIME_PATH", serverFolder.toUtf8());
    env.set("PIPEWIRE_RUNTIME_DIR", folder.filePath(QStringLiteral("no-pipewire")).toUtf8());
    env.set("PIPEWIRE_REMOTE", folder.filePath(QStringLiteral("no-pipewire/socket")).toUtf8());
    env.set("ALSA_CONFIG_PATH", emptyAlsa.toUtf8());
    env.set("JACK_NO_START_SERVER", "1");

    Harness h;
    std::vector<Url> files;
    for (const char* name : {"Alpha.flac", "Beta.flac", "Gamma.flac"}) {
        const auto path = h.path(name);
        ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            QStringLiteral("sine=frequency=440:duration=60"), QString::fromStdString(path.string())}));
        files.push_back(Url::fromFilePath(path.string()));
    }
    MPVEngine* mpv = nullptr;
    PlayerEnvironment pe;
    pe.clock = &h.clock;
    pe.frames = &h.frames;
    pe.prefs = &h.prefs;
    pe.places = h.places;
    pe.makeEngine = [&mpv](const std::string& af) {
        MPVEngine::Settings settings;
        settings.initialAudioFilter = af;
        // The engine's own choice of output, as in the application.
        settings.extraOptions = {{"vo", "null"}, {"video", "no"}};
        auto engine = std::make_unique<MPVEngine>(settings);
        mpv = engine.get();
        return engine;
    };
    h.controller = std::make_unique<PlayerController>(std::move(pe));
    PlayerController& c = *h.controller;
    ASSERT_NE(mpv, nullptr);
    ASSERT_NE(mpv->handle(), nullptr);
    int said = 0;
    QObject::connect(c.hud(), &HudControl::changed, [&] {
        if (c.hud()->message() && c.hud()->message()->text == "没有可用的声音输出设备") {
            ++said;
        }
    });
    QElapsedTimer real;
    real.start();
    double last = 0;
    const auto turn = [&] {
        const double now = static_cast<double>(real.nsecsElapsed()) / 1e9;
        h.clock.advance(now - last);
        h.frames.frame(now - last, h.clock.now());
        last = now;
    };
    const auto heldAtAlpha = [&] {
        EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));
        EXPECT_FALSE(c.transport()->isPlaying());
        EXPECT_TRUE(c.transport()->outputMissing());
        for (const Url& file : files) {
            EXPECT_FALSE(c.transport()->failedToPlay(MediaItem(file).id())) << file.path();
        }
    };
    openAndWait(c, files, true);
    ASSERT_TRUE(waitFor([&] { turn(); return said == 1; }, 30000)) << "nothing was said";
    // The engine's failures of the look-ahead, had they counted, would have come by now.
    ASSERT_TRUE(waitFor([&] { turn(); return mpv->getFlag("idle-active") == std::optional<bool>(true); }, 30000));
    QCoreApplication::processEvents();
    heldAtAlpha();

    // Play tries again, says it again, and still walks nowhere.
    c.transport()->play();
    ASSERT_TRUE(waitFor([&] { turn(); return said == 2; }, 30000)) << "play did nothing";
    heldAtAlpha();

    // A sound server appears: the held song plays, from where it was held.
    PrivateSoundServer sound(serverFolder);
    ASSERT_TRUE(sound.ready());
    ASSERT_TRUE(waitFor([&] { turn(); return c.transport()->isPlaying(); }, 60000)) << "the song never played";
    EXPECT_FALSE(c.transport()->outputMissing());
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(0));
    EXPECT_EQ(mpv->getString("path"), std::optional<std::string>(files[0].path()));
    EXPECT_EQ(said, 2) << "the quiet retries said it again";
    mpv->shutdown();
}
