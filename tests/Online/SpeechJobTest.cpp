// Tests of the speech-to-text job against stand-in recognizers: its argument list, progress,
// the result under the media key, the recognizer checks, failures, cancelling (no process left
// behind) and that partial output never lands where results are read.
#include "Online/Speech/WhisperJob.h"

#include "Support/ChildProcess.h"
#include "Support/SpeechStandIns.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <sys/stat.h>

using quarl::Runtime;
using quarl::WhisperError;
using quarl::WhisperJob;
using quarl::WhisperLanguage;
using quarl::test::RecognizerFolder;
using quarl::test::StandIn;
using quarl::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// Binary mode and a byte-wise copy keep line endings as they are, which the byte-for-byte checks
// rely on. A file that can't be opened gives an empty string, not an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An extraction that writes a small placeholder WAV and remembers what it was asked.
struct FakeExtraction {
    // These fields are written without a lock by the thread that calls run(), so tests read them
    // only before the run or after it has ended.
    std::string input;
    std::string output;
    WhisperJob::OptionList options;
    double timeout = 0;
    bool stopped = false;

    // Both callbacks hold a pointer to this object, so it must stay in place and outlive every job
    // given the extractor.
    WhisperJob::AudioExtractor extractor() {
        WhisperJob::AudioExtractor e;
        e.render = [this](const std::string& in, const std::string& out, const WhisperJob::OptionList& opts,
                          double limit) {
            input = in;
            output = out;
            options = opts;
            timeout = limit;
            std::ofstream(out, std::ios::binary) << "RIFF....WAVE";
            return true;
        };
        e.stop = [this] { stopped = true; };
        return e;
    }
};

// Keeps every progress report in order of arrival and lets another thread wait for one of them.
// The mutex guards the list while a job is running; once run() has returned, or its thread is
// joined, tests read the list directly.
struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<double, std::string>> seen;

    std::function<void(double, const std::string&)> sink() {
        return [this](double value, const std::string& text) {
            std::lock_guard lock(mutex);
            seen.emplace_back(value, text);
            changed.notify_all();
        };
    }
    // Searches the whole history, so a report that came before the wait began still counts. The
    // comparison is exact: the caller must pass the very double the job reports. There is no time
    // limit.
    void waitFor(double value) {
        std::unique_lock lock(mutex);
        // wait() tests the condition before sleeping and after every wake-up, so early reports and
        // spurious wake-ups are both handled.
        changed.wait(lock, [&] {
            for (const auto& p : seen) {
                if (p.first == value) {
                    return true;
                }
            }
            return false;
        });
    }
};

// The order of the members matters. The temporary folder is built first because the recognizer
// folder and the runtime setting use its path, and it is destroyed last. Jobs hold callbacks into
// extraction and progress, so no job may run after the fixture is gone.
struct JobFixture {
    TempFolder temp{"speech-job"};
    RecognizerFolder recognizer{temp / "runtime"};
    Runtime runtime{[this] { return std::optional((temp / "runtime").string()); }};
    FakeExtraction extraction;
    Progress progress;

    // Only a path: no media file is created, since the fake extraction merely records its input
    // and the key is worked out from the path.
    fs::path media(const std::string& name) const { return temp / "media" / name; }
    // The extraction and the progress sink are both attached before the job is handed out, so a
    // run reports from its very first step.
    std::unique_ptr<WhisperJob> job(const std::string& name, bool isVideo,
                                    WhisperLanguage language = WhisperLanguage::automatic) {
        auto made = std::make_unique<WhisperJob>(runtime, media(name), isVideo, language, extraction.extractor());
        made->setOnProgress(progress.sink());
        return made;
    }
};

// Three cues, the middle one being a phrase the cleaning removes. The text lines start with a
// space and the file ends with a blank line, so trimming and renumbering can be seen as well.
const std::string junkySrt = "1\n00:00:00,000 --> 00:00:01,000\n Hello there\n\n"
                             "2\n00:00:01,000 --> 00:00:02,000\n Thanks for watching!\n\n"
                             "3\n00:00:02,000 --> 00:00:03,500\n See you\n\n";

