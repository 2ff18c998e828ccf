// MenuCatalog: the card, cover, mini-window, empty-area and parameter-card menus and the submenus
// they share (recent files, playlists, speed and pitch, A-B loop).
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/CardTable.h"
#include "Menus/GreyedReasons.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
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
using ActionTable::Placement;

// A context menu's item from the action table: its title and rules, without its key.
MenuNode plain(PlayerController& c, std::string_view name, std::optional<bool> enabled = std::nullopt) {
    // `enabled` replaces the row's own rule when it has a value. Only mini() passes one, for its
    // transport entries.
    return ActionTable::node(c, name, Placement().noKey().enabledAs(enabled));
}

// Removes each occurrence of `part`. `part` must hold at least one character: an empty one is
// found at every position and the loop would not end.
std::string withoutAll(std::string text, std::string_view part) {
    // The search resumes at `at` and not after it, because the erase has pulled the following text
    // back to that position. Two adjacent copies are thus both removed.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
    return text;
}

// Recent files: the symbol of one entry.
std::string recentSymbol(const Url& url) {
    // Anything that is not a local file counts as an online address, so its extension is not
    // looked at.
    if (!url.isFileUrl()) {
        return "globe";
    }
    const std::string path = url.path();
    const std::string extension = url.pathExtension();
    if (!extension.empty() && MediaFormats::kind(extension) == MediaKind::video) {
        return "film";
    }
    // A folder is recognised from the path's text alone: a closing slash or no extension.
    // "/music/Live" gives the folder symbol, "/music/a.flac" falls through to the note, and so
    // does an extension of an unknown kind.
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
    // Only the host and the path are joined, so the scheme and any query text stay out of the
    // menu.
    return url.host() + url.path();
}

// The row a card menu's command is for, found again when it runs: the row the menu was built at
// when it still holds that item, else the item's row now; nothing once it left the queue. The queue
// can change while a menu is open, and the command must act on the item the user chose.
std::optional<int> rowNow(const PlayerController& p, int builtAt, const std::string& id) {
    const auto& items = p.queue().items();
    // The range is checked before the subscript, with the negative case first because the cast
    // would turn it into a huge number. Trying the original row first also matters when the same
    // item stands in the queue twice: the clicked one is then preferred to the first one.
    if (builtAt >= 0 && static_cast<size_t>(builtAt) < items.size() && items[static_cast<size_t>(builtAt)].id() == id) {
        return builtAt;
    }
    // The item has moved, so the first row holding it is taken. For an item built at row 4, two
    // removals above it lead to row 2.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id() == id) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// A command on the card's item: `body` gets the item's row of the moment it runs.
template <typename Body> std::function<void()> onRow(PlayerController& c, int index, std::string id, Body body) {
    // The index, the ID and the body are stored by value, since the command outlives the card
    // menu's builder. The body may rely on a valid row: it is not called at all when the item has
    // left the queue.
    return on(c, [index, id = std::move(id), body = std::move(body)](PlayerController& p) {
        if (const std::optional<int> row = rowNow(p, index, id)) {
            body(p, *row);
        }
    });
}

// `nodes` without the item of the action-table row `command`.
std::vector<MenuNode> without(std::vector<MenuNode> nodes, std::string_view command) {
    // Compares the node's action name, not its title, so it works whatever the title currently
    // says. Nodes with a different command stay in their order.
    std::erase_if(nodes, [command](const MenuNode& node) { return node.command == command; });
    return nodes;
}

// The closing pair of every parameter card's menu.
void appendCloseCard(PlayerController& c, std::vector<MenuNode>& nodes) {
    // Must be called last, after the card's own entries, for the divider to separate the closing
    // entry from them.
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("收起这张卡片（Esc）", "chevron.down", on(c, [](PlayerController& p) {
                                       // The card may have been closed by other means while the
                                       // menu was open, so this asks again before closing.
                                       if (p.cards()->activeCard()) {
                                           p.cards()->closeCard();
                                       }
                                   })));
}

} // namespace

