// The open batcher: bursts, files before launch and the escaped log line.
#include "App/LogText.h"
#include "App/OpenBatcher.h"
#include "Support/ManualClock.h"

#include <QtGlobal>

#include <gtest/gtest.h>

using namespace quarl;

namespace {
// Drives the batcher with a hand-moved clock, so its waiting time is checked without real delays.
// Files go in through receive and come out one of two ways: as the return value of finishLaunching
// if they came before it, or through the callback, after a pause, if they came later. The log
// tests check the text written on receipt and the escaping behind it.
Url file(const char* path) {
    return Url::fromFilePath(path);
}
} // namespace

TEST(OpenBatcher, OneBurstAfterLaunchBecomesOneOpenCall) {
    ManualClock clock(0);
    std::vector<std::vector<Url>> calls;
    OpenBatcher batcher(clock, [&](const std::vector<Url>& files) { calls.push_back(files); });
    // Must come first here: until this call, received files are held back and the callback is not
    // used.
    EXPECT_TRUE(batcher.finishLaunching().empty());

    batcher.receive({file("/m/1.flac"), file("/m/2.flac"), file("/m/3.flac")});
    clock.advance(0.1);
    batcher.receive({file("/m/4.flac")});
    // The clock now stands at 0.249 s, 0.149 s after the second receive, and nothing may have gone
    // out. The next 0.001 s brings the single call, with all four files in order of arrival.
    clock.advance(0.149);
    EXPECT_TRUE(calls.empty());
    clock.advance(0.001);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              (std::vector<Url>{file("/m/1.flac"), file("/m/2.flac"), file("/m/3.flac"), file("/m/4.flac")}));
    EXPECT_TRUE(batcher.pending().empty());
}

TEST(OpenBatcher, FilesBeforeLaunchWaitForTheLaunchSequence) {
    ManualClock clock(0);
    int calls = 0;
    OpenBatcher batcher(clock, [&](const std::vector<Url>&) { ++calls; });
    batcher.receive({file("/m/a.mp3")});
    batcher.receive({file("/m/b.mp3")});
    clock.advance(1);
    EXPECT_EQ(calls, 0);
    // Before launch not even a timer may be waiting, or it could deliver the files a second time
    // after finishLaunching has returned them.
    EXPECT_EQ(clock.scheduledCount(), 0u);
    EXPECT_EQ(batcher.finishLaunching(), (std::vector<Url>{file("/m/a.mp3"), file("/m/b.mp3")}));
    clock.advance(1);
    EXPECT_EQ(calls, 0);
}

namespace {
QStringList logged;
// Qt takes a plain function pointer as message handler, so a capturing lambda will not do and the
// messages go to a list outside the test.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    logged << message;
}
} // namespace

TEST(OpenBatcher, ANewlineInAPathCannotForgeALogLine) {
    ManualClock clock(0);
    OpenBatcher batcher(clock, [](const std::vector<Url>&) {});
    logged.clear();
    QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    batcher.receive({file("/m/a.flac\nQuarlPlayer open: /m/forged.flac"), file("/m/b\tc\x7f.flac")});
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would keep the handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0], QStringLiteral("QuarlPlayer open: /m/a.flac\\nQuarlPlayer open: /m/forged.flac | "
                                        "/m/b\\tc\\x7f.flac"));
}

TEST(OpenBatcher, LogTextEscapesOnlyControlCharacters) {
    EXPECT_EQ(escapedForLog(QStringLiteral("/音乐/Ünïcode — 歌.flac")), QStringLiteral("/音乐/Ünïcode — 歌.flac"));
    // U+0085, U+2028 and U+2029 can also break a line, so they are escaped too. Of the colour
    // sequence only the escape character changes; "[31m" is printable and stays.
    EXPECT_EQ(escapedForLog(QString::fromUtf16(u"a\r\nb\x01\x1b[31m\x85\x2028\x2029")),
              QStringLiteral("a\\r\\nb\\x01\\x1b[31m\\x85\\u2028\\u2029"));
}
