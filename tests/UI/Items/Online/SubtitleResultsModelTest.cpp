// The subtitle card's rows model over the controller harness and a loopback subtitle service: a
// row per record in the concern's order with the fields the card shows, replaced by each new answer
// and kept as they are when an answer brings the same records again.
#include "Online/SubtitleSettings.h"

#include "Player/Online/SubtitleControl.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "UI/Items/Online/SubtitleResultsModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>

#include <gtest/gtest.h>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;

namespace {

// `count` records of the service; the first one found by the file's fingerprint.
QByteArray records(int count) {
    QByteArray list = "[";
    for (int i = 0; i < count; ++i) {
        list +=
            QByteArray(i > 0 ? "," : "") + R"({"SubFileName":"Film.)" + QByteArray::number(i) +
            R"(.ass","SubLanguageID":"chi","LanguageName":"Chinese","SubFormat":"ass","SubDownloadsCnt":")" +
            QByteArray::number(900 - i) + R"(","MatchedBy":")" + (i == 0 ? "moviehash" : "fulltext") +
            R"(","SubDownloadLink":"https://dl.example/)" + QByteArray::number(i) + R"(.gz"})";
    }
    return list + "]";
}

} // namespace

TEST(SubtitleResultsModel, RowsAreTheRecordsAndFollowEachNewAnswer) {
    Harness h;
    LoopbackHttp server;
    h.makeSubtitleService = [&](QObject* parent) {
        return std::make_unique<SubtitleService>(subtitleSettings(server, h.path("runtime/subtitles")),
                                                 h.onlineGate, parent);
    };
    // The words pick the answer: "three" finds 3 records, "two" 2, other words none.
    server.answer = [](const Request& r) {
        if (!r.target.endsWith("-chi")) {
            return Reply{200, "[]"};
        }
        return Reply{200, r.target.contains("/query-three/") ? records(3)
                          : r.target.contains("/query-two/") ? records(2)
                                                             : QByteArray("[]")};
    };
    PlayerController& c = h.make();
    SubtitleControl& subtitles = *c.subtitleControl();
    subtitles.setLog([](const std::string&) {});
    const Url film = h.file("movies/Film.mkv", std::string(100, 'v'));
    openAndWait(c, {film}, true);
    h.send(fileLoaded(film.path()));

    SubtitleResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.count(), 0) << "no concern, no rows";
    model.setSubtitles(&subtitles);
    EXPECT_EQ(model.count(), 0);
    const QHash<int, QByteArray> names = model.roleNames();
    const auto role = [&](const QByteArray& name) { return names.key(name, -1); };
    for (const char* name : {"fileName", "language", "format", "downloads", "matchedByHash"}) {
        EXPECT_NE(role(name), -1) << name;
    }
    const auto waitAnswered = [&](const std::string& query) {
        subtitles.setQuery(query);
        subtitles.search();
        while (subtitles.searching()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };

    QSignalSpy counted(&model, &RowsModel::countChanged);
    waitAnswered("three");
    ASSERT_EQ(model.count(), 3);
    EXPECT_EQ(counted.size(), 1);
    for (int row = 0; row < 3; ++row) {
        const SubtitleResult& record = subtitles.results()[static_cast<size_t>(row)];
        const auto at = [&](const char* name) { return model.data(model.index(row), role(name)); };
        EXPECT_EQ(at("fileName").toString().toStdString(), record.fileName);
        EXPECT_EQ(at("language").toString(), QStringLiteral("Chinese"));
        EXPECT_EQ(at("format").toString(), QStringLiteral("ass"));
        EXPECT_EQ(at("downloads").toLongLong(), record.downloads);
        EXPECT_EQ(at("matchedByHash").toBool(), record.matchedByHash);
    }
    EXPECT_TRUE(model.data(model.index(0), role("matchedByHash")).toBool()) << "the fingerprint match leads";
    EXPECT_EQ(model.data(model.index(0), role("downloads")).toInt(), 900);

    // The same records again: the rows stay, so the list keeps its delegates.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    waitAnswered("three");
    EXPECT_EQ(reset.size(), 0);
    waitAnswered("two");
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.count(), 2);
    waitAnswered("nothing");
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(counted.size(), 3);

    // Without the concern the list is empty, and a later answer no longer reaches it.
    waitAnswered("two");
    ASSERT_EQ(model.count(), 2);
    model.setSubtitles(nullptr);
    EXPECT_EQ(model.count(), 0);
    waitAnswered("three");
    EXPECT_EQ(model.count(), 0);
}
