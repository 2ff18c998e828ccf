// The whole update cycle against a loopback feed, with packages signed here: the gates, the
// offline and signature sentences, the refusals that leave the installed folder byte-identical,
// cancelling, and a good package switched in whose relaunched copy writes its start marker.
#include "UpdateFixtures.h"

#include "Update/InstallFolder.h"

#include "App/Update/UpdateRelaunch.h"
#include "Online/Net/Net.h"
#include "Support/TempFolder.h"
#include "Update/UpdatePresentation.h"

#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::updatetest;

namespace {

// Shared by the host and the packages built here. A package whose information file names another
// identifier is refused.
const QString testIdentifier = QStringLiteral("com.kelmo.quarlplayer.updatetest");
const QString offlineSentence = QStringLiteral("连不上更新服务器（可能没有联网）。联网后再点「检查更新」就行，听歌不受影响。");
const QString signatureSentence = QStringLiteral("更新包签名校验没有通过，已经丢弃，没有安装。");
// A validly signed package refused for what it holds: this, then the reason.
const QString contentSentence = QStringLiteral("更新包的签名没问题，但内容没有通过检查，已经丢弃，没有安装：");

// Each test runs the real updater against a small installed folder and a local server. A test
// adjusts `host`, calls offer to publish a package, then check to configure and start, and waits
// for phases. `installedBefore` is the checksum that a refused update must leave unchanged, and
// `relaunched` stays empty until a new version has been switched in.
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist first, since QFile does not create missing parent folders.
        QDir().mkpath(appFolder);
        writeFile(appFolder + QStringLiteral("/Info.json"), infoJson(testIdentifier, QStringLiteral("0.1.0")));
        writeFile(appFolder + QStringLiteral("/quarlplayer"), "old program");
        // A file created through QFile is not executable, so the owner's right to run it is added
        // to the rights it has.
        QFile::setPermissions(appFolder + QStringLiteral("/quarlplayer"),
                              QFile::permissions(appFolder + QStringLiteral("/quarlplayer")) | QFile::ExeOwner);
        host.currentVersion = QStringLiteral("0.1.0");
        host.currentBuild = QStringLiteral("7");
        host.identifier = testIdentifier;
        host.publicKey = keys.publicBase64();
        host.appFolder = appFolder;
        host.executableName = QStringLiteral("quarlplayer");
        host.allowLoopbackHttp = true;
        // The address is read from the fixture at each call, so a test can move the feed after the
        // model was configured.
        host.userDefaultFeed = [this]() -> std::optional<QString> { return userFeed; };
        // Only records the path, so no process is started; the last test replaces this with a real
        // start.
        host.relaunch = [this](const QString& program) { relaunched = program; };
        // Taken after both files are written. Any earlier, and the later comparisons would fail
        // without an update having touched the folder.
        installedBefore = folderChecksum(appFolder);
        connect();
    }
    // Keeps the text of each phase passed through. Short phases such as a finished download are
    // over before a test could look for them, but they remain in this list.
    void connect() {
        QObject::connect(&model, &UpdateModel::phaseChanged, [this] { phases << model.phase().toText(); });
    }

    // Returns void because ASSERT_TRUE needs it. A failure leaves only this function; the caller
    // carries on.
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The feed offers `version` as the signed package `bytes` (signed over `signed_` when given).
    void offer(const QString& version, const QByteArray& bytes, std::optional<QByteArray> signedBytes = std::nullopt) {
        // The feed names the package by a relative address, which resolves to this one beside it.
        server.serve("/pkg.tar.gz", bytes);
        // The announced length is that of the bytes really served, while the signature may cover
        // other bytes. That difference makes a package that downloads completely and then fails
        // its signature check.
        server.serve("/appcast.xml", appcast(version, QStringLiteral("pkg.tar.gz"), bytes.size(),
                                             keys.sign(signedBytes.value_or(bytes))));
        userFeed = server.url(QStringLiteral("/appcast.xml"));
    }
    // The smallest package that passes the checks: the expected identifier and version, an
    // executable program under the host's name, and a file in a subfolder.
    QByteArray goodPackage(const QString& version, const QByteArray& program = "new program") {
        return package({file(QStringLiteral("Info.json"), infoJson(testIdentifier, version)),
                        file(QStringLiteral("quarlplayer"), program, 0755),
                        file(QStringLiteral("lib/readme.txt"), "ok")});
    }

    // Points the feed at a loopback port that refuses connections (one just freed).
    bool feedOnAClosedPort() {
        // Listening on port 0 lets the system choose a free port. Once closed, nothing listens
        // there, so a connection is refused at once instead of waiting for a timeout.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        const quint16 port = probe.serverPort();
        probe.close();
        userFeed = QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(port);
        return true;
    }

    // The host is handed over on each check, so changes to `host` must be made before this call.
    void check() {
        model.configure(host);
        model.checkNow();
    }
    // The result is false when the phase did not come in time; callers then print the phase the
    // model is stuck in.
    bool waitForPhase(UpdatePhase::Kind kind) {
        return waitFor([&] { return model.phase().kind == kind; });
    }
    // Nothing is left beside the installed folder but the folder itself (and what a test put there).
    QStringList besideInstalled() const {
        // Hidden entries are listed too, because the unpacking folders begin with a dot and would
        // otherwise be missed.
        return QDir(root.path().string().c_str()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Members are built in this order and destroyed in reverse. The folder must come before the
    // path derived from it, and the model goes away before the server and the folder it works
    // with.
    test::TempFolder root{"quarl-update"};
    QString appFolder = QString::fromStdString((root / "QuarlPlayer").string());
    KeyPair keys;
    FeedServer server;
    UpdateModel model;
    UpdateHost host;
    std::optional<QString> userFeed;
    QString relaunched;
    QStringList phases;
    QByteArray installedBefore;
};

TEST_F(UpdaterTest, WithoutAFeedNothingGoesOnline) {
    check();
    EXPECT_EQ(model.phase().kind, UpdatePhase::Kind::notConfigured);
    EXPECT_EQ(model.title(), "还没有设置更新源");
    // The missing feed is noticed before an updater is created, which is why the phase can be read
    // right after check without waiting.
    EXPECT_EQ(model.updater(), nullptr);
    EXPECT_EQ(Net::attempts(), 0);
}

TEST_F(UpdaterTest, AClosedPortGivesTheOfflineSentence) {
    ASSERT_TRUE(feedOnAClosedPort());
    check();
    // The phase changes within the call itself; the refused connection is reported only later,
    // through the event loop.
    EXPECT_EQ(model.phase().kind, UpdatePhase::Kind::checking);
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().failureText, offlineSentence);
    EXPECT_EQ(model.title(), "这次没能检查更新");
    // The failed session must have ended, or the next press would be taken as coming during a
    // running check.
    EXPECT_FALSE(model.updater()->sessionInProgress());
}

