// The controller's speech-to-text side over the engine's real offline render and stand-in
// recognizers: starting and its refusals, progress, the result shown as subtitles or lyrics,
// cancelling (Escape and the command), failures never reported as success, and saved lyrics read
// back when the item plays again. One run uses the real whisper-cli when it has been built.
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/SpeechStandIns.h"
#include "Support/WaitFor.h"

#include "Player/Online/SpeechControl.h"

#include "Engine/MPVNames.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using namespace quarl;
using namespace quarl::testing;
using quarl::test::RecognizerFolder;
using quarl::test::StandIn;
namespace fs = std::filesystem;

namespace {

// Gives the text as it stands at the moment of the call, so a message that has already been
// replaced is not seen here; checks on earlier messages go through Speech::huds.
std::string hudText(const PlayerController& c) {
    return c.hud()->text().toStdString();
}

// For conditions no event announces (a process appearing): the events so far, then a short nap.
template <typename Done> void pollFor(Done done) {
    // There is no time limit here, so the caller's condition must also come true when things go
    // wrong.
    while (!done()) {
        // Pending Qt events are handled on this thread between naps, because the condition may
        // rest on controller state that changes only while they run.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Reads byte for byte in binary mode. A file that cannot be opened gives an empty string and no
// error, so an empty result does not show that the file exists.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One test's surroundings: the harness, the recognizer's folder, and records of the log lines and
// HUD texts. Members are initialised in the order declared, so h must come before recognizer,
// which takes its path from h. The callbacks set in make() hold this, so a Speech has to stay
// where it was built while its controller lives.
struct Speech {
    Harness h;
    RecognizerFolder recognizer{h.path("runtime")};
    std::vector<std::string> log;
    // Texts in the order they were reported. One text can stand here more than once, since a
    // change that leaves the message up records it again.
    std::vector<std::string> huds;

    PlayerController& make() {
        PlayerController& c = h.make();
        c.speechControl()->setLog([this](const std::string& line) { log.push_back(line); });
        // A change can also mean that the message went away, hence the check. Listening from the
        // start catches messages that are replaced before a test gets to look.
        QObject::connect(c.hud(), &HudControl::changed, [this, &c] {
            if (c.hud()->message()) {
                huds.push_back(c.hud()->message()->text);
            }
        });
        return c;
    }
    // A short real media file made with ffmpeg.
    Url audio(const std::string& name) {
        const fs::path file = h.path("media/" + name);
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "flac",
                                     file.string()}));
        return Url::fromFilePath(file.string());
    }
    // Makes a clip with a sound stream beside the picture, because recognition starts by
    // extracting the audio and would have nothing to read from a silent film.
    Url video(const std::string& name) {
        const fs::path file = h.path("media/" + name);
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=1", "-f", "lavfi",
                                     "-i", "sine=duration=1", "-shortest", "-c:v", "mpeg4", "-c:a", "pcm_s16le",
                                     file.string()}));
        return Url::fromFilePath(file.string());
    }
    // Works out where the lyrics of this item are expected, named by Runtime::key of its path. It
    // only builds the name; whether the file is there is a separate question for fs::exists.
    fs::path savedLyrics(const Url& url) const {
        return h.path("runtime") / "lyrics" / (Runtime::key(url.path()) + ".whisper.lrc");
    }
    // The counterpart for videos, in another folder and as .srt.
    fs::path savedSubtitles(const Url& url) const {
        return h.path("runtime") / "subtitles" / (Runtime::key(url.path()) + ".whisper.srt");
    }
    // Runs the event loop until the controller has let go of its job, which it does after success,
    // failure and cancelling alike. What the outcome was must be checked afterwards. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void finish(PlayerController& c) {
        ASSERT_TRUE(waitFor([&] { return !c.speechControl()->asrJob(); }));
    }
    // Compares whole texts over everything recorded since the last huds.clear(), so it also finds
    // a message that was up only briefly.
    bool saw(const std::string& text) const { return std::find(huds.begin(), huds.end(), text) != huds.end(); }
};

