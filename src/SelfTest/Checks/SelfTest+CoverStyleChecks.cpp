// SelfTest: the generated covers. Every style is rendered for four sample seeds at 900 px, with
// the text block, ring and monogram the player itself draws, and written as PNG for review by eye;
// then the queue shows that neighbours with different seeds never share a style, that the styles
// are assigned the same way twice, and that items with a picture of their own keep it.
#include "SelfTest/SelfTest.h"

#include "Media/CoverArt.h"
#include "Media/CoverProduction.h"
#include "Player/Covers/CoverControl.h"
#include "Player/PlayerController.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Covers/DefaultCoverStyle.h"
#include "PlayerCore/Media/MediaItem.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace quarl {

using selftest::Task;

namespace {

struct SampleRow {
    const char* form; // "album" or "track"
    const char* title;
    const char* artist;
};

// Two artists in Latin letters, two in Chinese characters.
constexpr std::array<SampleRow, 4> sampleRows{{
    {"album", "海边", "Lumen"},
    {"track", "晚风", "林夕"},
    {"track", "Midnight Drive", "Neon Coast"},
    {"album", "山与湖", "青禾"},
}};

std::string seedOf(const SampleRow& row) {
    return std::string(row.form) + "|" + row.title + "|" + row.artist;
}

// The item the cover's text block is drawn from: an album row shows its album, a track row its
// title, each over the artist.
MediaItem itemOf(const SampleRow& row) {
    MediaItem item(Url::fromFilePath("/dev/null/sample"), MediaKind::audio, std::string(row.title),
                   std::string(row.artist));
    if (std::string(row.form) == "album") {
        item.album = std::string(row.title);
    }
    return item;
}

} // namespace

Task<> SelfTest::coverStyleTests() {
    log("== 默认封面风格");
    const std::filesystem::path folder = outDir() / "covers";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    // The export runs on the worker pool; the render and caption are timed, the PNG writing not.
    auto exportAll = selftest::onPool([folder]() -> double {
        double total = 0;
        for (const DefaultCoverStyle style : coverstyle::allCases()) {
            for (size_t j = 0; j < sampleRows.size(); ++j) {
                const SampleRow& row = sampleRows[j];
                QElapsedTimer timer;
                timer.start();
                const QImage picture = CoverProduction::generatedPicture(itemOf(row), seedOf(row), style, 900);
                total += static_cast<double>(timer.nsecsElapsed()) / 1e9;
                if (picture.isNull()) {
                    continue;
                }
                const std::string name =
                    "s" + std::to_string(coverstyle::rawValue(style)) + "-" + std::to_string(j) + ".png";
                picture.save(QFile::decodeName((folder / name).c_str()), "PNG");
            }
        }
        return total;
    });
    const double total = co_await exportAll;
    const int styles = coverstyle::count;
    char average[32];
    std::snprintf(average, sizeof average, "%.0f", total / (styles * 4.0) * 1000.0);
    log("  导出 " + std::to_string(styles) + " 种风格 × 4 首 → covers/（900px，平均每张 " + average + "ms）");

    // The queue: two assignments, the neighbours, the items with a picture of their own.
    const std::vector<MediaItem> items = p.queue().items();
    CoverControl& covers = *p.covers();
    std::vector<DefaultCoverStyle> first;
    std::vector<DefaultCoverStyle> second;
    for (const MediaItem& item : items) {
        first.push_back(covers.defaultStyle(item));
    }
    for (const MediaItem& item : items) {
        second.push_back(covers.defaultStyle(item));
    }
    int collisions = 0;
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        if (first[i] == first[i + 1] &&
            items[i].coverSeed(covers.coverRerolls()) != items[i + 1].coverSeed(covers.coverRerolls())) {
            ++collisions;
        }
    }
    std::vector<size_t> real;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::optional<CoverArt> art = covers.art(items[i]);
        if (art && !art->isGenerated) {
            real.push_back(i);
        }
    }
    bool kept = true;
    for (const size_t i : real) {
        const std::optional<CoverArt> art = covers.art(items[i]);
        if (art && art->style) {
            kept = false;
        }
    }
    const bool same = first == second;
    std::string assignment;
    for (size_t i = 0; i < items.size(); ++i) {
        assignment += (i ? " " : "") + items[i].title + "=" + std::string(coverstyle::name(first[i]));
    }
    log(std::string(collisions == 0 && same && kept ? "✓" : "✗") + " 歌单 " + std::to_string(items.size()) +
        " 首：相邻撞风格 " + std::to_string(collisions) + " 处；两次分配一致 " + (same ? "是" : "否") +
        "；有真实封面的 " + std::to_string(real.size()) + " 首保持原图 " + (kept ? "是" : "否") + "；分配：" +
        assignment);

    p.window()->selectTab(MainTab::playlist);
    co_await sleep(1.5);
    {
        auto shot1 = requestShot("v1-cover-styles-playlist");
        co_await shot1;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(1.0);
    {
        auto shot2 = requestShot("v2-cover-styles-carousel");
        co_await shot2;
    }
}

} // namespace quarl
