// MenuCatalog: the card, cover, mini-window, empty-area and parameter-card menus and the submenus
// they share (recent files, playlists, speed and pitch, A-B loop).
#include "Menus/MenuCatalog.h"

#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "PlayerCore/Audio/SpeedPitch.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "PlayerCore/Media/MediaFormats.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;

bool startsWith(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string withoutAll(std::string text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

// Recent files: the symbol of one entry.
std::string recentSymbol(const Url& url) {
    if (!url.isFileUrl()) {
        return "globe";
    }
    const std::string path = url.path();
    const std::string extension = url.pathExtension();
    if (!extension.empty() && MediaFormats::kind(extension) == MediaKind::video) {
        return "film";
    }
    if ((!path.empty() && path.back() == '/') || extension.empty()) {
        return "folder";
    }
    return "music.note";
}

// Recent files: the title of one entry.
std::string recentTitle(const Url& url) {
    if (url.isFileUrl()) {
        return url.lastPathComponent();
    }
    return url.host() + url.path();
}

bool isFullScreen(const PlayerController& c) {
    return c.window()->windowIsFullScreen();
}

// The closing pair of every parameter card's menu.
void appendCloseCard(PlayerController& c, std::vector<MenuNode>& nodes) {
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("收起这张卡片（Esc）", "chevron.down", on(c, [](PlayerController& p) {
                                       if (p.cards()->activeCard()) {
                                           p.cards()->closeCard();
                                       }
                                   })));
}

} // namespace

std::vector<MenuNode> addItems(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(
        MenuNode::item("添加歌曲…", "plus", on(c, [](PlayerController& p) { p.queueing()->addSongs(false); })));
    nodes.push_back(MenuNode::item("添加文件夹…", "folder.badge.plus",
                                   on(c, [](PlayerController& p) { p.queueing()->addSongs(true); })));
    nodes.push_back(MenuNode::divider());
    return nodes;
}

MenuNode recentMenu(PlayerController& c) {
    std::vector<MenuNode> children;
    for (const Url& url : c.history()->recent()) {
        children.push_back(
            MenuNode::item(recentTitle(url), recentSymbol(url),
                           on(c, [url](PlayerController& p) { p.history()->openRecent(url); })));
    }
    if (children.empty()) {
        children.push_back(MenuNode::header("暂无记录"));
    }
    children.push_back(MenuNode::divider());
    children.push_back(MenuNode::item("清除最近打开", "clock.arrow.circlepath",
                                      on(c, [](PlayerController& p) { p.history()->clearRecent(); }),
                                      !c.history()->recent().empty()));
    return MenuNode::submenu("最近打开", "clock", std::move(children));
}

MenuNode onlineCoverItem(PlayerController& c) {
    const bool on_ = c.covers()->onlineCoversEnabled();
    return MenuNode::item("自动补封面（联网查官方封面）", "photo.on.rectangle",
                          on(c,
                             [](PlayerController& p) {
                                 p.covers()->setOnlineCoversEnabled(!p.covers()->onlineCoversEnabled(),
                                                                    false);
                             }))
        .withChecked(on_);
}

MenuNode addToPlaylistMenu(PlayerController& c, const std::vector<MediaItem>& items) {
    std::vector<MenuNode> children;
    for (const UserPlaylist& list : c.library()->library().lists) {
        children.push_back(MenuNode::item(
            list.name, "music.note.list",
            on(c, [items, id = list.id](PlayerController& p) { p.library()->addToPlaylist(items, id); })));
    }
    if (!children.empty()) {
        children.push_back(MenuNode::divider());
    }
    children.push_back(
        MenuNode::item("新建歌单", "plus", on(c, [items](PlayerController& p) { p.library()->createPlaylist(items); })));
    return MenuNode::submenu("加入歌单", "text.badge.plus", std::move(children));
}