// Goes through three refusals in turn: nothing open, a network stream, and a local file while no
// recognizer is installed, as install() is not called in this test.
TEST(ControllerSpeech, RefusalsCreateNoJob) {
    Speech s;
    auto& c = s.make();
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    EXPECT_EQ(hudText(c), "只能识别本地文件");
    openAndWait(c, {*Url::parse("https://radio.example/live.mp3")}, true);
    s.h.clock.advance(1.3); // each failure before has had its time
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    EXPECT_EQ(hudText(c), "只能识别本地文件");
    // The item is local now, so the first condition holds and the refusal comes from the absent
    // recognizer instead.
    openAndWait(c, {s.h.file("song.flac")}, true);
    s.h.clock.advance(1.3);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    EXPECT_EQ(hudText(c), "自动生成字幕要另装识别组件（约 550 MB），这个版本还没有提供下载");
    // Job, progress and status must all be untouched after the refusals, or the player would seem
    // to be busy with a recognition that was not started.
    EXPECT_FALSE(c.speechControl()->asrJob());
    EXPECT_FALSE(c.speechControl()->asrProgress());
    EXPECT_EQ(c.speechControl()->asrStatus(), "");
}

TEST(ControllerSpeech, AudioResultBecomesTheShownLyrics) {
    Speech s;
    s.recognizer.install(StandIn::writes);
    // Three lines go in and two come out: the credit line is dropped in cleaning, which is the "1
    // 条" in the log line below, and the two timed lines become the lyrics.
    s.recognizer.setOutput("[by:whisper.cpp]\n[00:00.20] first words\n[00:00.60] then more\n");
    auto& c = s.make();
    const Url song = s.audio("song.flac");
    openAndWait(c, {song}, true);
    std::vector<double> progress;
    // Connected before the start so that no value is missed. The end of the job clears the
    // progress, and that change adds nothing here, so back() is the last value reported and not
    // the cleared state.
    QObject::connect(c.speechControl(), &SpeechControl::asrChanged, [&] {
        if (c.speechControl()->asrProgress()) {
            progress.push_back(*c.speechControl()->asrProgress());
        }
    });
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    // No events have run since the start, so the job, the progress of 0.0 and the status must be
    // set before generateSubtitles returns.
    ASSERT_TRUE(c.speechControl()->asrJob());
    EXPECT_EQ(c.speechControl()->asrProgress(), std::optional<double>(0.0));
    EXPECT_EQ(c.speechControl()->asrStatus(), "准备中…");
    s.finish(c);

    EXPECT_FALSE(c.speechControl()->asrProgress());
    EXPECT_EQ(c.speechControl()->asrStatus(), "完成");
    EXPECT_EQ(hudText(c), "歌词已生成（用时 0 秒）");
    ASSERT_TRUE(c.lyrics());
    EXPECT_TRUE(c.lyrics()->isSynced);
    ASSERT_EQ(c.lyrics()->lines.size(), 2u);
    EXPECT_EQ(c.lyrics()->lines[0].text, "first words");
    // Recognised lyrics name no source, unlike lyrics found online, which name the service they
    // came from.
    EXPECT_EQ(c.lyricsControl()->lyricsSource(), std::nullopt);
    EXPECT_TRUE(fs::exists(s.savedLyrics(song)));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);
    // 0.37 is compared exactly, but its place in the list is left open.
    EXPECT_NE(std::find(progress.begin(), progress.end(), 0.37), progress.end());
    ASSERT_EQ(s.log.size(), 1u);
    EXPECT_EQ(s.log[0], "  语音识别完成 0.0 秒 → " + s.savedLyrics(song).filename().string() +
                                "（清掉套话/重复 1 条；VAD 关）");
    // The recognizer heard the real extraction: a 16 kHz mono 16-bit WAV (gone after the run).
    EXPECT_FALSE(fs::exists(*s.recognizer.argument("-f")));
}

TEST(ControllerSpeech, VideoResultIsAddedToTheEngineAndShown) {
    Speech s;
    s.recognizer.install(StandIn::writes);
    auto& c = s.make();
    const Url clip = s.video("clip.mkv");
    openAndWait(c, {clip}, true);
    ASSERT_TRUE(c.isVideo());
    // Drops the commands sent while the clip was opened, so that what is found after the run
    // belongs to the recognition.
    s.h.engine->clearRecords();
    // A fixed language instead of the automatic choice gives the "-l" argument below a known
    // value.
    c.speechControl()->generateSubtitles(WhisperLanguage::en);
    s.finish(c);
    EXPECT_EQ(hudText(c), "字幕已生成并加载（用时 0 秒）");
    ASSERT_FALSE(s.h.engine->commands.empty());
    // With "select" mpv shows the added track at once. Subtitles attached when a file loads are
    // added with "auto" instead, which leaves the choice of track alone.
    EXPECT_EQ(s.h.engine->commands.back(),
              (std::vector<std::string>{mpv::command::subAdd, s.savedSubtitles(clip).string(), "select"}));
    EXPECT_EQ(*s.recognizer.argument("-l"), "en");
    // The saved subtitles are the recognizer's cleaned output, readable by ffprobe.
    const nlohmann::json probe = test::ffprobeJson(s.savedSubtitles(clip));
    ASSERT_TRUE(probe.is_object());
    EXPECT_EQ(probe["streams"][0].value("codec_name", ""), "subrip");
}

