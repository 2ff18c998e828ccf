// The controller driving the real libmpv engine, with PCM output to a file instead of a sound card.
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/TestWav.h"
#include "Support/WaitFor.h"

#include "Engine/MPVEngine.h"
#include "PlayerCore/Documents/SessionStore.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// A controller whose engine writes its sound to `pcm` (as a WAV file).
struct RealEngine {
    Harness h;
    std::filesystem::path pcm;
    MPVEngine* mpv = nullptr;
    std::vector<PlaybackEngine::Event> events;
    std::string logFile; // the engine's log, when set

    RealEngine() { pcm = h.path("out.wav"); }

    // `realTime`: the null output plays in real time and writes nothing.
    PlayerController& make(const std::string& afSuffix, bool realTime = false) {
        PlayerEnvironment env;
        env.clock = &h.clock;
        env.frames = &h.frames;
        env.prefs = &h.prefs;
        env.places = h.places;
        env.makeEngine = [this, afSuffix, realTime](const std::string& af) {
            MPVEngine::Settings settings;
            // mpv refuses a chain with an empty entry (",lavfi=…"), and then runs with none.
            settings.initialAudioFilter = af.empty() || afSuffix.empty() ? af + afSuffix : af + "," + afSuffix;
            settings.extraOptions = {{"vo", "null"},
                                     {"video", "no"},
                                     {"ao", "pcm"},
                                     {"ao-pcm-file", pcm.string()},
                                     {"ao-pcm-waveheader", "yes"},
                                     {"audio-format", "float"}};
            if (realTime) {
                settings.extraOptions = {{"vo", "null"}, {"video", "no"}, {"ao", "null"}};
            }
            settings.logFile = logFile;
            auto engine = std::make_unique<MPVEngine>(settings);
            mpv = engine.get();
            return engine;
        };
        h.controller = std::make_unique<PlayerController>(std::move(env));
        return *h.controller;
    }
};

} // namespace

TEST(ControllerRealEngine, TwoFilesCutFromOneSinePlayWithoutAGap) {
    RealEngine r;
    const int rate = 48000;
    const size_t frames = static_cast<size_t>(rate) * 3;
    const size_t cut = rate * 3 / 2 + 123; // not on a block boundary
    Wav whole;
    whole.rate = rate;
    whole.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        float s = static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * static_cast<double>(i) / rate));
        whole.samples[2 * i] = s;
        whole.samples[2 * i + 1] = s;
    }
    Wav a = whole;
    a.samples.assign(whole.samples.begin(), whole.samples.begin() + static_cast<long>(cut * 2));
    Wav b = whole;
    b.samples.assign(whole.samples.begin() + static_cast<long>(cut * 2), whole.samples.end());
    ASSERT_TRUE(a.write(r.h.path("a.wav")));
    ASSERT_TRUE(b.write(r.h.path("b.wav")));

    // PCM output runs faster than real time; the pacing filter leaves the controller time to
    // append the next file, as a sound card would.
    auto& c = r.make("lavfi=[arealtime=speed=3]");
    ASSERT_NE(r.mpv->handle(), nullptr);
    c.transport()->setVolume(100, false); // the engine's volume curve would scale the samples otherwise
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // repeat off: the queue ends after b
    openAndWait(
        c, {Url::fromFilePath(r.h.path("a.wav").string()), Url::fromFilePath(r.h.path("b.wav").string())},
        true);
    // Held until the controller has appended b, as a song of minutes always is: on a loaded machine
    // a 1.5 s file could end before that, which says nothing about the seam.
    r.mpv->setFlag("pause", true);
    ASSERT_TRUE(waitFor([&] { return r.mpv->getDouble("playlist-count").value_or(0) >= 2; }, 20000))
        << "the look-ahead was never appended";
    c.transport()->play();
    ASSERT_TRUE(waitFor([&] { return c.queue().currentIndex() == std::optional<int>(1); }, 20000))
        << "the controller never followed the gapless advance";
    ASSERT_TRUE(waitFor([&] { return !c.transport()->isPlaying(); }, 20000)) << "playback never ended";
    r.mpv->shutdown(); // closes the PCM file

    auto out = Wav::read(r.pcm);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->channels, 2);
    ASSERT_EQ(out->rate, rate);
    // Not one sample more or less: no gap and no overlap at the boundary.
    ASSERT_EQ(out->samples.size(), whole.samples.size());
    double worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < whole.samples.size(); ++i) {
        double d = std::abs(static_cast<double>(out->samples[i]) - whole.samples[i]);
        if (d > worst) {
            worst = d;
            worstAt = i / 2;
        }
    }
    EXPECT_LT(worst, 1e-4) << "first difference near frame " << worstAt << " (the cut is at " << cut << ")";
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
}

