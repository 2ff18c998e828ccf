// The single-instance channel: messages, per-sandbox sockets, hand-over and stale sockets.
#include "App/InstanceChannel.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace quarl;

TEST(InstanceChannel, MessagesCarryAbsolutePathsOnly) {
    std::vector<Url> files{Url::fromFilePath("/m/a b.flac"), Url::fromFilePath("/音乐/歌.mp3")};
    auto decoded = InstanceChannel::decode(InstanceChannel::encode(files));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, files);
    EXPECT_EQ(InstanceChannel::decode(InstanceChannel::encode({})), std::vector<Url>{});
    EXPECT_EQ(InstanceChannel::encode(files), QByteArray(R"({"open":["/m/a b.flac","/音乐/歌.mp3"]})" "\n"));
    EXPECT_FALSE(InstanceChannel::decode(R"({"open":["relative.mp3"]})"));
    EXPECT_FALSE(InstanceChannel::decode(R"({"open":["/m/a.flac\u0000.mp3"]})"));
    EXPECT_FALSE(InstanceChannel::decode(R"({"open":[3]})"));
    EXPECT_FALSE(InstanceChannel::decode(R"({"close":[]})"));
    EXPECT_FALSE(InstanceChannel::decode("garbage"));
}

TEST(InstanceChannel, SandboxedRunsGetTheirOwnSocket) {
    InstanceChannel::Scope user;
    InstanceChannel::Scope a{true, QStringLiteral("/t/run1/session.json"), {}};
    InstanceChannel::Scope b{true, QStringLiteral("/t/run2/session.json"), {}};
    InstanceChannel::Scope lone{true, {}, {}};
    auto userPath = InstanceChannel::socketPath(user);
    auto aPath = InstanceChannel::socketPath(a);
    auto bPath = InstanceChannel::socketPath(b);
    ASSERT_TRUE(userPath && aPath && bPath);
    EXPECT_NE(*userPath, *aPath);
    EXPECT_NE(*aPath, *bPath);
    EXPECT_EQ(aPath, InstanceChannel::socketPath(a));
    EXPECT_FALSE(InstanceChannel::socketPath(lone));
}

// A later launch hands its files over, also to a running player too busy to answer at once:
// one that took the connection is alive, and giving up on it would start a second player.
TEST(InstanceChannel, ASecondLaunchHandsItsFilesToTheFirst) {
    for (const int busyMs : {0, 3500}) {
        SCOPED_TRACE(busyMs);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QString path = dir.filePath(QStringLiteral("i.sock"));
        InstanceChannel first;
        ASSERT_TRUE(first.listen(path));
        InstanceChannel rival;
        EXPECT_FALSE(rival.listen(path));

        std::vector<Url> got;
        bool received = false;
        QObject::connect(&first, &InstanceChannel::received, [&](const std::vector<Url>& files) {
            got = files;
            received = true;
        });
        // The second launch blocks while it forwards (with the product's waits), so it runs on
        // a thread of its own here.
        std::atomic<bool> forwarded{false};
        QThread* sender =
            QThread::create([&] { forwarded = InstanceChannel::forward(path, {Url::fromFilePath("/m/c.flac")}); });
        sender->start();
        // The first instance's event loop is held up, as by a long open, before it turns.
        QThread::msleep(static_cast<unsigned long>(busyMs));
        // The answer and the signal come from one turn of the loop: once the sender has its
        // answer (or gave up), nothing more is on its way.
        while (!sender->isFinished()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        sender->wait();
        delete sender;
        EXPECT_TRUE(forwarded);
        EXPECT_TRUE(received);
        EXPECT_EQ(got, std::vector<Url>{Url::fromFilePath("/m/c.flac")});
    }
}

TEST(InstanceChannel, StaleSocketIsTakenOverAndNobodyAnswersAnEmptyOne) {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("s.sock"));
    EXPECT_FALSE(InstanceChannel::forward(path, {}, 300));
    {
        InstanceChannel crashed;
        ASSERT_TRUE(crashed.listen(path));
    }
    InstanceChannel next;
    EXPECT_TRUE(next.listen(path));
}