// The offline sentence asks the user to check again once connected: that check really tries,
// although the failure a moment ago opened the network gate's offline window.
TEST_F(UpdaterTest, ACheckRightAfterAnOfflineFailureTriesTheFeedAgain) {
    ASSERT_TRUE(feedOnAClosedPort());
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    ASSERT_EQ(model.phase().failureText, offlineSentence);
    // The precondition of this test: unless the gate is offline at this point, the check below
    // would prove nothing.
    ASSERT_TRUE(Net::gate().isOffline());

    const QByteArray bytes = goodPackage(QStringLiteral("0.2.0"));
    // This also moves the feed from the closed port to the server. No new configure is needed,
    // because the address is asked for afresh.
    offer(QStringLiteral("0.2.0"), bytes);
    model.checkNow();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found)) << model.phaseText().toStdString();
    model.install();
    // The relaunch comes after the switch, so once its path is recorded the new program can be
    // read from the installed folder.
    ASSERT_TRUE(waitFor([&] { return !relaunched.isEmpty(); })) << model.phaseText().toStdString();
    QFile program(appFolder + "/quarlplayer");
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "new program");
}

TEST_F(UpdaterTest, AFeedMustBeHttpsUnlessATestCopyFetchesFromThisMachine) {
    host.allowLoopbackHttp = false;
    offer(QStringLiteral("0.2.0"), goodPackage(QStringLiteral("0.2.0")));
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed));
    EXPECT_TRUE(model.phase().failureText.contains("https")) << model.phaseText().toStdString();
    // The address is refused before a request is made, so even the feed itself is not fetched.
    EXPECT_EQ(server.requests(), 0);
    // The permission for plain http covers only this machine: another host is refused even with
    // it, and so is a file address. https needs no permission, as the last line shows.
    EXPECT_FALSE(Updater::addressAllowed(QUrl("http://example.org/a.xml"), true));
    EXPECT_FALSE(Updater::addressAllowed(QUrl("file:///etc/passwd"), true));
    EXPECT_TRUE(Updater::addressAllowed(QUrl("http://[::1]:80/a.xml"), true));
    EXPECT_TRUE(Updater::addressAllowed(QUrl("https://example.org/a.xml"), false));
}

