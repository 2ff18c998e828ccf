// Tests of the AutoEq index and curve service against a loopback server standing in for the AutoEq
// results repository, with the runtime copy in a temporary folder.
#include "Support/LoopbackHttp.h"

#include "Online/Runtime/Runtime.h"
#include "Online/Services/AutoEqService.h"
#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Foundation/Fnv1a64.h"

#include "Support/TempFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;

namespace {

const QByteArray indexText = "# Index\n"
                             "- [Sony WH-1000XM4](./oratory1990/over-ear/Sony%20WH-1000XM4) by oratory1990\n"
                             "- [AKG K371](./crinacle/GRAS%2043AG-7%20over-ear/AKG%20K371) by crinacle on GRAS 43AG-7\n";

// Ten points, 20 Hz to 10240 Hz, 1 dB each but `gain` at 640 Hz.
QByteArray graphicEQ(const QByteArray& gain = "3") {
    QByteArray text = "GraphicEQ: ";
    for (int i = 0; i < 10; ++i) {
        text += QByteArray::number(20 * (1 << i)) + " " + (i == 5 ? gain : QByteArray("1")) + "; ";
    }
    return text;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Harness {
    LoopbackHttp server{[] { return 0.0; }};
    NetGate gate{false};
    TempFolder temp{"autoeq-service"};
    std::optional<QString> bundled;
    std::optional<std::string> shippedBase;
    std::unique_ptr<AutoEqService> service;

    void make(std::string base = {}) {
        AutoEqService::Settings settings;
        settings.rawBase = base.empty() ? (server.base() + "/results/").toStdString() : base;
        const Runtime runtime([this] { return std::optional(temp.path().string()); });
        settings.folder = [runtime] { return runtime.dir("autoeq"); };
        settings.bundledIndex = bundled;
        settings.shippedRawBase = shippedBase;
        service = std::make_unique<AutoEqService>(settings, gate);
    }

    AutoEqService::IndexResult index(bool refresh) {
        std::optional<AutoEqService::IndexResult> result;
        service->loadIndex(refresh, [&](AutoEqService::IndexResult r) { result = std::move(r); });
        while (!result) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return *result;
    }
    AutoEqService::CurveResult curve(const AutoEq::Entry& entry) {
        std::optional<AutoEqService::CurveResult> result;
        service->curve(entry, [&](AutoEqService::CurveResult r) { result = std::move(r); });
        while (!result) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return *result;
    }
    fs::path indexFile() const { return temp.path() / "autoeq" / "INDEX.md"; }
};

const AutoEq::Entry sony("Sony WH-1000XM4", "oratory1990", "oratory1990/over-ear/Sony WH-1000XM4");

TEST(AutoEqService, BundledIndexWorksOfflineUntilARefreshSucceeds) {
    Harness h;
    h.bundled = AutoEqService::bundledIndexFile();
    ASSERT_TRUE(h.bundled) << "the player ships its index";
    h.make("http://127.0.0.1:1/results/");
    EXPECT_EQ(h.service->indexOrigin(), "App 自带");
    const auto shipped = h.index(false);
    ASSERT_FALSE(shipped.error);
    EXPECT_GT(shipped.entries.size(), 10u);
    EXPECT_TRUE(h.server.requests().empty());
    // A refresh that cannot connect keeps nothing and reports the failure.
    EXPECT_TRUE(h.index(true).error);
    EXPECT_FALSE(fs::exists(h.indexFile()));
}

// The shipped index is the AutoEq project's whole index: thousands of measurements of hundreds of
// brands, the popular ones searchable, every line read.
TEST(AutoEqService, ShippedIndexIsTheWholeAutoEqIndex) {
    Harness h;
    h.bundled = AutoEqService::bundledIndexFile();
    ASSERT_TRUE(h.bundled);
    h.make("http://127.0.0.1:1/results/");
    const auto shipped = h.index(false);
    ASSERT_FALSE(shipped.error);
    QFile file(*h.bundled);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const long long itemLines = file.readAll().count("\n- [");
    EXPECT_GT(shipped.entries.size(), 5000u);
    EXPECT_EQ(static_cast<long long>(shipped.entries.size()), itemLines) << "every item line is an entry";
    size_t brands = 0;
    for (const auto& section : AutoEq::brandIndex(shipped.entries).sections) {
        brands += section.brands.size();
    }
    EXPECT_GT(brands, 500u);
    for (const char* query : {"Sony", "sennheiser hd 6", "AirPods", "Moondrop"}) {
        EXPECT_FALSE(AutoEq::search(shipped.entries, query, 50).empty()) << query;
    }
    const auto sonyModels = AutoEq::models(shipped.entries, "Sony");
    EXPECT_GT(sonyModels.size(), 100u);
    const AutoEq::Entry xm4("Sony WH-1000XM4", "oratory1990", "oratory1990/harman_over-ear_2018/Sony WH-1000XM4");
    EXPECT_NE(std::find(sonyModels.begin(), sonyModels.end(), xm4), sonyModels.end());
    EXPECT_TRUE(h.server.requests().empty());
}

// While the shipped index is in use its curves come from the results as laid out at the commit it
// was copied from; once a refresh brings the current index, from the configured base. The paths
// of the shipped entries, names with "&", "+", commas and letters outside ASCII among them, reach
// the server unaltered.
TEST(AutoEqService, ShippedIndexCurvesComeFromItsOwnCommit) {
    Harness h;
    h.bundled = AutoEqService::bundledIndexFile();
    h.shippedBase = (h.server.base() + "/pinned/results/").toStdString();
    h.make();
    h.server.answer = [](const Request& r) {
        if (r.path == "/results/INDEX.md") {
            return Reply{200, indexText};
        }
        return r.path.endsWith(" GraphicEQ.txt") ? Reply{200, graphicEQ()} : Reply{404, ""};
    };
    const auto shipped = h.index(false);
    ASSERT_FALSE(shipped.error);
    struct Case {
        const char* name;
        const char* source;
        const char* folder; // the results folder the entry lists
    };
    const Case cases[] = {
        {"Sony WH-1000XM4", "oratory1990", "oratory1990/harman_over-ear_2018"},
        {"Astell & Kern Rosie (2 o\u2019clock)", "Crinacle", "crinacle/harman_in-ear_2019v2"},
        {"AAW x Custom Art Project 4+2 (bass filter)", "Crinacle", "crinacle/harman_in-ear_2019v2"},
        {"Bang & Olufsen Beoplay H8i (wired, power on, ANC off)", "Reference Audio Analyzer, HDM-X",
         "referenceaudioanalyzer/referenceaudioanalyzer_hdm-x_harman_over-ear_2018"},
        {"Vision Ears Erlk\u00f6nig 1", "Crinacle", "crinacle/harman_in-ear_2019v2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = std::find_if(shipped.entries.begin(), shipped.entries.end(), [&](const AutoEq::Entry& e) {
            return e.name == c.name && e.source == c.source;
        });
        ASSERT_NE(it, shipped.entries.end());
        EXPECT_EQ(it->path, std::string(c.folder) + "/" + c.name);
        const size_t before = h.server.requests().size();
        ASSERT_TRUE(h.curve(*it).curve);
        ASSERT_EQ(h.server.requests().size(), before + 1);
        EXPECT_EQ(h.server.requests().back().path,
                  QString::fromStdString("/pinned/results/" + it->path + "/" + c.name + " GraphicEQ.txt"));
    }
    // After a refresh the current index is in use, and its curves come from the configured base.
    ASSERT_FALSE(h.index(true).error);
    ASSERT_TRUE(h.curve(sony).curve);
    EXPECT_EQ(h.server.requests().back().path,
              QString("/results/oratory1990/over-ear/Sony WH-1000XM4/Sony WH-1000XM4 GraphicEQ.txt"));
}

TEST(AutoEqService, RefreshKeepsTheBodyAndIsThenTheLocalCopy) {
    Harness h;
    h.make();
    h.server.answer = [](const Request& r) {
        return r.path == "/results/INDEX.md" ? Reply{200, indexText} : Reply{404, ""};
    };
    const auto fresh = h.index(true);
    ASSERT_FALSE(fresh.error);
    EXPECT_EQ(fresh.entries.size(), 2u);
    EXPECT_EQ(readAll(h.indexFile()), indexText.toStdString());
    EXPECT_EQ(h.service->indexOrigin(), "本机缓存");
    // No headers of our own on these plain downloads.
    EXPECT_TRUE(h.server.requests()[0].userAgent().isEmpty() ||
                !h.server.requests()[0].userAgent().startsWith("Varel/"));
    // Without refresh: the runtime copy, no request.
    const auto local = h.index(false);
    EXPECT_EQ(local.entries, fresh.entries);
    EXPECT_EQ(h.server.requests().size(), 1u);
    // A refresh that fails (404, nothing readable) leaves the copy alone.
    for (const Reply& reply : {Reply{404, "gone"}, Reply{200, "# nothing here\n"}}) {
        h.server.answer = [reply](const Request&) { return reply; };
        EXPECT_TRUE(h.index(true).error);
        EXPECT_EQ(readAll(h.indexFile()), indexText.toStdString());
    }
}

TEST(AutoEqService, UnreadableLocalCopyFallsBackToTheShippedIndex) {
    Harness h;
    h.bundled = AutoEqService::bundledIndexFile();
    h.make();
    fs::create_directories(h.indexFile().parent_path());
    std::ofstream(h.indexFile()) << "# broken\n";
    const auto result = h.index(false);
    ASSERT_FALSE(result.error);
    EXPECT_GT(result.entries.size(), 10u);
    EXPECT_EQ(h.service->indexOrigin(), "本机缓存");
    // Nothing at all: "file does not exist".
    Harness none;
    none.make();
    EXPECT_TRUE(none.index(false).error);
}

TEST(AutoEqService, CurveDownloadedOnceThenFromItsHashedCacheFile) {
    Harness h;
    h.make();
    h.server.answer = [](const Request& r) {
        return r.path == "/results/oratory1990/over-ear/Sony WH-1000XM4/Sony WH-1000XM4 GraphicEQ.txt"
                   ? Reply{200, graphicEQ()}
                   : Reply{404, ""};
    };
    const auto first = h.curve(sony);
    ASSERT_TRUE(first.curve) << first.error.value_or("");
    EXPECT_EQ(first.curve->points.size(), 10u);
    const fs::path cacheFile = h.temp.path() / "autoeq" / (fnv1a64Hex(sony.path) + ".txt");
    EXPECT_EQ(h.service->curveFile(sony), cacheFile);
    EXPECT_EQ(readAll(cacheFile), graphicEQ().toStdString());
    // The same path under another name shares the file; no second request.
    const AutoEq::Entry alias("Sony XM4", "someone", sony.path);
    EXPECT_EQ(h.curve(alias).curve, first.curve);
    EXPECT_EQ(h.server.requests().size(), 1u);
    // A cache file edited to fewer than 8 points is ignored and replaced.
    std::ofstream(cacheFile) << "GraphicEQ: 20 1; 40 2";
    EXPECT_TRUE(h.curve(sony).curve);
    EXPECT_EQ(h.server.requests().size(), 2u);
    EXPECT_EQ(readAll(cacheFile), graphicEQ().toStdString());
}

TEST(AutoEqService, BadCurvesAreRefusedAndNeverCached) {
    const std::vector<Reply> replies{
        {404, "missing"},
        {200, "GraphicEQ: 20 1; 40 2; 80 3"},     // fewer than 8 points
        {200, graphicEQ("45")},                   // a gain beyond ±30 dB
        {200, graphicEQ("1e999")},                // overflow
        {200, QByteArray("GraphicEQ: \xff\xfe")},
    };
    for (const Reply& reply : replies) {
        Harness h;
        h.make();
        h.server.answer = [reply](const Request&) { return reply; };
        const auto result = h.curve(sony);
        EXPECT_FALSE(result.curve) << reply.body.toStdString();
        EXPECT_TRUE(result.error);
        EXPECT_FALSE(fs::exists(h.service->curveFile(sony))) << reply.body.toStdString();
    }
}

// The failures the card shows after "更新失败：" or "下载失败：" are worded in Chinese, whatever the
// server or the network layer said.
TEST(AutoEqService, FailuresAreWordedInChinese) {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const std::string closed = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/results/";
    probe.close();
    struct Case {
        const char* name;
        Reply reply;
        bool refreshIndex; // else the curve
        bool closedPort;
        std::string error;
    };
    const Case cases[] = {
        {"index, server error", {500, "boom"}, true, false, "服务器的回答不对"},
        {"index, not an index", {200, "# nothing here\n"}, true, false, "下载的耳机列表读不出来"},
        {"curve, missing", {404, "missing"}, false, false, "服务器的回答不对"},
        {"index, nobody listening", {}, true, true, "连不上服务器"},
        {"curve, nobody listening", {}, false, true, "连不上服务器"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.make(c.closedPort ? closed : std::string());
        h.server.answer = [reply = c.reply](const Request&) { return reply; };
        const std::optional<std::string> error = c.refreshIndex ? h.index(true).error : h.curve(sony).error;
        EXPECT_EQ(error, std::optional<std::string>(c.error));
    }
    // Nothing at hand without a refresh.
    Harness none;
    none.make();
    EXPECT_EQ(none.index(false).error, std::optional<std::string>("本机没有耳机列表"));
}

} // namespace