// The opening group shared by several menus. Callers either take the returned vector as the start
// of their own or move its nodes in further down, as blank() does; the closing divider saves them
// from adding one.
std::vector<MenuNode> addItems(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(plain(c, "addSongs"));
    nodes.push_back(plain(c, "addFolder"));
    nodes.push_back(MenuNode::divider());
    return nodes;
}

// Lists the recent files and addresses in the order the history gives them, followed by the entry
// that clears them.
MenuNode recentMenu(PlayerController& c) {
    std::vector<MenuNode> children;
    // Each command holds its own copy of the URL, so it opens the right entry even if the history
    // has been reordered or cleared since.
    for (const Url& url : c.history()->recent()) {
        children.push_back(
            MenuNode::item(recentTitle(url), recentSymbol(url),
                           on(c, [url](PlayerController& p) { p.history()->openRecent(url); })));
    }
    // This test has to come before the divider and the clearing entry are added, as the vector
    // would no longer be empty after them.
    if (children.empty()) {
        children.push_back(MenuNode::header("暂无记录"));
    }
    children.push_back(MenuNode::divider());
    // Stays visible but greyed when there is nothing to clear.
    children.push_back(MenuNode::item("清除最近打开", "clock.arrow.circlepath",
                                      on(c, [](PlayerController& p) { p.history()->clearRecent(); }),
                                      !c.history()->recent().empty())
                           .greyedBecause("没有最近打开的记录"));
    return MenuNode::submenu("最近打开", "clock", std::move(children));
}

MenuNode onlineCoverItem(PlayerController& c) {
    // The trailing underscore keeps this name apart from the function `on`, which is called a few
    // lines below.
    const bool on_ = c.covers()->onlineCoversEnabled();
    return MenuNode::item("自动补封面（联网查官方封面）", "photo.on.rectangle",
                          on(c,
                             [](PlayerController& p) {
                                 // Reads the setting afresh and sets its opposite, so the switch
                                 // is right even if the setting changed after the menu was built.
                                 // The tick shows the older value.
                                 p.covers()->setOnlineCoversEnabled(!p.covers()->onlineCoversEnabled(),
                                                                    false);
                             }))
        .withChecked(on_);
}

// Shared by the card menu and the queue rows. It offers the user playlists as targets, and a new
// playlist that starts with the same items.
MenuNode addToPlaylistMenu(PlayerController& c, const std::vector<MediaItem>& items) {
    std::vector<MenuNode> children;
    // Each command captures a copy of the items and the list's ID. `items` is a reference to the
    // caller's temporary, and the lists may have changed by the time the command runs.
    for (const UserPlaylist& list : c.library()->library().lists) {
        children.push_back(MenuNode::item(
            list.name, "music.note.list",
            on(c, [items, id = list.id](PlayerController& p) { p.library()->addToPlaylist(items, id); })));
    }
    // With no playlists yet, the divider is left out so the submenu does not start with one.
    if (!children.empty()) {
        children.push_back(MenuNode::divider());
    }
    children.push_back(
        MenuNode::item("新建歌单", "plus", on(c, [items](PlayerController& p) { p.library()->createPlaylist(items); })));
    return MenuNode::submenu("加入歌单", "text.badge.plus", std::move(children));
}

