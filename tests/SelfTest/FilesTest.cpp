// The harness's files and switches: self-test mode from the launch switch only and always in the
// sandbox, the log's line form, reports and the completion marker that report a failed write,
// screenshot requests that are answered or time out, and the real preference probe.
#include "SelfTest/SelfTest.h"
#include "RunTask.h"

#include "Support/ControllerHarness.h"
#include "System/Prefs/Prefs.h"
#include "System/Prefs/UserDefaults.h"
#include "System/TestHooks/TestHookPoints.h"
#include "System/TestHooks/TestHooks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

namespace quarl {
namespace {

namespace fs = std::filesystem;
using testing::runToEnd;
using testing::selfTestLog;

// The temporary stream closes at the end of the statement, so the text is in the file when the
// function returns. Existing content is replaced.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(SelfTestMode, OnlyTheLaunchSwitchTurnsItOnAndItAlwaysSandboxes) {
    QTemporaryDir dir;
    const fs::path file = dir.filePath("preferences.json").toStdString();
    // The stored values contradict what is expected below on both counts: selfTest is on and
    // testSandbox is off.
    writeText(file, R"({"selfTest": true, "testSandbox": false})");
    {
        // With no launch arguments the file is the only source, and its selfTest counts for
        // nothing.
        UserDefaults stored({}, file);
        EXPECT_FALSE(TestHookPoints(stored).active()) << "a stored selfTest must not start the self-test";
        EXPECT_FALSE(Prefs::sandboxFrom(stored));
    }
    {
        // The same file, now with the launch switch. Self-test mode overrides the stored
        // testSandbox of false.
        UserDefaults launched({{"selfTest", "YES"}}, file);
        EXPECT_TRUE(TestHookPoints(launched).active());
        EXPECT_TRUE(Prefs::sandboxFrom(launched)) << "self-test mode runs in the sandbox";
    }
    // This process was launched with "-selfTest YES".
    EXPECT_TRUE(TestHooks::active());
    EXPECT_TRUE(Prefs::sandbox());
}

TEST(SelfTestMode, WithoutTestOutAPrivateFolder) {
    QTemporaryDir dir;
    // Only selfTest is given and the preference file was never written, so no output folder is
    // named anywhere.
    UserDefaults launched({{"selfTest", "YES"}}, dir.filePath("p.json").toStdString());
    TestHookPoints hooks(launched);
    const fs::path out = hooks.outDir();
    ASSERT_FALSE(out.empty());
    // Masking with perms::all drops the special bits, leaving exactly read, write and search for
    // the owner and nothing for group or others.
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(hooks.outDir(), out) << "one folder for the process";
    fs::remove_all(out);
}

TEST(SelfTestFiles, EveryLogLineHasItsTimeOfDay) {
    // Writing a line first makes sure there is something to check. The loop then covers the whole
    // log, including lines from tests that ran earlier in this process.
    SelfTest::log("== 行格式");
    const QString log = QString::fromStdString(selfTestLog());
    ASSERT_FALSE(log.isEmpty());
    // Hours, minutes, seconds and milliseconds in brackets, then a space, as in "[17:43:00.125] ".
    const QRegularExpression form(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\] "));
    for (const QString& line : log.split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_TRUE(form.match(line).hasMatch()) << line.toStdString();
    }
}

TEST(SelfTestFiles, AFailedReportWriteIsLoggedAsAFailure) {
    ASSERT_TRUE(SelfTest::writeReport("good-report.md", "# ok\n", "已写出 good-report.md"));
    EXPECT_NE(selfTestLog().find("已写出 good-report.md"), std::string::npos);
    std::ifstream written(SelfTest::outDir() / "good-report.md");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "# ok\n");

