// SelfTest: the 朱青 theme. It is offered in the menu bar's theme menu and no longer in the blank
// area's menu; choosing it sets it, gives its soft-light palette and the window draws it (the bare
// background beside the cards, read from the screen, is a blend of that palette); every other
// theme's palette is the same before and after, and the theme in force before draws the same
// background again once it is back. On the way: the item tree and the theme's screenshots.
// The drift is held at one moment from before the switch to after the way back, so that the
// backgrounds read before and after can be compared.
#include "SelfTest/SelfTest.h"

#include "Menus/MenuCatalog.h"
#include "Player/Cards/CardControl.h"
#include "Player/Cards/ParamCard.h"
#include "Player/Covers/CoverControl.h"
#include "Player/PlayerController.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/Audits/ThemeSurface.h"
#include "PlayerCore/Style/AppTheme.h"
#include "System/Prefs/PrefKeys.h"
#include "UI/Items/Kit/DriftClock.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quarl {

using selftest::Task;
using selftest::ThemeSurface;

namespace {

// How near (in levels) the background beside the cards must lie to the theme's blends of base and lights,
// and how far the same theme's background may move between two reads with the drift held.
constexpr double paletteTolerance = 24;
constexpr double sameLookTolerance = 12;

std::string paletteText(const AmbientPalette& palette) {
    return palette.primary.hex() + "," + palette.secondary.hex() + "," + palette.tertiary.hex() + "," +
           palette.quarlTint.hex() + "," + palette.accent.hex();
}

} // namespace

std::vector<std::string> SelfTest::paletteSnapshot() {
    std::vector<std::string> texts;
    for (const AppTheme theme : AppTheme::allCases()) {
        if (theme == AppTheme::zhuqing) {
            continue;
        }
        const std::optional<AmbientPalette> palette = theme.palette();
        texts.push_back(std::string(theme.rawValue()) + "=" + (palette ? paletteText(*palette) : "nil"));
    }
    return texts;
}

Task<> SelfTest::zhuqingTests() {
    log("== 朱青主题（中国红 + 中国蓝，赤金云纹）");
    {
        auto plain = closeOverlays(false);
        co_await plain;
    }
    ThemeControl& themes = *p.theme();
    const AppTheme startTheme = themes.theme();
    const std::vector<std::string> before = paletteSnapshot();
    std::vector<std::string> titles;
    const MenuNode themeMenu = MenuCatalog::themeMenu(p);
    if (themeMenu.kind == MenuNode::Kind::submenu) {
        for (const MenuNode& child : themeMenu.children) {
            titles.push_back(child.title);
        }
    }
    const std::vector<MenuNode> blank = MenuCatalog::blank(p);
    const bool blankHasTheme =
        std::any_of(blank.begin(), blank.end(), [](const MenuNode& node) { return node.title == "配色主题"; });
    const std::string zhuqingName(AppTheme::zhuqingName);
    const bool offered = std::find(titles.begin(), titles.end(), zhuqingName) != titles.end();
    log(std::string(offered ? "✓" : "✗") + " 菜单栏 ▸ 配色主题 里有「" + zhuqingName + "」（共 " +
        std::to_string(titles.size()) + " 套）");
    log(std::string(blankHasTheme ? "✗" : "✓") + " 窗口空白处右键里没有「配色主题」（改用右上角调色板）");

    TransportControl& transport = *p.transport();
    p.window()->selectTab(MainTab::nowPlaying);
    const int song = firstAudioIndex("雾中灯", true);
    if (song >= 0) {
        transport.play(song, 8.0);
    }
    const int video = firstVideoIndex();
    if (flag(prefkeys::zqAfterVideo.name) && video >= 0) {
        transport.play(video, 5.0);
        co_await sleep(3.0);
        const auto& items = p.queue().items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].kind == MediaKind::audio && items[i].title == "雾中灯") {
                transport.play(static_cast<int>(i), 8.0);
                break;
            }
        }
        co_await sleep(1.0);
    }

    // What the theme in force draws, the drift held from here to the way back.
    DriftClock::shared().freeze();
    co_await sleep(2.0);
    const ThemeSurface startLook = ThemeSurface::read(mainWindow());

    themes.setTheme(AppTheme::zhuqing);
    co_await sleep(2.0);
    dumpLayers("zq-layers");
    const AmbientPalette soft = themes.look().softLightPalette().value_or(p.covers()->coverPalette().softLight());
    const ThemeSurface zhuqingLook = ThemeSurface::read(mainWindow());
    const bool drawn = zhuqingLook.drawsPalette(soft.primary, {soft.secondary, soft.tertiary}, paletteTolerance) &&
                       (startTheme == AppTheme::zhuqing ||
                        ThemeSurface::largestChange(startLook, zhuqingLook) > sameLookTolerance);
    log(std::string(themes.theme() == AppTheme::zhuqing && drawn ? "✓" : "✗") + " 切到「" + zhuqingName + "」：底 " +
        soft.primary.hex() + " 光 " + soft.secondary.hex() + " / " + soft.tertiary.hex() + " 晶瓷 " +
        soft.quarlTint.hex() + " 强调 " + soft.accent.hex() + "（卡片两旁的底色 " + zhuqingLook.text() +
        "，切换前 " + startLook.text() + "；应离底与光的混色不过 " + std::to_string(int(paletteTolerance)) + " 级）");
    {
        auto shot = requestShot("z1-zhuqing-nowplaying");
        co_await shot;
    }

    p.window()->selectTab(MainTab::playlist);
    co_await sleep(1.3);
    {
        auto shot = requestShot("z2-zhuqing-playlist");
        co_await shot;
    }
    p.window()->selectTab(MainTab::nowPlaying);
    co_await sleep(1.0);

    CardControl& cards = *p.cards();
    cards.setActiveCard(ParamCard::speedPitch);
    co_await sleep(1.0);
    {
        auto shot = requestShot("z4-zhuqing-card");
        co_await shot;
    }
    if (cards.activeCard()) {
        cards.closeCard();
    }
    co_await sleep(0.6);

    if (video >= 0) {
        transport.play(video, 5.0);
        co_await sleep(2.5);
        {
            auto shot = requestShot("z3-zhuqing-video");
            co_await shot;
        }
        cards.setActiveCard(ParamCard::subtitle);
        co_await sleep(1.0);
        {
            auto shot = requestShot("z5-zhuqing-card-on-video");
            co_await shot;
        }
        if (cards.activeCard()) {
            cards.closeCard();
        }
        co_await sleep(0.6);
    }

    // Back where the switch was made: the same song on the same tab, under the theme in force before.
    if (song >= 0) {
        transport.play(song, 8.0);
    }
    p.window()->selectTab(MainTab::nowPlaying);
    themes.setTheme(startTheme);
    co_await sleep(2.5);
    const ThemeSurface backLook = ThemeSurface::read(mainWindow());
    DriftClock::shared().thaw();
    const double moved = ThemeSurface::largestChange(startLook, backLook);
    const std::vector<std::string> afterSwitch = paletteSnapshot();
    log(std::string(before == afterSwitch && moved <= sameLookTolerance ? "✓" : "✗") + " 其他 " +
        std::to_string(before.size()) + " 套主题的配色在切换前后一致（新主题是独立的一套；切回「" +
        std::string(startTheme.rawValue()) + "」后卡片两旁的底色 " + backLook.text() + "，切换前 " +
        startLook.text() + "，差 " + (std::isfinite(moved) ? std::to_string(int(std::lround(moved))) : std::string("—")) +
        " 级）");
}

} // namespace quarl