// The whole list is compared, so a flag added, lost or moved shows up here. Other tests index into
// the list and depend on this order.
TEST(SpeechJob, ArgumentsInTheirOrder) {
    const auto en = WhisperJob::arguments("/m/ggml-base.bin", "/t/a.wav", "/o/a-1.whisper", WhisperLanguage::en, 4,
                                          false, std::nullopt);
    // Audio asks for -olrc. Without a voice detection model there are no --vad flags, and English
    // gets no prompt. The outer parentheses keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(en, (std::vector<std::string>{"-m", "/m/ggml-base.bin", "-f", "/t/a.wav", "-of", "/o/a-1.whisper", "-l",
                                            "en", "-t", "4", "-pp", "-np", "-olrc", "-mc", "0"}));
    const auto zh = WhisperJob::arguments("/m/x.bin", "/t/b.wav", "/o/b", WhisperLanguage::zh, 10, true,
                                          fs::path("/m/ggml-silero-v5.1.2.bin"));
    // Video asks for -osrt; a voice detection model adds the block from --vad to -vp, and Chinese
    // adds the prompt at the very end.
    EXPECT_EQ(zh, (std::vector<std::string>{"-m", "/m/x.bin", "-f", "/t/b.wav", "-of", "/o/b", "-l", "zh", "-t", "10",
                                            "-pp", "-np", "-osrt", "--vad", "-vm", "/m/ggml-silero-v5.1.2.bin",
                                            "-vmsd", "8", "-vt", "0.3", "-vp", "200", "-mc", "0", "--prompt",
                                            "以下是普通话的句子，使用简体中文。"}));
    // Items 0 to 5 are the -m, -f and -of pairs and item 6 is -l, so item 7 is the language.
    EXPECT_EQ(WhisperJob::arguments("m", "w", "o", WhisperLanguage::automatic, 4, true, std::nullopt)[7], "auto");
    // Only the argument with a space in it is quoted; the others are shown bare.
    EXPECT_EQ(WhisperJob::commandLine({"-m", "/a b/m.bin", "-l", "en"}), "  whisper-cli -m \"/a b/m.bin\" -l en");
    // Two cores are left free, but the count never drops below four in these cases: 6 gives 4, 7
    // gives 5 and 12 gives 10.
    for (const auto& [cores, threads] : std::vector<std::pair<int, int>>{{1, 4}, {4, 4}, {6, 4}, {7, 5}, {12, 10}}) {
        EXPECT_EQ(WhisperJob::threadCount(cores), threads) << cores;
    }
}

TEST(SpeechJob, ProgressIsTheFirstPercentOfAChunk) {
    EXPECT_EQ(WhisperJob::progressPercent("whisper_print_progress_callback: progress =  37%\n"), 37);
    EXPECT_EQ(WhisperJob::progressPercent("progress=5%"), 5);
    // When one chunk carries several reports the first is taken, so this gives 20 and not 40.
    EXPECT_EQ(WhisperJob::progressPercent("progress = 20%\nprogress = 40%\n"), 20);
    // Values above 100 are capped, which keeps the reported fraction from passing 1.
    EXPECT_EQ(WhisperJob::progressPercent("progress = 250%"), 100);
    EXPECT_EQ(WhisperJob::progressPercent("whisper_init: loading model\n"), std::nullopt);
    // Text without digits after the equals sign yields no value rather than zero, so progress
    // doesn't jump back.
    EXPECT_EQ(WhisperJob::progressPercent("progress = %"), std::nullopt);
    // Bytes that aren't valid UTF-8 must be tolerated, and the 12 behind them is not taken as the
    // percentage.
    EXPECT_EQ(WhisperJob::progressPercent("progress = \xff\xfe 12%"), std::nullopt);
}