TEST_F(UpdaterTest, WithoutAPublicKeyNothingIsCheckedOrInstalled) {
    // A feed and a good package are still offered, so the missing key is the only possible reason
    // for the failure.
    host.publicKey.clear();
    offer(QStringLiteral("0.2.0"), goodPackage(QStringLiteral("0.2.0")));
    check();
    // Read without waiting: the updater fails to start within the call, before the server is asked
    // for anything.
    EXPECT_EQ(model.phase().kind, UpdatePhase::Kind::failed);
    EXPECT_TRUE(model.phase().failureText.startsWith("更新组件没能启动：")) << model.phaseText().toStdString();
    EXPECT_TRUE(model.phase().failureText.contains("公钥"));
    EXPECT_EQ(model.updater(), nullptr);
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(UpdaterTest, OlderAndEqualVersionsAreNeverOffered) {
    // The installed version is 0.1.0. The list holds an equal one, a lower one, and a beta that
    // sorts before the release of the same number.
    for (const QString& version : {QStringLiteral("0.1.0"), QStringLiteral("0.0.9"), QStringLiteral("0.1.0b1")}) {
        offer(version, goodPackage(version));
        // Clears the result of the round before, so that the wait below is for this round's
        // answer.
        model.dismiss();
        check();
        ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::upToDate)) << version.toStdString() << model.phaseText().toStdString();
    }
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
}

TEST_F(UpdaterTest, AGoodPackageIsFoundDownloadedSwitchedInAndRelaunched) {
    const QByteArray bytes = goodPackage(QStringLiteral("0.2.0"));
    offer(QStringLiteral("0.2.0"), bytes);
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found)) << model.phaseText().toStdString();
    // The size shown comes from the length in the feed, which offer sets to the real package
    // length.
    EXPECT_EQ(model.phase(), UpdatePhase::found(QStringLiteral("0.2.0"), static_cast<quint64>(bytes.size())));
    EXPECT_EQ(model.notes(), "新功能\n· 更快\n· 更稳");
    model.install();
    ASSERT_TRUE(waitFor([&] { return !relaunched.isEmpty(); })) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().kind, UpdatePhase::Kind::installing);
    // The path is canonical, so the comparison also holds where the temporary folder is reached
    // through a link.
    EXPECT_EQ(relaunched, QFileInfo(appFolder).canonicalFilePath() + "/quarlplayer");
    QFile program(appFolder + "/quarlplayer");
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "new program");
    // Shows that entries in subfolders are unpacked too, not just the two files at the top.
    EXPECT_TRUE(QFile::exists(appFolder + "/lib/readme.txt"));
    // The old version and the unpacking folder are gone.
    EXPECT_EQ(besideInstalled(), QStringList{"QuarlPlayer"});
    // Both phases are over by now, so they are looked up in the recorded list rather than in the
    // model.
    EXPECT_TRUE(phases.contains("downloading(fraction: 1.000)")) << phases.join(" ").toStdString();
    EXPECT_TRUE(phases.contains("extracting(1.000)")) << phases.join(" ").toStdString();
}

TEST_F(UpdaterTest, ATamperedPackageIsRefusedAndTheInstalledFolderStaysAsItWas) {
    const QByteArray bytes = goodPackage(QStringLiteral("0.2.0"));
    QByteArray tampered = goodPackage(QStringLiteral("0.2.0"), "evil program");
    // Both packages carry the same information file and version, and the announced length fits the
    // served bytes. Only the signature, made over the other package, gives the difference away.
    offer(QStringLiteral("0.2.0"), tampered, bytes);
    check();
    // The update is still offered: the package's signature can be checked only once its bytes have
    // been downloaded.
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found));
    model.install();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().failureText, signatureSentence);
    EXPECT_EQ(model.title(), "更新包没通过校验");
    EXPECT_TRUE(relaunched.isEmpty());
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
    EXPECT_EQ(besideInstalled(), QStringList{"QuarlPlayer"});
}

