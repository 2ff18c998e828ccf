// The update model's gates and commands, the user driver's reports, the user's sentences for
// typed failures and the window's texts by phase, without any network.
#include "UpdateFixtures.h"

#include "Update/Appcast.h"
#include "Update/UpdatePresentation.h"
#include "Update/VersionOrder.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

using K = UpdatePhase::Kind;

// Builds a chain with the connection failure at the bottom and `depth` updater errors above it.
// offlineUnder(0) is the bare network error; offlineUnder(2) is "layer" over "layer" over
// "refused".
UpdateError offlineUnder(int depth) {
    UpdateError error = UpdateError::network(NetError{NetErrorCode::cannotConnectToHost, "refused"});
    for (int i = 0; i < depth; ++i) {
        // The current error is handed over as the cause of the new one before the assignment
        // replaces it, so the chain grows by one at the top.
        error = UpdateError::updater(UpdaterErrorCode::feedUnreadable, QStringLiteral("layer"), error);
    }
    return error;
}

TEST(UpdateFriendlyTest, SentencesComeFromTheTypesInTheChain) {
    const QString offline = QStringLiteral("连不上更新服务器（可能没有联网）。联网后再点「检查更新」就行，听歌不受影响。");
    const QString signature = QStringLiteral("更新包签名校验没有通过，已经丢弃，没有安装。");
    // Five beneath the error are looked at, a sixth is not.
    EXPECT_EQ(UpdateModel::friendly(offlineUnder(5)).text, offline);
    EXPECT_EQ(UpdateModel::friendly(offlineUnder(5)).kind, UpdateFailureKind::offline);
    // With six layers the network error lies six steps beneath the outermost one, out of reach of
    // the search, so the text falls back to the outermost error's own message.
    EXPECT_EQ(UpdateModel::friendly(offlineUnder(6)).text, "layer");
    // A signature failure over a network failure that is not an offline one.
    const UpdateError overOther = UpdateError::updater(
        UpdaterErrorCode::signatureFailed, "x", UpdateError::network(NetError{NetErrorCode::badServerResponse, "bad"}));
    // badServerResponse means a server did answer, so it does not count as offline and the
    // signature code on top decides both the sentence and the kind.
    EXPECT_EQ(UpdateModel::friendly(overOther).text, signature);
    EXPECT_EQ(UpdateModel::friendly(overOther).kind, UpdateFailureKind::rejectedPackage);
    // The offline sentence wins over a signature failure in the same chain.
    EXPECT_EQ(UpdateModel::friendly(UpdateError::updater(UpdaterErrorCode::signatureFailed, "x", offlineUnder(0))).text,
              offline);
    // A download the network failed may work later; the updater's own reason is said as it is.
    const UpdateError overNetwork = UpdateError::updater(
        UpdaterErrorCode::downloadFailed, "x", UpdateError::network(NetError{NetErrorCode::badServerResponse, "bad"}));
    // The same downloadFailed code gives two results: with a network error beneath it the general
    // "try later" sentence, with no cause its own message "x".
    EXPECT_EQ(UpdateModel::friendly(overNetwork).text, "更新包没有下载下来，稍后再试。");
    EXPECT_EQ(UpdateModel::friendly(UpdateError::updater(UpdaterErrorCode::downloadFailed, "x")).text, "x");
    // A validly signed package refused for its contents says why.
    EXPECT_EQ(UpdateModel::friendly(UpdateError::updater(UpdaterErrorCode::validationFailed, "理由")).text,
              "更新包的签名没问题，但内容没有通过检查，已经丢弃，没有安装：理由");
    // Words in a message choose nothing: a description mentioning signatures stays as it is.
    const UpdateError worded = UpdateError::updater(UpdaterErrorCode::installFailed, "package not signed (签名)");
    // Only the installFailed code counts here. If the wording were searched, this message would
    // wrongly become a rejected package.
    EXPECT_EQ(UpdateModel::friendly(worded).text, "package not signed (签名)");
    EXPECT_EQ(UpdateModel::friendly(worded).kind, UpdateFailureKind::other);
}