TEST(SpeechJob, LanguagesAndErrorTexts) {
    EXPECT_EQ(quarl::fromString<WhisperLanguage>("ja"), WhisperLanguage::ja);
    // An unknown language code gives nothing; it doesn't fall back to automatic.
    EXPECT_EQ(quarl::fromString<WhisperLanguage>("fr"), std::nullopt);
    EXPECT_EQ(quarl::title(WhisperLanguage::automatic), "自动识别");
    EXPECT_EQ(quarl::toString(WhisperLanguage::ko), "ko");
    EXPECT_EQ((WhisperError{WhisperError::Kind::notInstalled}.description()), "还没装语音识别组件");
    EXPECT_EQ((WhisperError{WhisperError::Kind::extractionFailed}.code()), 2);
    // The number in the text is the program's exit status, which is separate from code(): this
    // kind of error has code 3 whatever the status is.
    EXPECT_EQ((WhisperError{WhisperError::Kind::recognizerFailed, 2}.description()), "识别失败（退出码 2）");
}

TEST(SpeechJob, VideoGivesCleanedSubtitlesUnderTheMediaKey) {
    JobFixture f;
    f.recognizer.install(StandIn::writes);
    f.recognizer.setOutput(junkySrt);
    auto job = f.job("Live.Show.mkv", true);
    std::vector<std::string> logged;
    job->setLogger([&](const std::string& line) { logged.push_back(line); });
    const WhisperJob::Outcome outcome = job->run();
    // This must stop the test on failure, because std::get below throws for the wrong alternative.
    // The message is evaluated only when the check fails, so its own std::get is valid there.
    ASSERT_TRUE(std::holds_alternative<WhisperJob::Result>(outcome)) << std::get<WhisperError>(outcome).description();
    const auto& result = std::get<WhisperJob::Result>(outcome);

    const std::string key = Runtime::key(f.media("Live.Show.mkv"));
    EXPECT_EQ(key.rfind("Live.Show-", 0), 0u);
    EXPECT_EQ(result.file, f.temp / "runtime" / "subtitles" / (key + ".whisper.srt"));
    EXPECT_EQ(result.removedJunk, 1);
    EXPECT_EQ(job->removedJunk(), 1);
    // Cue 2 is gone and cue 3 has become number 2 with its times unchanged. The leading spaces and
    // the final blank line are gone too.
    EXPECT_EQ(readAll(result.file), "1\n00:00:00,000 --> 00:00:01,000\nHello there\n\n"
                                    "2\n00:00:02,000 --> 00:00:03,500\nSee you\n");

    // The extraction: the media file into a private temporary WAV, 16 kHz mono s16 without filters.
    EXPECT_EQ(f.extraction.input, f.media("Live.Show.mkv").string());
    EXPECT_EQ((f.extraction.options),
              (WhisperJob::OptionList{
                      {"audio-channels", "mono"}, {"audio-samplerate", "16000"}, {"audio-format", "s16"}, {"af", ""}}));
    EXPECT_EQ(f.extraction.timeout, 600);
    const fs::path wav = f.extraction.output;
    // Only the prefix and the extension are fixed here, as the rest of the name may differ between
    // runs.
    EXPECT_EQ(wav.filename().string().rfind("varel-asr-", 0), 0u);
    EXPECT_EQ(wav.extension(), ".wav");
    struct stat info {};
    ASSERT_EQ(::stat(wav.parent_path().c_str(), &info), -1) << "the WAV's private folder is gone after the run";
    EXPECT_FALSE(fs::exists(wav));

    // The recognizer's arguments: the WAV, the model, a base in a private folder beside the result.
    const auto args = f.recognizer.recordedArguments();
    // Fifteen is the length without optional flags: five pairs, -pp, -np, the format flag and the
    // -mc pair. Stopping here on a shorter list keeps the indexing below within bounds.
    ASSERT_GE(args.size(), 15u);
    EXPECT_EQ(args[0], "-m");
    EXPECT_EQ(args[1], (f.temp / "runtime" / "models" / "ggml-base.bin").string());
    EXPECT_EQ(args[3], wav.string());
    // The base has the form subtitles/.varel-asr-…/key.whisper, so going up twice must reach the
    // folder of results. Half-written output therefore never carries the path of a finished
    // result.
    const fs::path base = *f.recognizer.argument("-of");
    EXPECT_EQ(base.filename(), key + ".whisper");
    EXPECT_EQ(base.parent_path().parent_path(), f.temp / "runtime" / "subtitles");
    EXPECT_EQ(base.parent_path().filename().string().rfind(".varel-asr-", 0), 0u);
    EXPECT_FALSE(fs::exists(base.parent_path())) << "the recognizer's private folder is gone";
    EXPECT_EQ(args[12], "-osrt");
    // Ending in the -mc pair also shows that automatic language detection adds no prompt.
    EXPECT_EQ(std::vector<std::string>(args.end() - 2, args.end()), (std::vector<std::string>{"-mc", "0"}));
    // One run logs exactly one line, the command.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("  whisper-cli -m ", 0), 0u);

    // Progress: extracting, recognizing, the recognizer's own percentages, done.
    ASSERT_GE(f.progress.seen.size(), 4u);
    EXPECT_EQ(f.progress.seen.front(), (std::pair<double, std::string>{0.0, "正在提取音轨…"}));
    EXPECT_EQ(f.progress.seen[1], (std::pair<double, std::string>{0.01, "正在识别…"}));
    // The recognizer's 37% becomes the fraction 0.37. It is third because the two stage messages
    // are sent before the recognizer can print anything.
    EXPECT_EQ(f.progress.seen[2], (std::pair<double, std::string>{0.37, "正在识别… 37%"}));
    EXPECT_EQ(f.progress.seen.back(), (std::pair<double, std::string>{1.0, "完成"}));

    // What ffprobe reads in the saved subtitles.
    const quarl::test::ChildResult probe = quarl::test::runChild(
            {"ffprobe", "-v", "error", "-show_entries", "packet=pts_time", "-of", "csv=p=0", result.file.string()});
    ASSERT_TRUE(probe.ok()) << probe.errors;
    // The removed cue started at 1 second, so only the starts at 0 and 2 seconds are left: removal
    // doesn't shift the cues after it.
    EXPECT_EQ(probe.output, "0.000000\n2.000000\n");
}