// Builds the menu of one card. The titles and the greying describe the state now, while most
// commands go through onRow, which finds the item's row again and then checks the state once more.
std::vector<MenuNode> card(PlayerController& c, int index) {
    const PlayQueue& queue = c.queue();
    // An index outside the queue gives no menu, which also protects the subscript below.
    if (index < 0 || index >= queue.count()) {
        return {};
    }
    // Copied, because some commands capture the whole item and run after this function has
    // returned.
    const MediaItem item = queue.items()[static_cast<size_t>(index)];
    const std::string id = item.id();
    const bool current = queue.currentIndex() && *queue.currentIndex() == index;
    const bool audio = item.kind == MediaKind::audio;
    const bool file = item.url.isFileUrl();

    std::vector<MenuNode> nodes = addItems(c);

    // Transport: whether the card's item is current is asked again when the command runs.
    const auto isCurrent = [](const PlayerController& p, int row) {
        // The optional is tested before it is read. The lambda captures nothing, so the commands
        // can keep copies of it without tying themselves to this call.
        return p.queue().currentIndex() && *p.queue().currentIndex() == row;
    };
    // Only the current item can be the one playing, so any other card offers "play" even while
    // music is running.
    const bool pausing = current && c.transport()->isPlaying();
    nodes.push_back(MenuNode::item(pausing ? "暂停" : "播放", pausing ? "pause.fill" : "play.fill",
                                   onRow(c, index, id, [isCurrent](PlayerController& p, int row) {
                                       // The current item is toggled, which keeps its position;
                                       // another one is started from its row.
                                       if (isCurrent(p, row)) {
                                           p.transport()->togglePlay();
                                       } else {
                                           p.transport()->play(row, std::nullopt);
                                       }
                                   })));
    nodes.push_back(MenuNode::item("下一首播放", "text.line.first.and.arrowtriangle.forward",
                                   onRow(c, index, id,
                                         [isCurrent](PlayerController& p, int row) {
                                             // Repeats the conditions that enabled the entry,
                                             // because the item may have become current, or the
                                             // current item may have gone, since the menu was
                                             // built.
                                             if (!isCurrent(p, row) && p.queue().currentIndex()) {
                                                 p.queueing()->playNext(row);
                                             }
                                         }),
                                   !current && queue.currentIndex().has_value())
                        .greyedBecause(GreyedReasons::noPlayNext(c, index)));
    // "Flip back" needs both conditions: the window is lifted, and this card is the current item.
    // For any other card the entry shows that card's information.
    const bool flipBack = current && c.window()->isLifted();
    nodes.push_back(MenuNode::item(flipBack ? "翻回封面" : "显示属性与歌词",
                                   flipBack ? "chevron.backward" : "info.circle",
                                   onRow(c, index, id, [isCurrent](PlayerController& p, int row) {
                                       // The choice between flipping back and showing information
                                       // is made again here, so the title is only a picture of the
                                       // moment it was built.
                                       if (isCurrent(p, row) && p.window()->isLifted()) {
                                           p.window()->exitLift();
                                       } else {
                                           p.showInfo(row);
                                       }
                                   })));
    if (audio) {
        nodes.push_back(
            MenuNode::item("观赏封面", "photo.artframe", onRow(c, index, id, [](PlayerController& p, int row) {
                               // The source is chosen when the command runs: the lifted card, or the
                               // carousel.
                               const bool lifted =
                                   p.window()->isLifted() && row == p.carousel()->physics().centeredIndex();
                               p.carousel()->openCoverViewer(lifted ? ViewerSource::lifted : ViewerSource::carousel,
                                                 row, std::nullopt, false);
                           })));
    }
    // This shortcut appears only for a generated cover. coverItems offers the same action in the
    // cover submenu for all items and greys it where it does not apply.
    if (c.covers()->isGeneratedCover(index)) {
        nodes.push_back(MenuNode::item("随机重新生成封面", "dice", onRow(c, index, id, [](PlayerController& p, int row) {
                                           p.covers()->rerollCover(row);
                                       })));
    }
    // Goes through `on` and not `onRow`, because the editor works by the item's ID and needs no
    // row. It can therefore open even after the item has left the queue.
    nodes.push_back(MenuNode::item("编辑标签与封面…", "pencil",
                                   on(c,
                                      [id = item.id()](PlayerController& p) {
                                          p.library()->openTagEditor(QString::fromStdString(id));
                                      }),
                                   audio && file)
                        .greyedBecause(GreyedReasons::noTagEdit(item)));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(addToPlaylistMenu(c, {item}));
    // The list is empty only for an index outside the queue, which was ruled out above. The flag
    // is read before the vector is moved into the submenu.
    std::vector<MenuNode> cover = coverItems(c, index);
    const bool hasCover = !cover.empty();
    nodes.push_back(MenuNode::submenu("封面", "photo", std::move(cover), hasCover));
    nodes.push_back(MenuNode::item("在文件管理器中显示", "folder",
                                   on(c, [item](PlayerController& p) { p.revealInFinder(item); }), file)
                        .greyedBecause(GreyedReasons::notAFile()));
    nodes.push_back(MenuNode::divider());
    // onRow skips the whole body when the item has already gone, so neither a removal nor the
    // "removed" message happens then.
    nodes.push_back(MenuNode::item("从播放列表移除", "minus.circle",
                                   onRow(c, index, id,
                                         [](PlayerController& p, int row) {
                                             p.queueing()->remove(row);
                                             p.hud()->show("minus.circle", "已移除");
                                         }))
                        .asDestructive());
    return nodes;
}