TEST(UpdateNotesTest, ReleaseNotesBecomePlainText) {
    // Tags are matched literally. A closing </p> or </li> ends a line, a plain <li> becomes "· ",
    // and the ends are trimmed. An uppercase <BR> or an <li> with attributes is just removed,
    // without a line break or bullet, and entities stay as written. In the last row </p> adds one
    // break to the two already there, which gives three before "x".
    const std::vector<std::pair<QString, QString>> cases = {
        {"<p>新版本</p><ul><li>更快</li><li>更稳</li></ul>", "新版本\n· 更快\n· 更稳"},
        {"a<br>b<br/>c<br />d", "a\nb\nc\nd"},
        {"a<BR>b", "ab"},
        {"<li class=\"x\">item</li>", "item"},
        {"  <p> </p> <div></div>\n", ""},
        {"&amp; stays<p></p>\n\n<p>x</p>", "&amp; stays\n\n\nx"},
    };
    for (const auto& [html, text] : cases) {
        EXPECT_EQ(UpdateUserDriver::plainNotes(html), text) << html.toStdString();
    }
}

// The tests call the driver's methods the way a running update session would and then read the
// model, so no session, server or file is needed. The model has to be declared before the driver,
// because the reference is taken from it.
class UpdateModelTest : public ::testing::Test {
protected:
    UpdateModel model;
    UpdateUserDriver& driver = model.driver();
};

TEST_F(UpdateModelTest, FeedPrecedenceTakesTheFirstNonEmptyAddress) {
    UpdateHost host;
    std::optional<QString> stored;
    // The function captures the variable by reference, so the assignments below take effect
    // without another configure: the address is asked for each time it is needed.
    host.userDefaultFeed = [&] { return stored; };
    host.infoFeedURL = QStringLiteral("https://info/appcast.xml");
    model.configure(host);
    EXPECT_EQ(model.feedURL(), "https://info/appcast.xml");
    // A stored value that is present but empty is passed over like a missing one, so the
    // information file's address still holds.
    stored = QString();
    EXPECT_EQ(model.feedURL(), "https://info/appcast.xml");
    stored = QStringLiteral("https://default/appcast.xml");
    EXPECT_EQ(model.feedURL(), "https://default/appcast.xml");
    // An empty override does not hide the addresses below it either.
    model.setFeedOverride(QString());
    EXPECT_EQ(model.feedURL(), "https://default/appcast.xml");
    model.setFeedOverride(QStringLiteral("https://override/appcast.xml"));
    EXPECT_EQ(model.feedURL(), "https://override/appcast.xml");
}

TEST_F(UpdateModelTest, TheSandboxOfTheProductionCopyNeverChecksButNoFeedWinsFirst) {
    UpdateHost host;
    host.sandbox = true;
    host.identifier = QString::fromLatin1(UpdateModel::productionIdentifier);
    host.publicKey = updatetest::KeyPair().publicBase64();
    model.configure(host);
    int shown = 0;
    QObject::connect(&model, &UpdateModel::windowRequested, [&] { ++shown; });
    model.checkNow();
    // Both reasons for not checking apply here, no feed and the sandbox. The phase shows that the
    // missing feed is looked at first.
    EXPECT_EQ(model.phase().kind, K::notConfigured);
    host.infoFeedURL = QStringLiteral("https://example.org/appcast.xml");
    model.configure(host);
    model.checkNow();
    EXPECT_EQ(model.phase(), UpdatePhase::failed("自测模式下不检查更新（完整流程在单独的测试副本里测）"));
    // The refusal comes before an updater is created, so nothing could have gone online.
    EXPECT_EQ(model.updater(), nullptr);
    // Both calls ask for the window, although neither starts a check; the user gets to see the
    // reason.
    EXPECT_EQ(shown, 2);
}