TEST_F(UpdaterTest, AnEntryClimbingOutIsRefusedAndNothingIsWrittenOutside) {
    // The signature covers this package as it is, so it passes that check and the refusal comes
    // from looking at the entries.
    const QByteArray bytes = package({file(QStringLiteral("Info.json"), infoJson(testIdentifier, "0.2.0")),
                                      file(QStringLiteral("quarlplayer"), "new", 0755),
                                      file(QStringLiteral("../x"), "outside")});
    offer(QStringLiteral("0.2.0"), bytes);
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found));
    model.install();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().failureText, contentSentence + "更新包里有不安全的内容：路径「../x」不在新版本的文件夹里。");
    EXPECT_EQ(model.phase().failureKind, UpdateFailureKind::rejectedPackage);
    // Unpacking happens in a folder beside the installed one, so "../x" would have landed directly
    // in the root folder.
    EXPECT_FALSE(QFile::exists(QString::fromStdString((root / "x").string())));
    EXPECT_EQ(besideInstalled(), QStringList{"QuarlPlayer"});
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
}

// Signed packages refused for their contents, each with its own reason; nothing is installed and
// nothing is left beside the installed folder.
TEST_F(UpdaterTest, SignedPackagesRefusedForTheirContentsSayWhy) {
    const auto info = file(QStringLiteral("Info.json"), infoJson(testIdentifier, "0.2.0"));
    const auto program = file(QStringLiteral("quarlplayer"), "new", 0755);
    // A link entry has no bytes of its own; what matters is its type and its target.
    auto link = [](QString name, QString target) { return Entry{name, {}, AE_IFLNK, 0777, target, false}; };
    struct Case {
        const char* what;
        QString label;
        QByteArray bytes;
        QString reason;
    };
    // Each row departs from a good package in one respect, so the reason can be tied to it. In the
    // first, the feed says 0.3.0 while the information file inside says 0.1.0; in the others,
    // label and contents agree where there is an identifier of ours.
    const std::vector<Case> cases = {
        {"an older version", "0.3.0", goodPackage(QStringLiteral("0.1.0")), "更新包里是 0.1.0 版，不是更新源说的 0.3.0 版。"},
        {"another application", "0.2.0",
         package({file(QStringLiteral("Info.json"), infoJson("org.example.other", "0.2.0")), program}),
         "更新包是别的程序（org.example.other）的。"},
        {"the program as a link", "0.2.0",
         package({info, file(QStringLiteral("bin/real"), "new", 0755), link("quarlplayer", "bin/real")}),
         "更新包里的程序「quarlplayer」是个链接，不是程序本身。"},
        {"no program", "0.2.0", package({info}), "更新包里没有可以运行的程序。"},
        {"a FIFO", "0.2.0", package({info, program, Entry{"pipe", {}, AE_IFIFO, 0644, {}, false}}),
         "更新包里有不安全的内容：「pipe」是设备、管道或套接字。"},
        {"an absolute name", "0.2.0", package({info, program, file(QStringLiteral("/tmp/quarl-absolute"), "x")}),
         "更新包里有不安全的内容：路径「/tmp/quarl-absolute」不在新版本的文件夹里。"},
        {"an escaping link", "0.2.0", package({info, program, link("lib", "../..")}),
         "更新包里有不安全的内容：链接「lib」指向新版本的文件夹外面。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the package and the feed at the same addresses, so one server does for all
        // rounds.
        offer(c.label, c.bytes);
        check();
        ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found)) << model.phaseText().toStdString();
        model.install();
        ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
        EXPECT_EQ(model.phase().failureText, contentSentence + c.reason);
        EXPECT_EQ(model.phase().failureKind, UpdateFailureKind::rejectedPackage);
        EXPECT_TRUE(relaunched.isEmpty());
        EXPECT_EQ(folderChecksum(appFolder), installedBefore);
        // Waited for rather than read once, so that the removal of the unpacking folder may finish
        // shortly after the failure is shown.
        EXPECT_TRUE(waitFor([&] { return besideInstalled() == QStringList{"QuarlPlayer"}; }))
            << besideInstalled().join(" ").toStdString();
        // Returns the model to idle, so that the next round does not start from this failure.
        model.dismiss();
    }
}