TEST(ControllerRealEngine, AResumedSessionStartsTheItemAtItsStoredPosition) {
    RealEngine r;
    // A 200 s file: long enough for its position to be remembered.
    std::filesystem::path song = r.h.path("long.flac");
    int rc = QProcess::execute(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                QStringLiteral("lavfi"), QStringLiteral("-i"),
                                QStringLiteral("sine=frequency=440:duration=200:sample_rate=8000"),
                                QString::fromStdString(song.string())});
    ASSERT_EQ(rc, 0);
    {
        auto& first = r.make("");
        openAndWait(first, {Url::fromFilePath(song.string())}, false);
        first.saveNow();
        r.h.controller.reset();
    }
    // Write the stored position the way a previous run leaves it.
    SessionState session = SessionStore::load(r.h.path("support/session.json")).value;
    ASSERT_EQ(session.queue.items().size(), 1u);
    session.resume.record(TransportControl::fileKey(session.queue.items()[0]), 62, 200, MediaKind::audio,
                          std::chrono::system_clock::now());
    session.lastPosition = 62;
    ASSERT_EQ(SessionStore::save(session, r.h.path("support/session.json")), WriteError::none);

    r.h.prefs.setText("startupMode", "resume");
    // The null output keeps real time from the stored position on (a pcm file, even throttled by a
    // filter, may run seconds ahead after the start-up seek).
    auto& c = r.make("", true);
    ASSERT_EQ(c.queue().items().size(), 1u);
    // Before play is pressed the play bar already shows the saved position and the time left from it.
    EXPECT_DOUBLE_EQ(c.transport()->position(), 62);
    EXPECT_EQ(c.transport()->timeText().toStdString(), "1:02 / 3:20");
    EXPECT_EQ(c.transport()->remainingText().toStdString(), "-2:18");
    QElapsedTimer played;
    played.start();
    c.transport()->play(0, std::nullopt);
    // The engine has loaded the file and is at a position: the file's tags can give the
    // controller a duration before the engine has loaded it.
    ASSERT_TRUE(waitFor(
        [&] {
            const auto engineDuration = r.mpv->getDouble("duration");
            return engineDuration && *engineDuration > 199 && r.mpv->getDouble("time-pos") &&
                   c.transport()->duration();
        },
        10000));
    auto pos = r.mpv->getDouble("time-pos");
    ASSERT_TRUE(pos);
    // From 62 s on, in real time (a busy machine may take seconds to get here).
    EXPECT_GE(*pos, 61.5);
    EXPECT_LE(*pos, 62 + static_cast<double>(played.elapsed()) / 1000 + 1.0);
    EXPECT_GE(c.transport()->position(), 61.5);
    r.mpv->shutdown();
}