std::vector<MenuNode> card(PlayerController& c, int index) {
    const PlayQueue& queue = c.queue();
    if (index < 0 || index >= queue.count()) {
        return {};
    }
    const MediaItem item = queue.items()[static_cast<size_t>(index)];
    const bool current = queue.currentIndex() && *queue.currentIndex() == index;
    const bool audio = item.kind == MediaKind::audio;
    const bool file = item.url.isFileUrl();

    std::vector<MenuNode> nodes = addItems(c);

    // Transport: the actions keep whether the card was current when the menu was built.
    const bool pausing = current && c.isPlaying();
    nodes.push_back(MenuNode::item(pausing ? "暂停" : "播放", pausing ? "pause.fill" : "play.fill",
                                   on(c, [current, index](PlayerController& p) {
                                       if (current) {
                                           p.togglePlay();
                                       } else {
                                           p.play(index, std::nullopt);
                                       }
                                   })));
    nodes.push_back(MenuNode::item("下一首播放", "text.line.first.and.arrowtriangle.forward",
                                   on(c, [index](PlayerController& p) { p.queueing()->playNext(index); }),
                                   !current && queue.currentIndex().has_value()));
    const bool flipBack = current && c.window()->isLifted();
    nodes.push_back(MenuNode::item(flipBack ? "翻回封面" : "显示属性与歌词",
                                   flipBack ? "chevron.backward" : "info.circle",
                                   on(c, [current, index](PlayerController& p) {
                                       if (current && p.window()->isLifted()) {
                                           p.window()->exitLift();
                                       } else {
                                           p.showInfo(index);
                                       }
                                   })));
    if (audio) {
        nodes.push_back(
            MenuNode::item("观赏封面", "photo.artframe", on(c, [index](PlayerController& p) {
                               // The source is chosen when the command runs: the lifted card, or the
                               // carousel.
                               const bool lifted =
                                   p.window()->isLifted() && index == p.carousel()->physics().centeredIndex();
                               p.carousel()->openCoverViewer(lifted ? ViewerSource::lifted : ViewerSource::carousel,
                                                 index, std::nullopt, false);
                           })));
    }
    if (c.covers()->isGeneratedCover(index)) {
        nodes.push_back(MenuNode::item("随机重新生成封面", "dice", on(c, [index](PlayerController& p) {
                                           p.covers()->rerollCover(index);
                                       })));
    }
    nodes.push_back(MenuNode::item(
        "编辑标签与封面…", "pencil",
        on(c, [id = item.id()](PlayerController& p) { p.library()->openTagEditor(QString::fromStdString(id)); }),
        audio && file));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(addToPlaylistMenu(c, {item}));
    std::vector<MenuNode> cover = coverItems(c, index);
    const bool hasCover = !cover.empty();
    nodes.push_back(MenuNode::submenu("封面", "photo", std::move(cover), hasCover));
    nodes.push_back(MenuNode::item("在文件管理器中显示", "folder",
                                   on(c, [item](PlayerController& p) { p.revealInFinder(item); }), file));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("从播放列表移除", "minus.circle",
                                   on(c,
                                      [index](PlayerController& p) {
                                          p.queueing()->remove(index);
                                          p.hud()->show("minus.circle", "已移除");
                                      }))
                        .asDestructive());
    return nodes;
}

std::vector<MenuNode> coverItems(PlayerController& c, int index) {
    const PlayQueue& queue = c.queue();
    if (index < 0 || index >= queue.count()) {
        return {};
    }
    const MediaItem& item = queue.items()[static_cast<size_t>(index)];
    const std::string path = item.id();
    const bool audio = item.kind == MediaKind::audio;
    const bool fileCover = c.covers()->fileCoverIDs().count(path) != 0;
    const bool found = c.covers()->state().info.count(path) != 0;

    std::vector<MenuNode> nodes;
    nodes.push_back(
        MenuNode::header("专辑封面 · " + withoutAll(c.covers()->coverSourceText(path), "当前：")));
    nodes.push_back(MenuNode::item(
        found ? "重新查找封面" : "联网查找封面", found ? "arrow.clockwise" : "magnifyingglass",
        on(c, [index](PlayerController& p) { p.covers()->refetchCover(index); }), audio && !fileCover));
    nodes.push_back(
        MenuNode::item("改用默认封面", "square.dashed",
                       on(c, [index](PlayerController& p) { p.covers()->useDefaultCover(index); }),
                       found && audio && !fileCover));
    nodes.push_back(MenuNode::item("换一张生成封面", "dice",
                                   on(c, [index](PlayerController& p) { p.covers()->rerollCover(index); }),
                                   c.covers()->isGeneratedCover(index)));
    nodes.push_back(onlineCoverItem(c));
    return nodes;
}

std::vector<MenuNode> mini(PlayerController& c) {
    const bool playing = c.isPlaying();
    std::vector<MenuNode> nodes;
    nodes.push_back(MenuNode::item(playing ? "暂停" : "播放", playing ? "pause.fill" : "play.fill",
                                   on(c, [](PlayerController& p) { p.togglePlay(); })));
    nodes.push_back(
        MenuNode::item("上一首", "backward.fill", on(c, [](PlayerController& p) { p.previous(); })));
    nodes.push_back(MenuNode::item("下一首", "forward.fill", on(c, [](PlayerController& p) { p.next(); })));
    nodes.push_back(
        MenuNode::item("静音", "speaker.slash", on(c, [](PlayerController& p) { p.toggleMute(); }))
            .withChecked(c.muted()));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(
        MenuNode::item("窗口置顶", "pin", on(c, [](PlayerController& p) { p.window()->toggleFloating(); }))
            .withChecked(c.window()->isFloating()));
    nodes.push_back(MenuNode::item("退出迷你窗", "arrow.up.backward.and.arrow.down.forward",
                                   on(c, [](PlayerController& p) { p.window()->togglePinnedMini(); })));
    return nodes;
}