// A package announced larger than the cap is not fetched, and a connection that breaks off inside
// the package is said as such: neither is the offline sentence or "try later".
TEST_F(UpdaterTest, DownloadFailuresSayWhatHappened) {
    const QByteArray bytes = goodPackage(QStringLiteral("0.2.0"));
    server.serve("/pkg.tar.gz", bytes);
    // The feed announces 5 × 1024³ bytes, shown as 5.0 GB, while the package served is small. The
    // refusal therefore rests on the announced length alone.
    server.serve("/appcast.xml", appcast(QStringLiteral("0.2.0"), QStringLiteral("pkg.tar.gz"), 5LL * 1024 * 1024 * 1024,
                                         keys.sign(bytes)));
    userFeed = server.url(QStringLiteral("/appcast.xml"));
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found)) << model.phaseText().toStdString();
    // Counted once the feed has been read, so an unchanged number means that the package was not
    // requested.
    const int before = server.requests();
    model.install();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().failureText, "更新源说更新包有 5.0 GB，超过了能下载的 1.0 GB，没有下载。");
    EXPECT_EQ(server.requests(), before);
    model.dismiss();

    const QByteArray big(3'000'000, 'x');
    server.serve("/big.tar.gz", big);
    server.dropMidBody("/big.tar.gz");
    // Length and signature are both right for the full package, which leaves the broken connection
    // as the only cause of failure.
    server.serve("/appcast.xml", appcast(QStringLiteral("0.2.0"), QStringLiteral("big.tar.gz"), big.size(), keys.sign(big)));
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found)) << model.phaseText().toStdString();
    model.install();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().failureText,
              "更新包下载到一半连接断开了，没有下完，已经丢弃。再点「检查更新」重试就行，听歌不受影响。");
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
    EXPECT_EQ(besideInstalled(), QStringList{"QuarlPlayer"});
}

// Unpacking folders that killed updates left beside the installed copy go at start and at the
// next check; one a running update holds, and anything not named as ours, stays.
TEST_F(UpdaterTest, StaleUnpackingFoldersGoAtStartAndAtTheNextCheck) {
    const QString beside = QString::fromStdString(root.path().string());
    // The file sits in a subfolder, so the clean-up has to remove whole trees and not just empty
    // folders.
    auto makeFolder = [&](const QString& name) {
        QDir().mkpath(beside + "/" + name + "/lib");
        writeFile(beside + "/" + name + "/lib/unpacked.bin", QByteArray(100'000, 'x'));
    };
    // This name has the form that is cleaned up: a leading dot, the installed folder's name,
    // ".incoming-" and six characters. The entries below each miss one condition or are in use.
    makeFolder(".QuarlPlayer.incoming-a1B2c3");
    makeFolder(".QuarlPlayer.incoming-Held42");
    makeFolder(".QuarlPlayer.incoming-toolong1"); // not a name of ours
    makeFolder("QuarlPlayer.incoming-x1y2z3");    // not hidden: not ours
    // The name fits, but this is a file, so it has to stay.
    writeFile(beside + "/.QuarlPlayer.incoming-File01", "a file, not a folder");
    // Sorted because the lists are compared entry by entry; `kept` below is written in that same
    // order.
    auto sortedBeside = [&] {
        QStringList names = besideInstalled();
        names.sort();
        return names;
    };
    // Kept in a local until the end of the test, so that the hold covers both clean-ups.
    const auto held = InstallFolder::holdIncoming(beside + "/.QuarlPlayer.incoming-Held42");
    ASSERT_TRUE(held);
    const QStringList kept{".QuarlPlayer.incoming-File01", ".QuarlPlayer.incoming-Held42",
                           ".QuarlPlayer.incoming-toolong1", "QuarlPlayer", "QuarlPlayer.incoming-x1y2z3"};
    // At start: the model is configured.
    model.configure(host);
    ASSERT_TRUE(waitFor([&] { return sortedBeside() == kept; })) << sortedBeside().join(" ").toStdString();
    // At the next check.
    makeFolder(".QuarlPlayer.incoming-Zz9Yy8");
    // Offering the installed version ends the check with "up to date". No package is installed, so
    // the folder made just above can only have gone through the check itself.
    offer(QStringLiteral("0.1.0"), goodPackage(QStringLiteral("0.1.0")));
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::upToDate)) << model.phaseText().toStdString();
    ASSERT_TRUE(waitFor([&] { return sortedBeside() == kept; })) << sortedBeside().join(" ").toStdString();
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
}