// Position reports the engine made before a seek, still waiting while the main thread was busy,
// never move the shown position back to before the seek: a quit right after the seek remembers
// the position sought to.
TEST(ControllerRealEngine, ReportsFromBeforeASeekDoNotUndoIt) {
    RealEngine r;
    std::filesystem::path song = r.h.path("long.flac");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=440:duration=200:sample_rate=8000"),
                                 QString::fromStdString(song.string())}),
              0);
    auto& c = r.make("lavfi=[arealtime]");
    openAndWait(c, {Url::fromFilePath(song.string())}, true);
    ASSERT_TRUE(waitFor([&] { return r.mpv->getDouble("time-pos").value_or(0) > 0.2; }, 20000));
    // The main thread is busy while the engine plays on and reports its position.
    const auto reportedBefore = [&] { return r.mpv->getDouble("time-pos").value_or(0); };
    const double busyFrom = reportedBefore();
    while (reportedBefore() < busyFrom + 0.5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    c.transport()->pause();
    c.transport()->seekTo(42);
    std::vector<double> shown;
    QObject::connect(c.transport(), &TransportControl::positionChanged,
                     [&] { shown.push_back(c.transport()->position()); });
    // The engine pauses and lands on the new position; every report still queued is handled, with
    // the frame clock running in between as it does in the application: at the pace of real time
    // (a clock racing ahead would carry the position on while the pause is on its way).
    QElapsedTimer real;
    real.start();
    double lastTurn = 0;
    const auto turn = [&] {
        const double now = static_cast<double>(real.nsecsElapsed()) / 1e9;
        r.h.clock.advance(now - lastTurn);
        r.h.frames.frame(now - lastTurn, r.h.clock.now());
        lastTurn = now;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    while (!(r.mpv->getFlag("pause").value_or(false) && std::abs(reportedBefore() - 42) < 0.5)) {
        turn();
    }
    for (int i = 0; i < 500; ++i) {
        turn();
    }
    for (double position : shown) {
        EXPECT_GT(position, 41) << "a report from before the seek was shown";
    }
    EXPECT_NEAR(c.transport()->position(), 42, 0.5);
    c.transport()->saveResumeForCurrent();
    EXPECT_NEAR(c.session().resume.position(TransportControl::fileKey(c.queue().items()[0])).value_or(0), 42,
                0.5);
    r.mpv->shutdown();
}

TEST(ControllerRealEngine, ADamagedFileInTheQueueIsSkippedAndTheFileAfterItPlays) {
    RealEngine r;
    const int rate = 48000;
    Wav tone;
    tone.rate = rate;
    tone.samples.resize(static_cast<size_t>(rate)); // 0.5 s of stereo frames
    for (size_t i = 0; i < tone.samples.size() / 2; ++i) {
        float s = static_cast<float>(0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
        tone.samples[2 * i] = s;
        tone.samples[2 * i + 1] = s;
    }
    ASSERT_TRUE(tone.write(r.h.path("first.wav")));
    ASSERT_TRUE(tone.write(r.h.path("third.wav")));
    // Random bytes under a playable name.
    {
        std::ofstream damaged(r.h.path("second.flac"), std::ios::binary);
        uint32_t x = 2463534242u;
        for (int i = 0; i < 64 * 1024; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            damaged.put(static_cast<char>(x & 0xFF));
        }
    }

    auto& c = r.make("lavfi=[arealtime=speed=3]");
    ASSERT_NE(r.mpv->handle(), nullptr);
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // repeat off
    std::vector<Url> files = {Url::fromFilePath(r.h.path("first.wav").string()),
                              Url::fromFilePath(r.h.path("second.flac").string()),
                              Url::fromFilePath(r.h.path("third.wav").string())};
    openAndWait(c, files, true);
    ASSERT_EQ(c.queue().items().size(), 3u);
    ASSERT_TRUE(waitFor([&] { return c.queue().currentIndex() == std::optional<int>(2); }, 20000))
        << "the queue stalled at the damaged file";
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(files[1]).id()));
    EXPECT_FALSE(c.transport()->failedToPlay(MediaItem(files[0]).id()));
    ASSERT_TRUE(waitFor(
        [&] { return r.mpv->getString("path") == std::optional<std::string>(files[2].path()); }, 20000))
        << "the third file never started";
    // The third file plays to its end and playback stops with the queue.
    ASSERT_TRUE(waitFor([&] { return !c.transport()->isPlaying(); }, 20000)) << "playback never ended";
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(2));
    r.mpv->shutdown();
}