    // A folder of that name stands where the report must go.
    fs::create_directories(SelfTest::outDir() / "blocked-report.md" / "x");
    // The folder is not empty, so neither opening it as a file nor renaming a file over it can
    // work.
    EXPECT_FALSE(SelfTest::writeReport("blocked-report.md", "# no\n", "已写出 blocked-report.md"));
    const std::string log = selfTestLog();
    // The success message must be missing, since a log with both lines would claim a report that
    // does not exist.
    EXPECT_EQ(log.find("已写出 blocked-report.md"), std::string::npos);
    EXPECT_NE(log.find("✗ 写入失败：blocked-report.md（"), std::string::npos);
    // Names that would leave the output folder are refused.
    EXPECT_FALSE(SelfTest::writeOutput("../escape.md", "x"));
}

class SelfTestShots : public ::testing::Test {
protected:
    quarl::testing::Harness harness;
    std::unique_ptr<SelfTest> test;
    // The harness is declared before the test object and so is destroyed after it, which keeps the
    // engine alive as long as SelfTest exists.
    void SetUp() override { test = std::make_unique<SelfTest>(harness.make(), harness.engine); }
};

TEST_F(SelfTestShots, AnAnsweredRequestAndOneThatTimesOut) {
    const fs::path out = SelfTest::outDir();
    // A stale answer of an earlier run must not satisfy the new request.
    writeText(out / "s1-answered.done", "");
    // The timer plays the screenshot program. It fires only while the event loop runs, which
    // happens inside runToEnd.
    QTimer responder;
    responder.setInterval(30);
    std::string kind;
    QObject::connect(&responder, &QTimer::timeout, [&] {
        // The responder stays quiet while an answer file exists. The stale one must therefore be
        // removed by the request itself before this branch can run and fill in kind.
        if (fs::exists(out / "s1-answered.req") && !fs::exists(out / "s1-answered.done")) {
            std::ifstream in(out / "s1-answered.req");
            kind.assign(std::istreambuf_iterator<char>(in), {});
            writeText(out / "s1-answered.done", "");
        }
    });
    responder.start();
    auto answered = test->requestShot("s1-answered", false, std::string("small"));
    ASSERT_TRUE(runToEnd(answered));
    EXPECT_TRUE(answered.await_resume());
    EXPECT_EQ(kind, "small");
    // With the responder stopped, nobody answers the second request.
    responder.stop();

    auto unanswered = test->requestShot("s2-unanswered");
    ASSERT_TRUE(runToEnd(unanswered));
    EXPECT_FALSE(unanswered.await_resume());
    std::ifstream req(out / "s2-unanswered.req");
    // The request file carries the kind of shot, and "main" is what a request without one writes.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(req), {}), "main");
    const std::string log = selfTestLog();
    EXPECT_NE(log.find("] 截图 s1-answered\n"), std::string::npos);
    EXPECT_NE(log.find("✗ 截图 s2-unanswered（等了 30 秒，截图程序没有回应）"), std::string::npos);
    EXPECT_EQ(log.find("] 截图 s2-unanswered\n"), std::string::npos) << "a timed-out shot never reads as taken";
}

TEST_F(SelfTestShots, FinishWritesTheMarkerOrSaysItCouldNot) {
    const fs::path marker = SelfTest::outDir() / "selftest.done";
    fs::remove_all(marker);
    // A folder with something in it takes the marker's name, so the marker file cannot be written.
    fs::create_directories(marker / "blocked");
    test->finish();
    EXPECT_NE(selfTestLog().find("✗ 写入失败：selftest.done（"), std::string::npos);
    // Clearing the folder frees the name for a later marker.
    fs::remove_all(marker);
}

TEST(SelfTestPrefs, RealPrefReadsTheStoredValueNeverTheSandbox) {
    // This process runs in the sandbox, so the value lands in the sandbox store. realPref must
    // answer "（没有）", not the value just set.
    Prefs::store().set(PrefValue(true), "lyricsAutoSearch");
    EXPECT_EQ(SelfTest::realPref("lyricsAutoSearch"), "（没有）");
}

} // namespace
} // namespace quarl