TEST_F(UpdaterTest, APackageOfAnOlderVersionUnderANewerLabelIsRefused) {
    // Signed, but its contents are the old version: a replayed package never downgrades.
    offer(QStringLiteral("0.3.0"), goodPackage(QStringLiteral("0.1.0")));
    check();
    // The label 0.3.0 is above the installed 0.1.0, so the feed alone gives no ground for refusal;
    // the version inside the package is read only after unpacking.
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found));
    model.install();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::failed)) << model.phaseText().toStdString();
    EXPECT_EQ(model.phase().failureKind, UpdateFailureKind::rejectedPackage);
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
}

TEST_F(UpdaterTest, CancellingADownloadReturnsToIdleAndLeavesNothingBehind) {
    const QByteArray big(4'000'000, 'x');
    server.serve("/big.tar.gz", big);
    // The server stops sending partway, so the download is certain to be unfinished when it is
    // cancelled.
    server.stallAfter("/big.tar.gz", 2);
    server.serve("/appcast.xml", appcast(QStringLiteral("0.2.0"), QStringLiteral("big.tar.gz"), big.size(), keys.sign(big)));
    userFeed = server.url(QStringLiteral("/appcast.xml"));
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found));
    model.install();
    // A fraction above 0 shows that bytes have arrived, so the cancel hits a transfer under way.
    // While the length is unknown there is no fraction, and it counts as 0.
    ASSERT_TRUE(waitFor([&] {
        return model.phase().kind == UpdatePhase::Kind::downloading && model.phase().fraction.value_or(0) > 0;
    })) << model.phaseText().toStdString();
    model.dismiss();
    // Read without waiting: dismiss ends the session within the call.
    EXPECT_EQ(model.phase().kind, UpdatePhase::Kind::idle);
    EXPECT_FALSE(model.updater()->sessionInProgress());
    // Gives late answers from the cancelled download time to arrive; they must not move the model
    // out of idle again.
    QTest::qWait(50);
    EXPECT_EQ(model.phase().kind, UpdatePhase::Kind::idle);
    EXPECT_EQ(folderChecksum(appFolder), installedBefore);
    EXPECT_EQ(besideInstalled(), QStringList{"QuarlPlayer"});
}

// The product's relaunch: the switched-in player, a copy named as the update test's, starts,
// writes its "relaunched" line and exits before any window opens.
TEST_F(UpdaterTest, TheRelaunchedTestCopyWritesItsMarker) {
    // The marker lies outside the installed folder, so switching that folder does not touch it.
    const QString marker = QString::fromStdString((root / "marker.txt").string());
    // The real player, without its debug sections to keep the package small.
    const QString stripped = QString::fromStdString((root / "quarlplayer.stripped").string());
    // Writes a separate stripped file and leaves the built player alone. Any result other than 0,
    // including objcopy not being found, ends the test here.
    ASSERT_EQ(QProcess::execute("objcopy", {"--strip-debug", QStringLiteral(QUARL_PLAYER_EXE), stripped}), 0);
    QFile strippedFile(stripped);
    ASSERT_TRUE(strippedFile.open(QIODevice::ReadOnly));
    const QByteArray player = strippedFile.readAll();
    strippedFile.close();
    QFile::remove(stripped);
    QJsonObject keysOfCopy;
    // The marker's path travels in the package's own information file, so only the copy that was
    // switched in is told where to write.
    keysOfCopy.insert("VarelUpdateTestMarker", marker);
    keysOfCopy.insert("CFBundleVersion", "8");
    const QByteArray bytes = package({file("Info.json", infoJson(testIdentifier, "0.2.0", keysOfCopy)),
                                      file("quarlplayer", player, 0755)});
    offer(QStringLiteral("0.2.0"), bytes);
    // Must be set before check hands the host over. This one records the path as usual and then
    // really starts the program.
    host.relaunch = [this](const QString& program) {
        relaunched = program;
        UpdateRelaunch::start(program);
    };
    check();
    ASSERT_TRUE(waitForPhase(UpdatePhase::Kind::found));
    model.install();
    ASSERT_TRUE(waitFor([&] { return QFile::exists(marker); })) << model.phaseText().toStdString();
    QFile line(marker);
    ASSERT_TRUE(line.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(line.readAll());
    // Version 0.2.0 and build 8 come from the package; the installed copy was 0.1.0, build 7. The
    // line can therefore only be from the new one.
    EXPECT_TRUE(text.startsWith("relaunched version=0.2.0 build=8 pid=")) << text.toStdString();
    EXPECT_TRUE(text.contains(" path=" + QFileInfo(appFolder).canonicalFilePath() + " at=")) << text.toStdString();
}

} // namespace