namespace {

// Blocks the calling thread, its event loop included, until the engine's log at `path` holds a
// line with `text` (or a minute has passed: then the engine is stuck). The engine's event thread
// writes its log in order with the events it takes.
bool waitForLogLine(const std::filesystem::path& path, const std::string& text) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream log(path);
        std::string line;
        while (std::getline(log, line)) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

// A long batch whose first file does not open, as at a launch: the engine's first reports, the
// file's failure and the idle engine after it all wait for the GUI thread while most of the
// batch is still to go into the queue a chunk per turn. The failure moves playback to the second
// item in the turn that takes it, before the batch's last chunk is in; the message and the queue
// are what they always were.
TEST(ControllerRealEngine, ALongBatchWhoseFirstFileFailsMovesOnBeforeItsLastChunkIsIn) {
    RealEngine r;
    r.logFile = r.h.path("mpv.log").string();
    const int rate = 48000;
    Wav tone;
    tone.rate = rate;
    tone.samples.resize(static_cast<size_t>(rate) * 2 * 4); // 4 s of stereo frames
    for (size_t i = 0; i < tone.samples.size() / 2; ++i) {
        float s = static_cast<float>(0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
        tone.samples[2 * i] = s;
        tone.samples[2 * i + 1] = s;
    }
    ASSERT_TRUE(tone.write(r.h.path("tone.wav")));
    constexpr int count = 3000;
    std::vector<Url> files;
    {
        // A FLAC signature and then random bytes.
        std::ofstream broken(r.h.path("00000 broken.flac"), std::ios::binary);
        broken << "fLaC";
        uint32_t x = 2463534242u;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            broken.put(static_cast<char>(x & 0xFF));
        }
    }
    files.push_back(Url::fromFilePath(r.h.path("00000 broken.flac").string()));
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d song.wav", i);
        std::filesystem::create_hard_link(r.h.path("tone.wav"), r.h.path(name));
        files.push_back(Url::fromFilePath(r.h.path(name).string()));
    }

    auto& c = r.make("", true);
    ASSERT_NE(r.mpv->handle(), nullptr);
    // The queue's length when the second item became the current one (handed to the engine): how
    // soon libmpv then starts it is its own affair, and on a loaded machine the batch may be in by then.
    std::optional<int> queuedAtSecond;
    QObject watching;
    QObject::connect(&c, &PlayerController::queueChanged, &watching, [&] {
        if (c.queue().currentIndex() == std::optional<int>(1) && !queuedAtSecond) {
            queuedAtSecond = c.queue().count();
        }
    });
    // The first chunk goes in and the first item is handed to the engine at once.
    c.queueing()->openListed(files, true);
    ASSERT_TRUE(c.queueing()->isListingFiles());
    ASSERT_LT(c.queue().count(), count);
    // No turn of the event loop until the engine has given up on the file, and its event thread
    // has taken everything it reported by then: a line the engine logs on request after that comes
    // behind all of it.
    ASSERT_TRUE(waitForLogLine(r.logFile, "Failed to recognize file format")) << "the broken file was never tried";
    r.mpv->command({"print-text", "quarl-test: the failure is behind this line"});
    ASSERT_TRUE(waitForLogLine(r.logFile, "quarl-test: the failure is behind this line"));

    while (c.queueing()->isListingFiles()) {
        QEventLoop loop;
        QObject::connect(c.queueing(), &QueueControl::listingFilesChanged, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ASSERT_TRUE(waitFor([&] { return c.queue().currentIndex() == std::optional<int>(1); }, 20000))
        << "the broken first item was never skipped";
    ASSERT_TRUE(queuedAtSecond);
    EXPECT_LT(*queuedAtSecond, count) << "the second item started only once the whole batch was in";
    // The queue in the given order, the failure marked and said, and the second file playing.
    ASSERT_EQ(c.queue().count(), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(c.queue().items()[static_cast<size_t>(i)].url.path(), files[static_cast<size_t>(i)].path());
    }
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(files[0]).id()));
    ASSERT_TRUE(c.hud()->message());
    EXPECT_EQ(c.hud()->message()->text, "这个文件无法播放");
    ASSERT_TRUE(waitFor(
        [&] { return r.mpv->getString("path") == std::optional<std::string>(files[1].path()); }, 20000))
        << "the second file never started";
    r.mpv->shutdown();
}