TEST(ControllerSpeech, VideoWithoutAnEngineIsNotSaidToBeLoaded) {
    Speech s;
    // Set before make(), because the controller gets its engine there.
    s.h.engineHasHandle = false;
    s.recognizer.install(StandIn::writes);
    auto& c = s.make();
    openAndWait(c, {s.video("clip.mkv")}, true);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    s.finish(c);
    EXPECT_EQ(hudText(c), "字幕已生成（用时 0 秒）");
    // Looks over the whole run: the text that claims loading must not have been up even for a
    // moment before the final one.
    EXPECT_FALSE(s.saw("字幕已生成并加载（用时 0 秒）"));
}

TEST(ControllerSpeech, EscapeCancelsARunningRecognizerAndANewStartIsAccepted) {
    Speech s;
    s.recognizer.install(StandIn::hangs);
    auto& c = s.make();
    openAndWait(c, {s.audio("song.flac")}, true);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    ASSERT_TRUE(waitFor([&] { return c.speechControl()->asrStatus() == "正在识别… 10%"; }));
    EXPECT_EQ(c.speechControl()->asrProgress(), std::optional<double>(0.10));
    // A second start is refused and leaves the job alone.
    const WhisperJob* running = c.speechControl()->asrJob();
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    EXPECT_EQ(hudText(c), "正在识别中…");
    // The same pointer shows that the first job goes on and was not replaced by a second one.
    EXPECT_EQ(c.speechControl()->asrJob(), running);

    // Escape answers with the state it left and shows its own message at once. The job ends later,
    // during finish(), and then puts up the second, shorter message, so the two checks must stay
    // on either side of that call.
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::asr));
    EXPECT_EQ(hudText(c), "已取消识别字幕");
    s.finish(c);
    EXPECT_EQ(hudText(c), "已取消识别");
    EXPECT_FALSE(c.speechControl()->asrProgress());
    // The wait allows for a process that needs a moment to go away after the job has ended.
    for (pid_t pid : s.recognizer.pids()) {
        EXPECT_TRUE(test::waitUntilEnded(pid)) << pid;
    }
    // Keeps the loop above from passing on an empty list: two processes were recorded, and both
    // had to end.
    EXPECT_EQ(s.recognizer.pids().size(), 2u);
    EXPECT_FALSE(c.lyrics());
    // A cancelled run may leave neither a result nor a half-written file. fs::is_empty throws for
    // a missing folder, so the folder itself must be there.
    EXPECT_TRUE(fs::is_empty(s.h.path("runtime") / "lyrics"));
    EXPECT_EQ(c.escapeOnce(), std::nullopt) << "nothing runs any more";

    s.recognizer.install(StandIn::writes);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    s.finish(c);
    EXPECT_EQ(hudText(c), "歌词已生成（用时 0 秒）");
}