// Builds the cover entries for one item; card() puts them into its submenu. Entries that do not
// apply stay in place and are greyed with a reason, so the list keeps its shape from item to item.
std::vector<MenuNode> coverItems(PlayerController& c, int index) {
    const PlayQueue& queue = c.queue();
    if (index < 0 || index >= queue.count()) {
        return {};
    }
    const MediaItem& item = queue.items()[static_cast<size_t>(index)];
    // The commands capture this copy. `item` is only a reference into the queue and is used no
    // longer than this call.
    const std::string path = item.id();
    const bool audio = item.kind == MediaKind::audio;
    // These two facts decide most of the greying below: whether the file carries its own cover,
    // and whether one was found online. The file's own cover takes precedence wherever both are
    // tested.
    const bool fileCover = c.covers()->fileCoverIDs().count(path) != 0;
    const bool found = c.covers()->foundOnline(path);
    // Why an entry is greyed: the item is a video, or the cover it shows rules the entry out.
    const std::string noAlbumCover = "视频没有专辑封面";
    const std::string inUse = fileCover ? "用的是文件自带的封面"
                              : found   ? "用的是联网找到的封面"
                                        : "用的是真实封面";

    std::vector<MenuNode> nodes;
    // The source text can carry a "current:" prefix, which is cut out here because the header has
    // its own lead-in.
    nodes.push_back(
        MenuNode::header("专辑封面 · " + withoutAll(c.covers()->coverSourceText(path), "当前：")));
    // A found cover changes only the title and the symbol. What blocks the search is a video or a
    // cover in the file itself.
    nodes.push_back(MenuNode::item(found ? "重新查找封面" : "联网查找封面",
                                   found ? "arrow.clockwise" : "magnifyingglass",
                                   onRow(c, index, path,
                                         [](PlayerController& p, int row) { p.covers()->refetchCover(row); }),
                                   audio && !fileCover)
                        .greyedBecause(audio ? "文件自带封面，不用联网查找" : noAlbumCover));
    // Going back to the default makes sense only from a cover found online. The reasons are tried
    // in order: video first, then a cover in the file; what is left is an audio item with nothing
    // found, which already shows the default.
    nodes.push_back(
        MenuNode::item(
            "改用默认封面", "square.dashed",
            onRow(c, index, path, [](PlayerController& p, int row) { p.covers()->useDefaultCover(row); }),
            found && audio && !fileCover)
            .greyedBecause(!audio      ? noAlbumCover
                           : fileCover ? inUse
                                       : "现在用的就是默认封面"));
    // For audio the reason is put together from the cover in use: a file cover gives its own
    // sentence with "not generated" added to it.
    nodes.push_back(MenuNode::item("换一张生成封面", "dice",
                                   onRow(c, index, path,
                                         [](PlayerController& p, int row) { p.covers()->rerollCover(row); }),
                                   c.covers()->isGeneratedCover(index))
                        .greyedBecause(audio ? inUse + "，不是生成的" : noAlbumCover));
    // Unlike the entries above, this one is a setting of the whole player and ignores the item.
    nodes.push_back(onlineCoverItem(c));
    return nodes;
}