// An end set at the shown position makes the engine loop, and the loop stays with its file: the
// next song plays through to the end of the queue.
TEST(ControllerRealEngine, ALoopEndedNowLoopsAndTheNextSongPlaysThrough) {
    RealEngine r;
    const int rate = 16000;
    const auto tone = [rate](double seconds) {
        Wav wav;
        wav.rate = rate;
        wav.samples.resize(static_cast<size_t>(seconds * rate) * 2);
        for (size_t i = 0; i < wav.samples.size() / 2; ++i) {
            float s = static_cast<float>(0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
            wav.samples[2 * i] = s;
            wav.samples[2 * i + 1] = s;
        }
        return wav;
    };
    ASSERT_TRUE(tone(6).write(r.h.path("first.wav")));
    ASSERT_TRUE(tone(1.5).write(r.h.path("second.wav")));
    auto& c = r.make("", true);
    ASSERT_NE(r.mpv->handle(), nullptr);
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // repeat off: the queue ends after the second song
    openAndWait(c,
                {Url::fromFilePath(r.h.path("first.wav").string()),
                 Url::fromFilePath(r.h.path("second.wav").string())},
                true);
    // The shown position runs on the frame clock between the engine's reports, as in the application:
    // the test's clock follows real time.
    QElapsedTimer real;
    real.start();
    double last = 0;
    const auto shown = [&](auto done) {
        return waitFor(
            [&] {
                const double now = static_cast<double>(real.nsecsElapsed()) / 1e9;
                r.h.clock.advance(now - last);
                r.h.frames.frame(now - last, r.h.clock.now());
                last = now;
                return done();
            },
            20000);
    };
    ASSERT_TRUE(shown([&] { return c.transport()->position() > 1.2; })) << "the first song never played";
    c.loop()->setLoopStart(0.5);
    c.loop()->setLoopEnd(std::nullopt);
    ASSERT_TRUE(c.loop()->abB());
    const double b = *c.loop()->abB();
    // The engine reaches B and jumps back towards A, again and again, on the first song (the null
    // output's reported position trails a little after each jump).
    const auto onFirst = [&] {
        return c.queue().currentIndex() == std::optional<int>(0) && c.transport()->isPlaying();
    };
    int wraps = 0;
    double previous = c.transport()->position();
    double highest = 0;
    ASSERT_TRUE(shown([&] {
        const double now = c.transport()->position();
        highest = std::max(highest, now);
        if (now < previous - 0.3) {
            ++wraps;
        }
        previous = now;
        return !onFirst() || now > b + 0.3 || wraps >= 3;
    })) << "shown "
        << c.transport()->position();
    ASSERT_TRUE(onFirst()) << "playback left the first song";
    EXPECT_LT(highest, b + 0.3) << "playback ran past B";
    // The next song is not caught in the first one's loop: it plays to its end and the queue ends.
    c.transport()->next();
    ASSERT_TRUE(shown([&] { return c.queue().currentIndex() == std::optional<int>(1); }));
    ASSERT_TRUE(shown([&] { return !c.transport()->isPlaying(); })) << "the second song kept looping";
    EXPECT_FALSE(c.loop()->abA() || c.loop()->abB());
    r.mpv->shutdown();
}

namespace {

Wav toneWav(int rate, double seconds) {
    Wav wav;
    wav.rate = rate;
    wav.samples.resize(static_cast<size_t>(seconds * rate) * 2);
    for (size_t i = 0; i < wav.samples.size() / 2; ++i) {
        float s = static_cast<float>(0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
        wav.samples[2 * i] = s;
        wav.samples[2 * i + 1] = s;
    }
    return wav;
}

} // namespace

// A first file that ends while the main thread is still busy, before the controller has taken
// its loaded event: the queue still moves on to the next file and plays through.
TEST(ControllerRealEngine, AShortFirstFileThatEndsBeforeItsLoadedEventIsHandledStillAdvances) {
    RealEngine r;
    ASSERT_TRUE(toneWav(16000, 1).write(r.h.path("a.wav")));
    ASSERT_TRUE(toneWav(16000, 1).write(r.h.path("b.wav")));
    ASSERT_TRUE(toneWav(16000, 1).write(r.h.path("c.wav")));
    auto& c = r.make("", true);
    ASSERT_NE(r.mpv->handle(), nullptr);
    c.transport()->cycleRepeat();
    c.transport()->cycleRepeat(); // repeat off
    const std::vector<Url> files = {Url::fromFilePath(r.h.path("a.wav").string()),
                                    Url::fromFilePath(r.h.path("b.wav").string()),
                                    Url::fromFilePath(r.h.path("c.wav").string())};
    openAndWait(c, files, true);
    // The main thread is busy until the engine has played the first file out and gone idle.
    while (!r.mpv->getDouble("time-pos")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (r.mpv->getFlag("idle-active") != std::optional<bool>(true)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(waitFor([&] { return c.queue().currentIndex() == std::optional<int>(2); }, 20000))
        << "the queue stalled at the end of the short first file";
    ASSERT_TRUE(waitFor([&] { return !c.transport()->isPlaying(); }, 20000)) << "playback never ended";
    r.mpv->shutdown();
}

// Repeat-all over a 1 s first file, a FIFO and two damaged files side by side, then a good one:
// the queue plays round twice without stalling, and the engine then shuts down at once (the
// FIFO was never handed to it, so nothing in it waits for a writer).
TEST(ControllerRealEngine, OddFilesUnderRepeatAllPlayRoundAndTheEngineStillShutsDown) {
    RealEngine r;
    ASSERT_TRUE(toneWav(16000, 1).write(r.h.path("one.wav")));
    ASSERT_TRUE(toneWav(16000, 1).write(r.h.path("two.wav")));
    ASSERT_EQ(::mkfifo(r.h.path("pipe.wav").c_str(), 0600), 0);
    for (const char* name : {"broken-1.flac", "broken-2.flac"}) {
        std::ofstream(r.h.path(name), std::ios::binary) << std::string(4096, '\x5a');
    }
    auto& c = r.make("", true);
    ASSERT_NE(r.mpv->handle(), nullptr);
    ASSERT_EQ(c.queue().repeatMode(), RepeatMode::all);
    std::vector<Url> files;
    for (const char* name : {"one.wav", "pipe.wav", "broken-1.flac", "broken-2.flac", "two.wav"}) {
        files.push_back(Url::fromFilePath(r.h.path(name).string()));
    }
    openAndWait(c, files, true);
    ASSERT_EQ(c.queue().items().size(), 5u);
    int rounds = 0;
    std::optional<int> last;
    ASSERT_TRUE(waitFor(
        [&] {
            const std::optional<int> now = c.queue().currentIndex();
            if (now != last && now == std::optional<int>(4)) {
                ++rounds;
            }
            last = now;
            return rounds == 2 && r.mpv->getString("path") == std::optional<std::string>(files[4].path());
        },
        60000))
        << "the queue stalled after " << rounds << " rounds at item " << last.value_or(-1);
    EXPECT_TRUE(c.transport()->isPlaying());
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(files[1]).id()));
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(files[2]).id()));
    EXPECT_TRUE(c.transport()->failedToPlay(MediaItem(files[3]).id()));
    r.mpv->shutdown();
}