TEST(SpeechJob, AudioGivesLyricsAndACleanRunIsKeptByteForByte) {
    JobFixture f;
    // The second argument puts a model in place and the third a voice detection model, which is
    // why --vad is expected below.
    f.recognizer.install(StandIn::writes, true, true);
    // The CRLF endings and the leading spaces would not survive a rewrite. With nothing to remove,
    // the output must be kept exactly as it came.
    const std::string lrc = "[00:00.00] one\r\n[00:01.50] two\r\n";
    f.recognizer.setOutput(lrc);
    auto job = f.job("song.flac", false, WhisperLanguage::zh);
    const auto outcome = job->run();
    ASSERT_TRUE(std::holds_alternative<WhisperJob::Result>(outcome));
    const auto& result = std::get<WhisperJob::Result>(outcome);
    // The media is not a video, so the result goes to the lyrics folder with the .lrc extension.
    EXPECT_EQ(result.file, f.temp / "runtime" / "lyrics" / (Runtime::key(f.media("song.flac")) + ".whisper.lrc"));
    EXPECT_EQ(readAll(result.file), lrc);
    EXPECT_EQ(result.removedJunk, 0);
    const auto args = f.recognizer.recordedArguments();
    EXPECT_EQ(args[12], "-olrc");
    EXPECT_EQ(args[13], "--vad");
    EXPECT_EQ(args.back(), "以下是普通话的句子，使用简体中文。");
    // ffprobe reads the lyrics as a subtitle stream with both lines.
    const quarl::test::ChildResult probe = quarl::test::runChild(
            {"ffprobe", "-v", "error", "-show_entries", "packet=pts_time", "-of", "csv=p=0", result.file.string()});
    ASSERT_TRUE(probe.ok()) << probe.errors;
    EXPECT_EQ(probe.output, "0.000000\n1.500000\n");

    // A second run replaces the first result; the stand-in's default output has a tag line.
    f.recognizer.install(StandIn::writes);
    // The language differs from the first run but the media path is the same. The key depends on
    // the path alone, so the same file is replaced.
    const auto again = f.job("song.flac", false)->run();
    ASSERT_TRUE(std::holds_alternative<WhisperJob::Result>(again));
    EXPECT_EQ(readAll(result.file), "[00:00.00] Hello there\n");
    // The tag line is what was removed, hence a count of one and a single line left in the file.
    EXPECT_EQ(std::get<WhisperJob::Result>(again).removedJunk, 1);
}