TEST(ControllerSpeech, CancelDuringTheExtractionStopsTheRender) {
    Speech s;
    s.recognizer.install(StandIn::writes);
    auto& c = s.make();
    openAndWait(c, {s.audio("song.flac")}, true);
    // An extraction that runs until it is stopped, standing in for a long file's render.
    auto stopped = std::make_shared<std::atomic<bool>>(false);
    // Must be set before the start. The render blocks until stop is called, and the test goes on
    // meanwhile, so the two run on different threads: hence the atomic flag, shared by both
    // lambdas so that it lives as long as either of them.
    c.speechControl()->setExtractorMaker([stopped] {
        WhisperJob::AudioExtractor e;
        e.render = [stopped](const std::string&, const std::string&, const WhisperJob::OptionList&, double) {
            while (!stopped->load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // False says that no audio was rendered. The job has to tell this apart from a real
            // failure, which is why the extraction's error text is ruled out at the end.
            return false;
        };
        e.stop = [stopped] { stopped->store(true); };
        return e;
    });
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    // Waiting for this status makes the cancel fall into the extraction and not into the
    // preparation before it.
    ASSERT_TRUE(waitFor([&] { return c.speechControl()->asrStatus() == "正在提取音轨…"; }));
    c.speechControl()->cancelRecognition();
    s.finish(c);
    // Only the extractor's stop sets this flag, so cancelling must have gone through it.
    EXPECT_TRUE(stopped->load());
    EXPECT_EQ(hudText(c), "已取消识别");
    EXPECT_TRUE(s.recognizer.recordedArguments().empty()) << "the recognizer never started";
    EXPECT_FALSE(s.saw("提取音轨失败"));
}

TEST(ControllerSpeech, FailureIsShownAndLoggedNeverAsSuccess) {
    Speech s;
    s.recognizer.install(StandIn::failsHalfway);
    auto& c = s.make();
    const Url song = s.audio("song.flac");
    openAndWait(c, {song}, true);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    s.finish(c);
    EXPECT_EQ(hudText(c), "识别失败（退出码 2）");
    // The whole log is compared: one line, with the HUD's text after its own prefix.
    EXPECT_EQ(s.log, (std::vector<std::string>{"  语音识别失败：识别失败（退出码 2）"}));
    EXPECT_FALSE(c.lyrics());
    EXPECT_FALSE(fs::exists(s.savedLyrics(song)));
    // Goes through all messages of the run, not just the last. rfind(text, 0) == 0 asks whether
    // the message begins with the text, so the elapsed time behind it does not matter.
    EXPECT_TRUE(std::none_of(s.huds.begin(), s.huds.end(), [](const std::string& t) {
        return t.rfind("歌词已生成", 0) == 0 || t.rfind("字幕已生成", 0) == 0 || t == "已加载字幕";
    }));

    // A file the engine cannot read gives the extraction's error.
    s.recognizer.install(StandIn::writes);
    // The name says audio and the content does not, so the item is accepted and the error comes
    // only from the extraction.
    openAndWait(c, {s.h.file("broken.flac", "not audio")}, true);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    s.finish(c);
    s.h.clock.advance(1.3); // the failure before has had its time
    EXPECT_EQ(hudText(c), "提取音轨失败");
    EXPECT_TRUE(s.recognizer.recordedArguments().empty());
}

TEST(ControllerSpeech, MovingOnKeepsTheResultForTheNextPlay) {
    Speech s;
    // The recognizer holds at 10% until go(), which puts the change of track surely in the middle
    // of the run.
    s.recognizer.install(StandIn::waitsForGo);
    s.recognizer.setOutput("[00:00.10] saved line\n");
    auto& c = s.make();
    const Url first = s.audio("first.flac");
    const Url second = s.audio("second.flac");
    openAndWait(c, {first, second}, true);
    c.speechControl()->generateSubtitles(WhisperLanguage::automatic);
    ASSERT_TRUE(waitFor([&] { return c.speechControl()->asrStatus() == "正在识别… 10%"; }));
    // Indexes count from 0, so this is the second track.
    c.transport()->play(1, std::nullopt);
    ASSERT_EQ(c.current()->url, second);
    // Forgets the messages of the start, so that the check after finish() speaks of the job's end
    // alone: for an item that is no longer current it must show nothing.
    s.huds.clear();
    s.recognizer.go();
    s.finish(c);
    // front() is evaluated only when the check fails, and then the list has an element.
    EXPECT_TRUE(s.huds.empty()) << s.huds.front();
    EXPECT_FALSE(c.lyrics());
    // The result is filed under the item it was made from, not under the one playing when the job
    // ends.
    ASSERT_TRUE(fs::exists(s.savedLyrics(first)));

    // Back on the first track: its saved lyrics are shown, from the file alone.
    c.transport()->play(0, std::nullopt);
    // No events run between play() and this check, so the saved lyrics must be read during the
    // call itself.
    ASSERT_TRUE(c.lyrics());
    EXPECT_EQ(c.lyrics()->lines.at(0).text, "saved line");
    EXPECT_EQ(c.speechControl()->savedASRLyrics(*c.current()), c.lyrics());
    EXPECT_FALSE(c.speechControl()->savedASRLyrics(MediaItem(second)));
    EXPECT_FALSE(c.speechControl()->savedASRLyrics(MediaItem(Url::fromFilePath(s.h.path("media/first.mkv").string()))))
            << "only audio items have saved lyrics";
}

// The real recognizer, built by the project's whisper tool script (its synthetic model writes
// meaningless text but the program, its arguments, progress, files and exit codes are real). Runs
// only where it has been built: QUARL_WHISPER_DIR, else /work/whisper.
TEST(ControllerSpeech, RealRecognizerOnASpokenPhraseAndCancelledHalfWay) {
    // An empty variable counts as unset.
    const char* dir = std::getenv("QUARL_WHISPER_DIR");
    const fs::path built = dir && *dir ? fs::path(dir) : fs::path("/work/whisper");
    const fs::path program = built / "bin" / "whisper-cli";
    const fs::path model = built / "models" / "ggml-synthetic-test.bin";
    // All three are needed, and espeak-ng is tried by running it. The skip leaves the test, so
    // nothing below runs without them.
    if (!fs::exists(program) || !fs::exists(model) || !test::runChild({"espeak-ng", "--version"}).ok()) {
        GTEST_SKIP() << "no real whisper-cli at " << program << " or no espeak-ng";
    }
    Speech s;
    // The folders are filled by hand instead of with install(), so that the real program and model
    // stand where the controller looks for them.
    fs::create_directories(s.recognizer.bin());
    fs::create_directories(s.h.path("runtime/models"));
    fs::copy_file(program, s.recognizer.program());
    // The model gets another name in the copy: it is looked up as ggml-base.bin.
    fs::copy_file(model, s.h.path("runtime/models/ggml-base.bin"));
    const fs::path spoken = s.h.path("media/spoken.wav");
    fs::create_directories(spoken.parent_path());
    ASSERT_TRUE(test::runChild({"espeak-ng", "-w", spoken.string(), "Hello, this is the player speaking."}).ok());
    auto& c = s.make();
    const Url url = Url::fromFilePath(spoken.string());
    openAndWait(c, {url}, true);
    // Separates a wrongly placed program or model from a recognition that fails.
    ASSERT_TRUE(c.speechControl()->isAvailable());

    c.speechControl()->generateSubtitles(WhisperLanguage::en);
    s.finish(c);
    EXPECT_EQ(hudText(c), "歌词已生成（用时 0 秒）") << (s.log.empty() ? "" : s.log.back());
    const std::string lrc = readAll(s.savedLyrics(url));
    // The words mean nothing, so only the form is checked: the file must begin with a time stamp
    // in the first minute.
    EXPECT_EQ(lrc.rfind("[00:", 0), 0u) << lrc;
    EXPECT_TRUE(c.lyrics() && c.lyrics()->isSynced);

    // Again, cancelled once the recognizer runs: no process of it is left.
    const std::string exe = fs::canonical(s.recognizer.program()).string();
    // Finds the processes whose /proc exe link points to this test's own copy of the program, so
    // another whisper-cli on the machine is not counted. The link holds a resolved path, which is
    // why exe was made canonical.
    const auto running = [&exe] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            // Without the error code the call would throw at the first entry that has no readable
            // exe link, such as /proc/cpuinfo. With it, such entries give an empty path and do not
            // match.
            std::error_code ignored;
            if (fs::read_symlink(entry.path() / "exe", ignored).string() == exe &&
                !test::processEnded(static_cast<pid_t>(std::atoi(entry.path().filename().c_str())))) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    };
    c.speechControl()->generateSubtitles(WhisperLanguage::en);
    // The second condition ends the wait if the job is over before the process was seen; the next
    // check then reports it.
    pollFor([&] { return !running().empty() || !c.speechControl()->asrJob(); });
    ASSERT_TRUE(c.speechControl()->asrJob()) << "the job ended before the recognizer was seen";
    c.speechControl()->cancelRecognition();
    s.finish(c);
    EXPECT_EQ(hudText(c), "已取消识别");
    // Asked directly after finish() without a further wait: the process must be gone by the time
    // the job is.
    EXPECT_EQ(running(), std::vector<std::string>{});
    EXPECT_EQ(readAll(s.savedLyrics(url)), lrc) << "the first result stays";
}

} // namespace