// Every song that begins to play is noted in the history, however it started: by hand, by the
// engine's gapless advance, past a damaged file, and again after repeat-all wraps the queue. The
// damaged file, which never plays, is not.
TEST(ControllerRealEngine, EverySongThatPlaysIsNotedInTheHistory) {
    RealEngine r;
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
        ASSERT_TRUE(toneWav(16000, 1).write(r.h.path(name)));
    }
    std::ofstream(r.h.path("broken.flac"), std::ios::binary) << std::string(4096, '\x5a');
    auto& c = r.make("", true);
    ASSERT_NE(r.mpv->handle(), nullptr);
    ASSERT_EQ(c.queue().repeatMode(), RepeatMode::all);
    std::vector<Url> files;
    for (const char* name : {"one.wav", "broken.flac", "two.wav", "three.wav"}) {
        files.push_back(Url::fromFilePath(r.h.path(name).string()));
    }
    // What the engine loaded, and what the history noted, in order.
    std::vector<std::string> loaded;
    std::vector<std::string> noted;
    QObject::connect(c.transport(), &TransportControl::fileLoaded,
                     [&] { loaded.push_back(r.mpv->getString("path").value_or("?")); });
    QObject::connect(c.history(), &HistoryControl::playHistoryChanged,
                     [&] { noted.push_back(c.history()->playHistory().items.front().path); });
    openAndWait(c, files, true);
    // Round the queue twice: the first song loads a third time.
    ASSERT_TRUE(waitFor([&] { return std::count(loaded.begin(), loaded.end(), files[0].path()) >= 3; }, 60000))
        << "the queue stalled after " << loaded.size() << " loads";
    r.mpv->shutdown();
    // Each load was noted once, as it loaded; the damaged file never loads and is never noted.
    EXPECT_EQ(noted, loaded);
}