TEST(SpeechJob, NotInstalledUnlessTheRecognizerIsSafeToRun) {
    JobFixture f;
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
    f.recognizer.install(StandIn::writes, false);
    // The recognizer by itself passes its checks here; availability needs a model as well, so the
    // next check still fails.
    EXPECT_TRUE(WhisperJob::recognizer(f.runtime));
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime)) << "no model";
    auto job = f.job("a.mkv", true);
    // The error must come before any work is done, which the two checks below confirm: no
    // extraction was asked for and no progress was sent.
    EXPECT_EQ(std::get<WhisperError>(job->run()), WhisperError{WhisperError::Kind::notInstalled});
    EXPECT_TRUE(f.extraction.input.empty()) << "nothing extracted";
    EXPECT_TRUE(f.progress.seen.empty());

    std::ofstream(f.temp / "runtime" / "models" / "ggml-base.bin") << "m";
    EXPECT_TRUE(WhisperJob::isAvailable(f.runtime));
    const fs::path program = f.recognizer.program();
    using fs::perms;
    // Writable by the group or by others: anybody could change what runs.
    fs::permissions(program, perms::group_write, fs::perm_options::add);
    // Each permission is changed alone and put back before the next one, so every refusal has a
    // single cause.
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
    fs::permissions(program, perms::group_write, fs::perm_options::remove);
    fs::permissions(program, perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
    fs::permissions(program, perms::others_write, fs::perm_options::remove);
    // Not executable.
    fs::permissions(program, perms::owner_exec | perms::group_exec | perms::others_exec, fs::perm_options::remove);
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
    // Execute permission for the owner is enough; the bits for group and others stay off.
    fs::permissions(program, perms::owner_exec, fs::perm_options::add);
    EXPECT_TRUE(WhisperJob::isAvailable(f.runtime));

    // A link to a program elsewhere, or a folder leading out of the runtime folder, is not run.
    const fs::path elsewhere = f.temp / "elsewhere";
    fs::create_directories(elsewhere / "bin");
    // The copy keeps the permissions, so the program behind the link would pass on its own and the
    // refusal is due to the link.
    fs::copy_file(program, elsewhere / "bin" / "whisper-cli");
    fs::remove(program);
    fs::create_symlink(elsewhere / "bin" / "whisper-cli", program);
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
    fs::remove_all(f.temp / "runtime" / "whisper");
    // Here the last part of the path is an ordinary file and a folder above it is the link.
    // Looking at the program file alone would not reveal that.
    fs::create_directory_symlink(elsewhere, f.temp / "runtime" / "whisper");
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
    EXPECT_EQ(std::get<WhisperError>(f.job("a.mkv", true)->run()).code(), 1);
    // No recorded arguments means that neither the linked program nor its copy was ever started.
    EXPECT_TRUE(f.recognizer.recordedArguments().empty());
    // A directory in its place.
    fs::remove(f.temp / "runtime" / "whisper");
    // Directories normally carry execute permission, so testing that bit alone would accept this
    // one.
    fs::create_directories(program);
    EXPECT_FALSE(WhisperJob::isAvailable(f.runtime));
}