TEST_F(UpdateModelTest, AFoundUpdateIsAnsweredOnceByInstallOrDismiss) {
    std::vector<UpdateChoice> answers;
    AppcastItem item;
    item.displayVersionString = QStringLiteral("1.2");
    item.itemDescription = QStringLiteral("<p>x</p>");
    driver.showUpdateFound(item, [&](UpdateChoice c) { answers.push_back(c); });
    // The item carries no package length, so the size in the phase is 0.
    EXPECT_EQ(model.phase(), UpdatePhase::found("1.2", 0));
    EXPECT_EQ(model.notes(), "x");
    model.install();
    // The first press used up the reply, so this one finds nothing to answer and the list below
    // still holds a single entry.
    model.install();
    EXPECT_EQ(answers, std::vector<UpdateChoice>{UpdateChoice::install});
    EXPECT_EQ(model.phase(), UpdatePhase::downloading(std::nullopt));

    // A new offer brings a new reply, which can be answered although the earlier one is spent.
    driver.showUpdateFound(item, [&](UpdateChoice c) { answers.push_back(c); });
    model.dismiss();
    EXPECT_EQ(answers.back(), UpdateChoice::dismiss);
    EXPECT_EQ(model.phase().kind, K::idle);
}

TEST_F(UpdateModelTest, DownloadProgressIsCappedAndIndeterminateWithoutALength) {
    driver.showDownloadInitiated([] {});
    // These bytes arrive before the length is known. They are counted all the same: after the next
    // 100 the fraction is 200 / 400 = 0.5.
    driver.showDownloadDidReceiveDataOfLength(100);
    EXPECT_EQ(model.phase(), UpdatePhase::downloading(std::nullopt));
    driver.showDownloadDidReceiveExpectedContentLength(400);
    driver.showDownloadDidReceiveDataOfLength(100);
    EXPECT_EQ(model.phase(), UpdatePhase::downloading(0.5));
    // The total is now 1200 of 400 bytes, which would be 3.0; the fraction stops at 1.0.
    driver.showDownloadDidReceiveDataOfLength(1000);
    EXPECT_EQ(model.phase(), UpdatePhase::downloading(1.0));
}

TEST_F(UpdateModelTest, AReadyReportInstallsAtOnceAfterAnEarlierInstallPress) {
    std::vector<UpdateChoice> answers;
    model.install(); // nothing pending: only the wish is kept
    EXPECT_TRUE(model.wantsInstall());
    EXPECT_EQ(model.phase().kind, K::idle);
    // The wish kept from the earlier press answers this report at once, so the user is not asked a
    // second time.
    driver.showReadyToInstallAndRelaunch([&](UpdateChoice c) { answers.push_back(c); });
    EXPECT_EQ(model.phase().kind, K::installing);
    EXPECT_EQ(answers, std::vector<UpdateChoice>{UpdateChoice::install});
    // Installing is never dismissed.
    model.dismiss();
    driver.dismissUpdateInstallation();
    EXPECT_EQ(model.phase().kind, K::installing);
}

TEST_F(UpdateModelTest, AReadyReportWithoutAPressWaitsAsFoundWithoutAVersion) {
    driver.showReadyToInstallAndRelaunch([](UpdateChoice) {});
    // An empty version tells a package that is ready to install from one that is merely on offer,
    // and the title changes accordingly.
    EXPECT_EQ(model.phase(), UpdatePhase::found(QString(), 0));
    EXPECT_EQ(model.title(), "更新已准备好");
    EXPECT_TRUE(model.hasReadyReply());
    driver.showUpdaterError(UpdateError::updater(UpdaterErrorCode::installFailed, "坏了"), [] {});
    // The error drops the waiting reply, so a later press cannot answer a session that has already
    // failed.
    EXPECT_FALSE(model.hasReadyReply());
    EXPECT_EQ(model.phase(), UpdatePhase::failed("坏了"));
}

TEST_F(UpdateModelTest, DismissCancelsRunningWork) {
    int cancelled = 0;
    // The function passed in is the cancel action. The model holds it while the check runs, and
    // dismiss calls it once and then forgets it.
    driver.showUserInitiatedUpdateCheck([&] { ++cancelled; });
    EXPECT_EQ(model.phase().kind, K::checking);
    model.checkNow(); // busy: nothing more
    EXPECT_EQ(model.phase().kind, K::checking);
    model.dismiss();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(model.phase().kind, K::idle);
    EXPECT_FALSE(model.hasCancelAction());
}