std::vector<MenuNode> blank(PlayerController& c) {
    std::vector<MenuNode> nodes;
    // The groups that leave the current layer come first, each with its divider.
    if (c.window()->isLifted()) {
        nodes.push_back(MenuNode::item("翻回封面", "chevron.backward", on(c, [](PlayerController& p) {
                                           if (p.window()->isLifted()) {
                                               p.window()->exitLift();
                                           }
                                       })));
        nodes.push_back(MenuNode::divider());
    }
    if (c.isVideo() && !c.window()->videoStageDismissed() && c.window()->tab() == MainTab::nowPlaying) {
        nodes.push_back(MenuNode::item("返回卡片模式", "chevron.backward",
                                       on(c, [](PlayerController& p) { p.window()->exitVideoStage(); })));
        nodes.push_back(MenuNode::divider());
    }
    if (c.window()->isPinnedMini()) {
        nodes.push_back(MenuNode::item("退出迷你窗", "arrow.up.backward.and.arrow.down.forward",
                                       on(c, [](PlayerController& p) { p.window()->togglePinnedMini(); })));
        nodes.push_back(MenuNode::divider());
    }
    for (MenuNode& node : addItems(c)) {
        nodes.push_back(std::move(node));
    }
    nodes.push_back(
        MenuNode::item("打开网址…", "globe", on(c, [](PlayerController& p) { p.queueing()->openURLPrompt(); })));
    nodes.push_back(recentMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(
        MenuNode::item("迷你窗", "pip", on(c, [](PlayerController& p) { p.window()->togglePinnedMini(); }))
            .withChecked(c.window()->isPinnedMini()));
    nodes.push_back(
        MenuNode::item("窗口置顶", "pin", on(c, [](PlayerController& p) { p.window()->toggleFloating(); }))
            .withChecked(c.window()->isFloating()));
    const bool full = isFullScreen(c);
    nodes.push_back(
        MenuNode::item(full ? "退出全屏" : "全屏",
                       full ? "arrow.down.right.and.arrow.up.left" : "arrow.up.left.and.arrow.down.right",
                       on(c, [](PlayerController& p) { p.window()->toggleFullScreen(); })));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("键盘快捷键", "keyboard",
                                   on(c, [](PlayerController& p) { p.window()->toggleShortcutsHelp(); })));
    return nodes;
}

MenuNode speedMenu(PlayerController& c) {
    const double speed = c.speed();
    const int semitones = c.audio()->pitchSemitones();
    const int cents = c.audio()->pitchCents();
    std::vector<MenuNode> rates;
    static constexpr std::array<double, 7> speeds{0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    for (double s : speeds) {
        std::string title;
        if (s == 1.0) {
            title = "正常（1×）";
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "%g×", s);
            title = text;
        }
        MenuNode node =
            MenuNode::item(title, std::nullopt, on(c, [s](PlayerController& p) { p.setSpeed(s, true); }))
                .withChecked(std::abs(speed - s) < 0.005);
        if (s == 1.0) {
            node = std::move(node).withKey(MenuKey::of("\\"), MenuModifiers());
        }
        rates.push_back(std::move(node));
    }

    std::vector<MenuNode> children;
    children.push_back(MenuNode::header("速度 " + SpeedPitch::speedText(speed) + " · 音调 " +
                                        SpeedPitch::pitchText(semitones, cents)));
    children.push_back(MenuNode::submenu("常用速度", "list.bullet", std::move(rates)));
    children.push_back(
        MenuNode::item(
            "升高 1 半音", "arrow.up",
            on(c, [](PlayerController& p) { p.audio()->pitchStepSemitones(1); }))
            .withKey(MenuKey::of("="), MenuModifier::option));
    children.push_back(
        MenuNode::item(
            "降低 1 半音", "arrow.down",
            on(c, [](PlayerController& p) { p.audio()->pitchStepSemitones(-1); }))
            .withKey(MenuKey::of("-"), MenuModifier::option));
    children.push_back(MenuNode::divider());
    children.push_back(MenuNode::item("恢复正常速度与原调", "arrow.counterclockwise",
                                      on(c, [](PlayerController& p) { p.audio()->resetSpeedPitch(); }),
                                      speed != 1.0 || semitones != 0 || cents != 0)
                           .withKey(MenuKey::of("\\"), MenuModifier::option));
    const bool open = c.cards()->activeCard() == ParamCard::speedPitch;
    children.push_back(MenuNode::item(open ? "收起变速变调面板" : "打开变速变调面板…", "slider.horizontal.3",
                                      on(c, [](PlayerController& p) { p.audio()->toggleSpeedPitchPanel(); }))
                           .withKey(MenuKey::of("k"), MenuModifier::command | MenuModifier::option));
    return MenuNode::submenu("变速与变调", "speedometer", std::move(children));
}

