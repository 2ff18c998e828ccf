// SelfTest: the context-menu audit: the menus read as data against their three rules (the two
// add items on top, no repeated item, nothing lost by the slimming), the two menu reports, band
// switching with the equalizer page open, and a picture of eleven context menus.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Player/Audio/AudioControl.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Audio/EQBandCount.h"
#include "SelfTest/Audits/ClosureReport.h"
#include "SelfTest/Audits/MenuAudit.h"
#include "SelfTest/ItemNamed.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>

namespace quarl {

using selftest::Task;

namespace {

// The band faders the equalizer page shows: visible, with a width, inside its band area.
int shownFaders(QQuickWindow* window) {
    QQuickItem* area = window ? selftest::itemNamed(window->contentItem(), QStringLiteral("bandArea")) : nullptr;
    if (!area || !area->isVisible()) {
        return 0;
    }
    const QRectF bounds(0, 0, area->width(), area->height());
    int shown = 0;
    for (const QQuickItem* child : area->childItems()) {
        if (!child->objectName().startsWith(QStringLiteral("bandFader")) || !child->isVisible() ||
            child->width() <= 0 || child->opacity() <= 0.01) {
            continue;
        }
        const QRectF rect(child->x(), child->y(), child->width(), child->height());
        if (bounds.adjusted(-1, -1, 1, 1).contains(rect)) {
            ++shown;
        }
    }
    return shown;
}

} // namespace

Task<> SelfTest::menuAuditTests() {
    log("== 右键菜单核对（第 7 轮：顶上是「添加歌曲…」「添加文件夹…」；同类不重复；精简不删功能）");
    // The menus are read with an audio item paused, as a listener who right-clicks mid-song.
    if (const int audio = firstAudioIndex("", true); audio >= 0) {
        p.transport()->play(audio, 5.0);
        co_await sleep(1.0);
        pauseEngine();
    }

    {
        // The areas that carry the add group are the ones the catalogue builds with it.
        const menuaudit::Menus areas = MenuCatalog::allContexts(p);
        const std::vector<MenuNode> group = MenuCatalog::addItems(p);
        for (const auto& [title, nodes] : areas) {
            if (menuaudit::carriesAddGroup(nodes, group)) {
                log(menuaudit::topItemsLine(title, nodes));
            } else if (!menuaudit::isParamCard(title)) {
                // A control's own menu has no add group; its top is noted, not judged.
                const std::string line = menuaudit::topItemsLine(title, nodes);
                const std::string colon = "：";
                log("  " + title + "：只放本控件的项，不带添加组；" + line.substr(line.find(colon) + colon.size()));
            }
        }
    }
    {
        const menuaudit::Menus areas = MenuCatalog::allContexts(p);
        for (const auto& [title, nodes] : areas) {
            log(menuaudit::repeatsLine(title, nodes));
        }
    }
    {
        const menuaudit::Menus areas = MenuCatalog::allContexts(p);
        const menuaudit::Menus bar = MenuCatalog::menuBar(p);
        log(menuaudit::slimmingLine(areas, bar));
        const std::string stamp = closure::utcStamp(QDateTime::currentDateTimeUtc());
        // The slimming report has no line of its own; a failed write still names itself.
        std::string why;
        if (!writeOutput("右键菜单精简.md", menuaudit::slimmingReport(areas, bar, stamp), &why)) {
            log("✗ 写入失败：右键菜单精简.md（" + why + "）");
        }
        writeReport("右键菜单清单.md", menuaudit::itemListReport(areas),
                    "已写出 右键菜单清单.md（" + std::to_string(areas.size()) + " 个区域）");
    }

    // Switching the band count back and forth while the equalizer page shows: the count comes back
    // to the one noted, and the page shows that many faders.
    p.window()->selectTab(MainTab::equalizer);
    co_await sleep(1.0);
    const EQBandCount noted = p.audio()->eq().bandCount;
    for (const EQBandCount count : {EQBandCount(EQBandCount::thirtyTwo), EQBandCount(EQBandCount::sixteen), noted}) {
        p.audio()->setBandCount(count, true);
        co_await sleep(0.6);
    }
    const int back = p.audio()->eq().bandCount.rawValue();
    int faders = shownFaders(mainWindow());
    if (faders != noted.rawValue()) {
        // The page may still be laying out the last switch.
        auto laid = poll(0.05, 20, [this, &faders, noted] {
            faders = shownFaders(mainWindow());
            return faders == noted.rawValue();
        });
        co_await laid;
    }
    const bool same = back == noted.rawValue() && faders == noted.rawValue();
    log(std::string(same ? "✓" : "✗") + " 均衡器页开着时连切段数 16 ↔ 32：段数回到 " + std::to_string(back) + "（切换前 " +
        std::to_string(noted.rawValue()) + "），页上显示推子 " + std::to_string(faders) + " 条");
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(0.6);

    static const std::vector<std::pair<std::string, std::string>> shots{
        {"m01-ctx-cover", "封面卡片"},
        {"m02-ctx-playbar", "播放控制条"},
        {"m03-ctx-progress", "进度条"},
        {"m04-ctx-lyrics", "歌词条"},
        {"m05-ctx-volume", "音量"},
        {"m06-ctx-subtitle-track", "字幕与音轨按钮"},
        {"m07-ctx-playlist-blank", "播放列表空白处"},
        {"m08-ctx-equalizer", "均衡器"},
        {"m09-ctx-card-loop", "参数卡片·区间循环"},
        {"m10-ctx-blank", "空白处"},
        {"m11-ctx-playlist-row", "播放列表条目"},
    };
    // Each menu opens 40 points below the window's top edge, left of its centre.
    const QQuickWindow* window = mainWindow();
    const double centre = window ? window->width() / 2.0 : 0.0;
    for (const auto& [shot, area] : shots) {
        std::vector<MenuNode> nodes;
        bool found = false;
        for (auto& [title, menu] : MenuCatalog::allContexts(p)) {
            if (title == area) {
                nodes = std::move(menu);
                found = true;
                break;
            }
        }
        if (!found) {
            continue;
        }
        auto taken = shootMenu(shot, std::move(nodes), QPointF(centre - 120, 40));
        co_await taken;
    }
}

} // namespace quarl