// The menu of the mini window, kept to transport, mute, floating and the way out. Mute and
// floating follow the action table's own rules.
std::vector<MenuNode> mini(PlayerController& c) {
    std::vector<MenuNode> nodes;
    // The mini window's transport is always offered; a command with nothing to act on does nothing.
    nodes.push_back(plain(c, "playPause", true));
    nodes.push_back(plain(c, "previous", true));
    nodes.push_back(plain(c, "next", true));
    nodes.push_back(plain(c, "mute"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(plain(c, "floating"));
    nodes.push_back(MenuNode::item("退出迷你窗", "arrow.up.backward.and.arrow.down.forward",
                                   on(c, [](PlayerController& p) { p.window()->togglePinnedMini(); })));
    return nodes;
}

// Builds the menu of the empty area. The leading groups depend on the window's state and can
// appear together; from the add entries down, the menu has the same entries each time.
std::vector<MenuNode> blank(PlayerController& c) {
    std::vector<MenuNode> nodes;
    // The groups that leave the current layer come first, each with its divider.
    if (c.window()->isLifted()) {
        // The window may have left the lifted state while the menu was open, so the command tests
        // it again before leaving it.
        nodes.push_back(MenuNode::item("翻回封面", "chevron.backward", on(c, [](PlayerController& p) {
                                           if (p.window()->isLifted()) {
                                               p.window()->exitLift();
                                           }
                                       })));
        nodes.push_back(MenuNode::divider());
    }
    // All three conditions are needed for the video to fill the stage: the current item is a
    // video, its stage has not been dismissed, and the playing tab is shown.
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
    nodes.push_back(plain(c, "openURL"));
    nodes.push_back(recentMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(plain(c, "miniWindow"));
    nodes.push_back(plain(c, "floating"));
    nodes.push_back(plain(c, "fullScreen"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(plain(c, "shortcutsHelp"));
    return nodes;
}

// Combines speed and pitch in one submenu. Its header gives the exact current values, so a speed
// that matches no fixed rate can still be read there.
MenuNode speedMenu(PlayerController& c) {
    const double speed = c.transport()->speed();
    const int semitones = c.audio()->pitchSemitones();
    const int cents = c.audio()->pitchCents();
    std::vector<MenuNode> rates;
    // The order here is the order in the menu. All of these values are exact in binary, so the
    // comparison with 1.0 below is reliable.
    static constexpr std::array<double, 7> speeds{0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0};
    for (double s : speeds) {
        std::string title;
        if (s == 1.0) {
            title = "正常（1×）";
        } else {
            char text[32];
            // %g drops trailing zeros: 0.5 gives "0.5×" and 2.0 gives "2×". The longest titles,
            // such as "1.25×", take only a few bytes of the buffer.
            std::snprintf(text, sizeof text, "%g×", s);
            title = text;
        }
        // Normal speed comes from the action table instead of being built here, so its title and
        // rules are shared with the other places that show it.
        if (s == 1.0) {
            rates.push_back(ActionTable::node(c, "speedNormal"));
            continue;
        }
        // The tolerance absorbs small differences in the stored speed: 1.252 ticks 1.25×, while
        // 1.3 ticks none of them.
        rates.push_back(MenuNode::item(title, std::nullopt,
                                       on(c, [s](PlayerController& p) { p.transport()->setSpeed(s, true); }))
                            .withChecked(std::abs(speed - s) < 0.005));
    }

    std::vector<MenuNode> children;
    children.push_back(MenuNode::header("速度 " + SpeedPitch::speedText(speed) + " · 音调 " +
                                        SpeedPitch::pitchText(semitones, cents)));
    children.push_back(MenuNode::submenu("常用速度", "list.bullet", std::move(rates)));
    children.push_back(ActionTable::node(c, "pitchUp"));
    children.push_back(ActionTable::node(c, "pitchDown"));
    children.push_back(MenuNode::divider());
    children.push_back(ActionTable::node(c, "resetSpeedPitch"));
    children.push_back(ActionTable::node(c, "speedPanel"));
    return MenuNode::submenu("变速与变调", "speedometer", std::move(children));
}

// `shortcuts` decides whether the rows show their keys. The play-bar menus pass false; progressBar
// also takes the children of this submenu and shows them directly in its own menu.
MenuNode loopMenu(PlayerController& c, bool shortcuts) {
    // A section can be looped only in loaded media whose length is known, so a stream without a
    // duration does not qualify.
    const bool loopable = c.transport()->hasMedia() && c.transport()->duration().has_value();
    // Captures the controller by reference, which is sound because the lambda is used only inside
    // this call and is not stored in any node.
    const auto keyed = [&c, shortcuts](const char* name) {
        return ActionTable::node(c, name, Placement().keyed(shortcuts));
    };
    std::vector<MenuNode> children;
    // Loop points.
    children.push_back(keyed("loopStart"));
    children.push_back(keyed("loopEnd"));
    children.push_back(keyed("clearLoop"));
    // Chorus search.
    children.push_back(MenuNode::divider());
    children.push_back(keyed("findChorus"));
    // Detected sections.
    const auto& sections = c.loop()->sections();
    // Without detected sections the submenu is left out rather than greyed; the chorus search
    // above stays available.
    if (!sections.empty()) {
        std::vector<MenuNode> list;
        for (size_t i = 0; i < sections.size(); ++i) {
            const auto& section = sections[i];
            // A wide space separates the label from the times, and a dash joins the start and the
            // end.
            const std::string title = section.label + "\u3000" + TimeFormat::clock(section.start) + "\u2013" +
                                      TimeFormat::clock(section.end);
            const auto& a = c.loop()->abA();
            // Only the loop's start is compared, with a tolerance of 0.05 seconds. A section
            // starting at 42.00 is ticked for a start point of 42.03 but not for 42.10; with no
            // start point set nothing is ticked.
            const bool looped = a && std::abs(*a - section.start) < 0.05;
            list.push_back(
                MenuNode::item(title, std::nullopt,
                               on(c, [i](PlayerController& p) { p.loop()->loopSection(static_cast<int>(i)); }))
                    .withChecked(looped));
        }
        children.push_back(MenuNode::submenu("循环某一段", "rectangle.split.3x1", std::move(list), loopable)
                               .greyedBecause(GreyedReasons::noLoop(c)));
    }
    // Loop area.
    children.push_back(MenuNode::divider());
    children.push_back(keyed("loopEditor"));
    children.push_back(ActionTable::node(c, "loopSeam"));
    return MenuNode::submenu("区间循环（A-B）", "repeat.circle", std::move(children));
}

// Takes the entries from the card table's row, so what a card offers is defined there and this
// method adds only what all the cards share.
std::vector<MenuNode> paramCard(PlayerController& c, ParamCard which) {
    const CardRow& row = CardTable::row(which);
    std::vector<MenuNode> nodes = row.menu(c);
    // The row's name is also the command that toggles the card. It is removed unless the row asks
    // to keep it, because the closing entry added below already does that job.
    if (!row.menuKeepsToggle) {
        nodes = without(std::move(nodes), row.name);
    }
    appendCloseCard(c, nodes);
    return nodes;
}

} // namespace quarl::MenuCatalog