TEST(UpdatePresentationTest, TextsAndButtonsByPhase) {
    auto found = UpdatePresentation::of(UpdatePhase::found("1.2", 0));
    EXPECT_EQ(found.title, "有新版本 1.2");
    EXPECT_EQ(found.detail, "签名校验通过后才会安装。");
    EXPECT_TRUE(found.later && found.install && !found.check && !found.cancel);
    // 5242880 is 5 × 1024 × 1024 and reads as 5.0 MB. With a size of 0, as above, the part about
    // the size is left out.
    EXPECT_EQ(UpdatePresentation::of(UpdatePhase::found("1.2", 5242880)).detail, "更新包 5.0 MB，签名校验通过后才会安装。");
    auto downloading = UpdatePresentation::of(UpdatePhase::downloading(0.25));
    EXPECT_TRUE(downloading.progress && downloading.cancel);
    EXPECT_EQ(downloading.fraction, 0.25);
    EXPECT_FALSE(UpdatePresentation::of(UpdatePhase::downloading(std::nullopt)).fraction.has_value());
    auto installing = UpdatePresentation::of(UpdatePhase::of(K::installing));
    // Installing offers no button at all, in line with dismiss being ignored in that phase.
    EXPECT_FALSE(installing.check || installing.later || installing.install || installing.cancel);
    EXPECT_EQ(UpdatePresentation::of(UpdatePhase::failed("x", UpdateFailureKind::rejectedPackage)).title, "更新包没通过校验");
    EXPECT_EQ(UpdatePresentation::of(UpdatePhase::failed("x", UpdateFailureKind::offline)).title, "这次没能检查更新");
}

TEST(VersionOrderTest, ComparesPartByPart) {
    // Number parts compare as numbers: 10 is above 9, and "01" equals "1". A further number raises
    // a version, while a letter suffix puts it before the plain one, so 1.0b1 < 1.0b2 < 1.0 <
    // 1.0.1.
    const std::vector<std::tuple<QString, QString, int>> cases = {
        {"1.10", "1.9", 1},  {"1.0", "1.0", 0},    {"1.0.1", "1.0", 1}, {"1.0b1", "1.0", -1},
        {"1.0b2", "1.0b1", 1}, {"2", "10", -1},     {"0.1.0", "0.01.0", 0}, {"1.0-rc1", "1.0", -1},
    };
    for (const auto& [a, b, order] : cases) {
        EXPECT_EQ(compareVersions(a, b), order) << a.toStdString() << " vs " << b.toStdString();
        // Swapping the two sides must flip the sign, or the answer would depend on which version
        // is passed first.
        EXPECT_EQ(compareVersions(b, a), -order) << b.toStdString() << " vs " << a.toStdString();
    }
}

TEST(AppcastTest, ReadsEnclosuresAndRefusesDocumentTypes) {
    updatetest::KeyPair keys;
    // The signature is over "x", not over a package. Parsing only reads it; whether it matches the
    // download is checked later.
    const QByteArray xml = updatetest::appcast("0.3.0", "pkg/new.tar.gz", 1234, keys.sign("x"));
    auto items = Appcast::parse(xml, QUrl("https://example.org/feed/appcast.xml"));
    ASSERT_TRUE(items && items->size() == 1);
    // The relative address is resolved against the feed's own, so "pkg/new.tar.gz" ends up under
    // /feed/.
    EXPECT_EQ(items->front().url, QUrl("https://example.org/feed/pkg/new.tar.gz"));
    EXPECT_EQ(items->front().contentLength, 1234u);
    EXPECT_EQ(items->front().edSignature.size(), 64);
    EXPECT_EQ(items->front().version, "0.3.0");
    QByteArray withDtd = xml;
    // The entity is declared but not used in the document; the document type alone is enough for
    // refusal.
    withDtd.replace("<rss", "<!DOCTYPE rss [<!ENTITY e \"boom\">]><rss");
    EXPECT_FALSE(Appcast::parse(withDtd, QUrl("https://example.org/a.xml")).has_value());
    EXPECT_FALSE(Appcast::parse("not xml", QUrl("https://example.org/a.xml")).has_value());
    const QByteArray badSignature = updatetest::appcast("0.3.0", "a", 1, "short");
    // A signature of the wrong form does not drop the item. The item stays, with an empty
    // signature.
    EXPECT_TRUE(Appcast::parse(badSignature, QUrl("https://e.org/a.xml"))->front().edSignature.isEmpty());
}

} // namespace