// The same file more than once in the queue, side by side or apart: each copy plays in its turn
// and the queue ends after its last row; a damaged file queued twice is passed over where each copy
// stands. The history notes each song that played, the latest first, and never the damaged file.
TEST(ControllerRealEngine, TheSameFileTwiceInTheQueuePlaysEachCopyInItsTurn) {
    struct Case {
        const char* queue;      // "x" is a damaged file
        std::vector<int> plays; // the rows that play, in order
    };
    const Case cases[] = {
        {"a a b", {0, 1, 2}},
        {"s1 s1 a b", {0, 1, 2, 3}},
        {"s1 a s1 b", {0, 1, 2, 3}},
        {"x a x b", {1, 3}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.queue);
        RealEngine r;
        ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1:sample_rate=16000",
                                     r.h.path("a.flac").string()}));
        ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=660:duration=1:sample_rate=16000",
                                     r.h.path("b.flac").string()}));
        ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=550:duration=1:sample_rate=16000",
                                     r.h.path("s1.flac").string()}));
        std::ofstream(r.h.path("x.flac"), std::ios::binary) << std::string(4096, '\x5a');
        std::vector<Url> files;
        std::istringstream names(test.queue);
        for (std::string name; names >> name;) {
            files.push_back(Url::fromFilePath(r.h.path(name + ".flac").string()));
        }
        auto& c = r.make("", true);
        ASSERT_NE(r.mpv->handle(), nullptr);
        c.transport()->cycleRepeat();
        c.transport()->cycleRepeat(); // repeat off: the queue ends after its last row
        // The rows told played, and the files the engine loaded (a copy played again loads again).
        std::vector<int> played;
        size_t loads = 0;
        QObject::connect(c.transport(), &TransportControl::itemPlayed,
                         [&](int index, const MediaItem&) { played.push_back(index); });
        QObject::connect(c.transport(), &TransportControl::fileLoaded, [&] { ++loads; });
        openAndWait(c, files, true);
        ASSERT_EQ(c.queue().count(), static_cast<int>(files.size())) << "every copy is queued";
        // Ends with the queue, or as soon as a row plays or loads once too often.
        const bool ended = waitFor(
            [&] {
                return !c.transport()->isPlaying() || loads > test.plays.size() ||
                       played.size() > test.plays.size();
            },
            60000);
        r.mpv->shutdown();
        EXPECT_TRUE(ended) << "playback never ended";
        EXPECT_EQ(loads, test.plays.size());
        EXPECT_EQ(played, test.plays);
        EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(test.plays.back()));
        // Latest first, each song once.
        std::vector<std::string> noted;
        for (const auto& entry : c.history()->playHistory().items) {
            noted.push_back(entry.path);
        }
        std::vector<std::string> wanted;
        for (auto row = test.plays.rbegin(); row != test.plays.rend(); ++row) {
            const std::string path = files[static_cast<size_t>(*row)].path();
            if (std::find(wanted.begin(), wanted.end(), path) == wanted.end()) {
                wanted.push_back(path);
            }
        }
        EXPECT_EQ(noted, wanted);
    }
}