MenuNode loopMenu(PlayerController& c, bool shortcuts) {
    const bool loopable = c.hasMedia() && c.duration().has_value();
    const auto keyed = [shortcuts](MenuNode node, const char* key) {
        if (shortcuts) {
            return std::move(node).withKey(MenuKey::of(key), MenuModifier::command | MenuModifier::option);
        }
        return node;
    };
    std::vector<MenuNode> children;
    // Loop points.
    children.push_back(
        keyed(MenuNode::item("把当前位置设为起点", "a.circle",
                             on(c, [](PlayerController& p) { p.loop()->setLoopStart(std::nullopt); }), loopable),
              "["));
    children.push_back(
        keyed(MenuNode::item("把当前位置设为终点并开始循环", "b.circle",
                             on(c, [](PlayerController& p) { p.loop()->setLoopEnd(std::nullopt); }), loopable),
              "]"));
    children.push_back(MenuNode::item("取消区间循环", "xmark.circle",
                                      on(c, [](PlayerController& p) { p.loop()->clearABLoop(); }),
                                      c.loop()->abA().has_value()));
    // Chorus search.
    children.push_back(MenuNode::divider());
    const auto current = c.queue().current();
    const bool analyzing = c.loop()->analyzingSections();
    children.push_back(keyed(MenuNode::item(analyzing ? "正在找副歌…" : "找副歌并循环", "music.note.list",
                                            on(c, [](PlayerController& p) { p.loop()->findChorusAndLoop(); }),
                                            loopable && !analyzing && current && current->url.isFileUrl()),
                             "g"));
    // Detected sections.
    const auto& sections = c.loop()->sections();
    if (!sections.empty()) {
        std::vector<MenuNode> list;
        for (size_t i = 0; i < sections.size(); ++i) {
            const auto& section = sections[i];
            const std::string title = section.label + "\u3000" + TimeFormat::clock(section.start) + "\u2013" +
                                      TimeFormat::clock(section.end);
            const auto& a = c.loop()->abA();
            const bool looped = a && std::abs(*a - section.start) < 0.05;
            list.push_back(
                MenuNode::item(title, std::nullopt,
                               on(c, [i](PlayerController& p) { p.loop()->loopSection(static_cast<int>(i)); }))
                    .withChecked(looped));
        }
        children.push_back(MenuNode::submenu("循环某一段", "rectangle.split.3x1", std::move(list), loopable));
    }
    // Loop area.
    children.push_back(MenuNode::divider());
    const bool open = c.cards()->activeCard() == ParamCard::loop;
    children.push_back(
        keyed(MenuNode::item(open ? "收起循环区" : "展开循环区…", "character.cursor.ibeam",
                             on(c, [](PlayerController& p) { p.loop()->toggleLoopEditor(); }), loopable),
              "l"));
    children.push_back(MenuNode::item("无缝接缝", "waveform.path",
                                      on(c, [](PlayerController& p) { p.loop()->toggleLoopSeamAlign(); }))
                           .withChecked(c.loop()->loopSeamAlign()));
    return MenuNode::submenu("区间循环（A-B）", "repeat.circle", std::move(children));
}

std::vector<MenuNode> paramCard(PlayerController& c, ParamCard which) {
    std::vector<MenuNode> nodes;
    switch (which) {
    case ParamCard::loop:
        nodes = loopMenu(c, false).children;
        break;
    case ParamCard::speedPitch:
        for (MenuNode& node : speedMenu(c).children) {
            if (!startsWith(node.title, "打开变速变调面板") && !startsWith(node.title, "收起变速变调面板")) {
                nodes.push_back(std::move(node));
            }
        }
        break;
    case ParamCard::subtitle:
    case ParamCard::autoEq:
        // These cards' own commands (online subtitles, headphone correction) are not in this
        // player yet: their menus hold only the closing pair.
        break;
    }
    appendCloseCard(c, nodes);
    return nodes;
}

} // namespace quarl::MenuCatalog