TEST(SpeechJob, FailureHalfWayLeavesNoPartialFileAndKeepsTheEarlierResult) {
    JobFixture f;
    f.recognizer.install(StandIn::writes);
    // The first run gives the result that the second, failing run must leave alone; both use the
    // same name and so the same target file.
    const auto first = f.job("film.mp4", true)->run();
    ASSERT_TRUE(std::holds_alternative<WhisperJob::Result>(first));
    const fs::path saved = std::get<WhisperJob::Result>(first).file;
    const std::string before = readAll(saved);

    f.recognizer.install(StandIn::failsHalfway);
    auto job = f.job("film.mp4", true);
    const auto outcome = job->run();
    ASSERT_TRUE(std::holds_alternative<WhisperError>(outcome));
    EXPECT_EQ(std::get<WhisperError>(outcome).code(), 3);
    EXPECT_EQ(std::get<WhisperError>(outcome).description(), "识别失败（退出码 2）");
    EXPECT_EQ(readAll(saved), before) << "the earlier result is untouched";
    std::vector<std::string> left;
    // The iterator also lists names that begin with a dot, so a private work folder left behind
    // would show up here.
    for (const auto& entry : fs::directory_iterator(f.temp / "runtime" / "subtitles")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, (std::vector<std::string>{saved.filename().string()})) << "no partial output is left";
    EXPECT_FALSE(fs::exists(f.extraction.output));
    // The final message belongs to success only; a failed run ends on an earlier one.
    EXPECT_NE(f.progress.seen.back().second, "完成");
}

TEST(SpeechJob, CancelEndsTheRecognizerAndEverythingItStarted) {
    JobFixture f;
    f.recognizer.install(StandIn::hangs);
    auto job = f.job("long.mkv", true);
    // A placeholder for the other thread to overwrite. It is read only after join(), which makes
    // that write visible here.
    WhisperJob::Outcome outcome = WhisperError{};
    std::thread runner([&] { outcome = job->run(); });
    // A percentage can come only from a running recognizer, so the cancel below hits that stage
    // and not the extraction.
    f.progress.waitFor(0.10);
    // Cancelled from another thread, as the controller does; the stand-in ignores SIGTERM, so the
    // group is killed after the grace period.
    job->cancel();
    runner.join();
    ASSERT_TRUE(std::holds_alternative<WhisperError>(outcome));
    EXPECT_EQ(std::get<WhisperError>(outcome).kind, WhisperError::Kind::cancelled);
    EXPECT_TRUE(job->cancelled());
    const std::vector<pid_t> pids = f.recognizer.pids();
    // One is the recognizer itself and the other is the process it started. Ending only the direct
    // child would leave the second one alive.
    ASSERT_EQ(pids.size(), 2u);
    for (pid_t pid : pids) {
        // Waits instead of looking once, because a process whose parent has died is cleaned up by
        // another process, a little later.
        EXPECT_TRUE(quarl::test::waitUntilEnded(pid)) << pid;
    }
    EXPECT_TRUE(fs::is_empty(f.temp / "runtime" / "subtitles")) << "the partial output is gone";
    EXPECT_FALSE(fs::exists(f.extraction.output));
}

TEST(SpeechJob, CancelDuringTheExtractionStopsItAndStartsNoRecognizer) {
    JobFixture f;
    f.recognizer.install(StandIn::writes);
    std::mutex mutex;
    std::condition_variable changed;
    bool rendering = false;
    bool stopped = false;
    WhisperJob::AudioExtractor blocking;
    // Runs on the job's thread and announces that it has begun, then blocks until stop is called.
    // The wait releases the mutex, without which stop could never take it.
    blocking.render = [&](const std::string&, const std::string& out, const WhisperJob::OptionList&, double) {
        std::unique_lock lock(mutex);
        std::ofstream(out) << "partial";
        rendering = true;
        changed.notify_all();
        changed.wait(lock, [&] { return stopped; });
        // False is also what a failed extraction returns, so the job has to notice the cancel to
        // report the right kind.
        return false;
    };
    // Called through cancel() on the test's thread. The flag is set under the mutex, so the
    // wake-up can't be missed between render's test of it and its sleep.
    blocking.stop = [&] {
        std::lock_guard lock(mutex);
        stopped = true;
        changed.notify_all();
    };
    WhisperJob job(f.runtime, f.media("long.mkv"), true, WhisperLanguage::automatic, blocking);
    WhisperJob::Outcome outcome = WhisperError{};
    std::thread runner([&] { outcome = job.run(); });
    {
        // The block ends before cancel() is called, since stop takes this same mutex and would
        // deadlock if it were still held. Waiting for the flag makes sure that the cancel lands
        // inside the extraction.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return rendering; });
    }
    job.cancel();
    runner.join();
    EXPECT_EQ(std::get<WhisperError>(outcome).kind, WhisperError::Kind::cancelled) << "not an extraction failure";
    EXPECT_TRUE(f.recognizer.recordedArguments().empty());
}

TEST(SpeechJob, ExtractionFailuresAndALaunchFailure) {
    JobFixture f;
    f.recognizer.install(StandIn::writes);
    WhisperJob::AudioExtractor failing;
    failing.render = [](const std::string&, const std::string&, const WhisperJob::OptionList&, double) { return false; };
    WhisperJob refused(f.runtime, f.media("a.mkv"), true, WhisperLanguage::en, failing);
    EXPECT_EQ(std::get<WhisperError>(refused.run()).description(), "提取音轨失败");
    WhisperJob::AudioExtractor noFile;
    // Reports success without writing a file. The job must not rely on the return value alone: a
    // missing WAV counts as an extraction failure, code 2, just like a refusal.
    noFile.render = [](const std::string&, const std::string&, const WhisperJob::OptionList&, double) { return true; };
    WhisperJob empty(f.runtime, f.media("a.mkv"), true, WhisperLanguage::en, noFile);
    EXPECT_EQ(std::get<WhisperError>(empty.run()).code(), 2);
    EXPECT_TRUE(f.recognizer.recordedArguments().empty());

    // A program the system cannot start: its reason, not a result.
    std::ofstream(f.recognizer.program(), std::ios::trunc) << "#!/nonexistent/interpreter\n";
    // Overwriting the file kept its permissions, so it still passes the checks made beforehand.
    // Starting it fails because the interpreter named in its first line doesn't exist.
    const auto outcome = f.job("a.mkv", true)->run();
    ASSERT_TRUE(std::holds_alternative<WhisperError>(outcome));
    EXPECT_EQ(std::get<WhisperError>(outcome).kind, WhisperError::Kind::launchFailed);
    // The user reads why in Chinese; the system's English reason is kept for the log.
    EXPECT_EQ(std::get<WhisperError>(outcome).description(), "识别程序 whisper-cli 启动不了，换一个能在本机运行的版本再试");
    EXPECT_FALSE(std::get<WhisperError>(outcome).detail.empty());
    EXPECT_TRUE(fs::is_empty(f.temp / "runtime" / "subtitles"));
}

TEST(SpeechJob, DebugCopyOfTheExtractedAudio) {
    JobFixture f;
    f.recognizer.install(StandIn::writes);
    auto job = f.job("clip.mkv", true);
    job->setDebugDir(f.temp.path());
    // A copy from an earlier run is already there under the same name, so the job has to overwrite
    // it and not keep it or fail.
    std::ofstream(f.temp / ("asr-input-" + Runtime::key(f.media("clip.mkv")) + ".wav")) << "old";
    ASSERT_TRUE(std::holds_alternative<WhisperJob::Result>(job->run()));
    // The copy holds exactly the bytes the extraction wrote, and it remains after the temporary
    // WAV is deleted.
    EXPECT_EQ(readAll(f.temp / ("asr-input-" + Runtime::key(f.media("clip.mkv")) + ".wav")), "RIFF....WAVE");
}

} // namespace
