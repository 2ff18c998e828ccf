// MenuCatalog: the playlist panel's menus: a queue row, a row of a shown user playlist, and the
// panel's background for the queue and for a shown user playlist. Row actions carry the item's path
// and find its row again when they run, so a list edited while the menu was open moves, plays or
// removes the item the user pointed at, or nothing when it has gone.
#include "Menus/MenuCatalog.h"

#include "Menus/GreyedReasons.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "System/Text/QtText.h"

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;

// The row of the item with this path in the user playlist, or none.
std::optional<int> playlistRowOf(const PlayerController& p, const std::string& listID, const std::string& itemID) {
    // The result is empty when no playlist has this ID any more, for instance after it was deleted
    // while the menu stood open. The callers treat that like a missing item and do nothing.
    const std::optional<UserPlaylist> list = p.library()->library().list(listID);
    if (!list) {
        return std::nullopt;
    }
    // The scan runs from the top and stops at the first item whose ID matches, so the returned row
    // is the item's place in the list as it is now, whatever row the menu was opened on.
    for (size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].id() == itemID) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Why a move is greyed: the row stands at that end already.
constexpr const char* atTop = "已在最前";
constexpr const char* atBottom = "已在最后";

// "添加歌曲…", "添加文件夹…" and a divider, into the shown playlist (or the queue).
std::vector<MenuNode> addToViewedItems(PlayerController& c) {
    // Exactly three nodes come out, the divider last. playlistHeader cuts the first three nodes
    // off the finished menu, so an entry added here must change that count too.
    std::vector<MenuNode> nodes;
    // Both entries call the same method and differ only in the flag: false for songs, true for a
    // folder. Which list receives them is settled when the command runs, so the menu holds no list
    // ID for this.
    nodes.push_back(MenuNode::item("添加歌曲…", "plus",
                                   on(c, [](PlayerController& p) { p.queueing()->addSongsToViewedPlaylist(false); })));
    nodes.push_back(MenuNode::item("添加文件夹…", "folder.badge.plus",
                                   on(c, [](PlayerController& p) { p.queueing()->addSongsToViewedPlaylist(true); })));
    nodes.push_back(MenuNode::divider());
    return nodes;
}

} // namespace

// Builds the menu for the queue item at `index`. The index serves only the titles and the greying
// worked out now; the commands capture the item or its ID and so do not depend on the row staying
// the same.
std::vector<MenuNode> playlistRow(PlayerController& c, int index) {
    const PlayQueue& queue = c.queue();
    // An index outside 0 to count - 1, or any index on an empty queue, gives no menu. The
    // subscript below relies on this check.
    if (index < 0 || index >= queue.count()) {
        return {};
    }
    // This is a copy, not a reference into the queue: the commands run after this function has
    // returned, when the queue may have been edited.
    const MediaItem item = queue.items()[static_cast<size_t>(index)];
    const QString id = toQString(item.id());
    const int count = queue.count();
    // Comparing against an optional keeps this false when nothing is current, with no separate
    // check for an empty value.
    const bool current = queue.currentIndex() == std::optional<int>(index);
    const bool file = item.url.isFileUrl();
    const bool audio = item.kind == MediaKind::audio;

    std::vector<MenuNode> nodes = addItems(c);
    nodes.push_back(MenuNode::item("播放", "play.fill", on(c, [id](PlayerController& p) {
                                       // A row is looked up from the ID at the moment of the
                                       // click. With no row there is nothing to play and the
                                       // command ends quietly.
                                       if (const std::optional<int> row = p.queueing()->rowOf(id)) {
                                           p.transport()->play(*row, std::nullopt);
                                       }
                                   })));
    // "Next" needs a current item to come after, and the current item cannot follow itself, so
    // both cases grey the entry. With row 2 current, row 2 is greyed and row 3 is enabled; with
    // nothing current, all rows are greyed.
    nodes.push_back(MenuNode::item("下一首播放", "text.line.first.and.arrowtriangle.forward",
                                   on(c, [id](PlayerController& p) { p.queueing()->playNextItem(id); }),
                                   !current && queue.currentIndex().has_value())
                        .greyedBecause(GreyedReasons::noPlayNext(c, index)));
    nodes.push_back(MenuNode::item("属性", "info.square",
                                   on(c, [id](PlayerController& p) { p.covers()->toggleProperties(id); })));
    // Tags can be edited only in a local audio file, so a stream and a video are both greyed. The
    // reason is picked from the item itself.
    nodes.push_back(MenuNode::item("编辑标签与封面…", "pencil",
                                   on(c, [id](PlayerController& p) { p.library()->openTagEditor(id); }),
                                   file && audio)
                        .greyedBecause(GreyedReasons::noTagEdit(item)));
    // For a video this entry is left out altogether, unlike the tag entry above, which stays
    // visible but greyed.
    if (audio) {
        nodes.push_back(MenuNode::item("观赏封面", "photo.artframe", on(c, [id](PlayerController& p) {
                                           if (const std::optional<int> row = p.queueing()->rowOf(id)) {
                                               p.carousel()->openCoverViewer(ViewerSource::playlist, *row, std::nullopt,
                                                                             false);
                                           }
                                       })));
    }
    nodes.push_back(MenuNode::divider());
    nodes.push_back(addToPlaylistMenu(c, {item}));
    // Moves relative to where the item stands when the command runs.
    auto moveBy = [id](int (*target)(int row, int count)) {
        // `target` is a plain function pointer, which the captureless lambdas below convert to. It
        // gets the row and the queue length of the moment the command runs, so "move to the end"
        // still reaches the end after the queue has grown.
        return [id, target](PlayerController& p) {
            if (const std::optional<int> row = p.queueing()->rowOf(id)) {
                p.queueing()->moveItem(*row, target(*row, p.queue().count()));
            }
        };
    };
    // The targets are insertion gaps counted while the item is still in place. With 5 items and
    // the item at row 1, up gives 0, down gives 3 (the gap after the neighbour at row 2), top
    // gives 0 and end gives 5. Down therefore adds 2: gap 2 is the item's own lower edge and would
    // leave it where it is.
    std::vector<MenuNode> moves;
    moves.push_back(
        MenuNode::item("上移", "arrow.up", on(c, moveBy([](int row, int) { return row - 1; })), index > 0)
            .greyedBecause(atTop));
    moves.push_back(MenuNode::item("下移", "arrow.down", on(c, moveBy([](int row, int) { return row + 2; })),
                                   index < count - 1)
                        .greyedBecause(atBottom));
    moves.push_back(
        MenuNode::item("移到最前", "arrow.up.to.line", on(c, moveBy([](int, int) { return 0; })), index > 0)
            .greyedBecause(atTop));
    // In a queue of one item, index 0 fails both `index > 0` and `index < count - 1`, so all four
    // moves are greyed.
    moves.push_back(MenuNode::item("移到最后", "arrow.down.to.line",
                                   on(c, moveBy([](int, int total) { return total; })), index < count - 1)
                        .greyedBecause(atBottom));
    nodes.push_back(MenuNode::submenu("移动", "arrow.up.arrow.down", std::move(moves)));
    // The whole item is captured because the call takes an item, not a row. It needs no lookup and
    // still works after the item has left the queue.
    nodes.push_back(MenuNode::item("在文件管理器中显示", "folder",
                                   on(c, [item](PlayerController& p) { p.revealInFinder(item); }), file)
                        .greyedBecause(GreyedReasons::notAFile()));
    nodes.push_back(MenuNode::divider());
    // The row is checked before removing so that the "removed" message appears only when the item
    // was still there to remove.
    nodes.push_back(MenuNode::item("从列表移除", "minus.circle", on(c, [id](PlayerController& p) {
                                       if (p.queueing()->rowOf(id)) {
                                           p.queueing()->removeItem(id);
                                           p.hud()->show("minus.circle", "已移除");
                                       }
                                   }))
                        .asDestructive());
    return nodes;
}

// Picks the background menu by what the panel shows: a user playlist gets userPlaylistBlank, the
// queue gets the menu built below.
std::vector<MenuNode> playlistBlank(PlayerController& c) {
    if (const std::optional<std::string>& id = c.library()->viewingPlaylistID()) {
        return userPlaylistBlank(c, *id);
    }
    // The queue's background holds the whole Playlist menu, built by the same builder.
    std::vector<MenuNode> nodes = addItems(c);
    // The loop keeps the returned vector alive until it ends, so its nodes can be moved out
    // instead of copied.
    for (MenuNode& node : playlist(c)) {
        nodes.push_back(std::move(node));
    }
    nodes.push_back(MenuNode::divider());
    // No items are handed over here, whereas the "new playlist" entry of addToPlaylistMenu passes
    // the chosen ones.
    nodes.push_back(MenuNode::item("用当前列表新建歌单", "plus.rectangle.on.rectangle",
                                   on(c, [](PlayerController& p) { p.library()->createPlaylist(std::nullopt); })));
    return nodes;
}

// `id` may refer to a string owned by the library control, so the commands capture the QString
// copy made below and never the reference.
std::vector<MenuNode> userPlaylistBlank(PlayerController& c, const std::string& id) {
    const std::optional<UserPlaylist> list = c.library()->library().list(id);
    // An unknown playlist counts as an empty one: the menu is still built, with its play entry
    // greyed.
    const bool hasItems = list && !list->items.empty();
    const QString listID = toQString(id);
    std::vector<MenuNode> nodes = addToViewedItems(c);
    nodes.push_back(
        MenuNode::item("播放这个歌单", "play.fill",
                       on(c, [listID](PlayerController& p) { p.library()->playUserPlaylist(listID, 0); }),
                       hasItems)
            .greyedBecause("歌单是空的：先添加歌曲"));
    nodes.push_back(MenuNode::item("重命名", "pencil",
                                   on(c, [listID](PlayerController& p) { p.library()->beginRenamePlaylist(listID); })));
    nodes.push_back(MenuNode::item("删除歌单…", "minus.circle", on(c, [listID](PlayerController& p) {
                                       p.library()->requestDeletePlaylist(listID);
                                   }))
                        .asDestructive());
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("回到当前列表（Esc）", "chevron.backward",
                                   on(c, [](PlayerController& p) { p.library()->viewPlaylist(QString()); })));
    return nodes;
}

// Builds the menu for one row of a user playlist, whether or not that row is playing. Unlike
// playlistRow it reads the list from the library, and its commands need the playlist's ID as well
// as the item's.
std::vector<MenuNode> userPlaylistRow(PlayerController& c, const std::string& id, int row) {
    const std::optional<UserPlaylist> list = c.library()->library().list(id);
    // A missing playlist or a row outside it gives no menu. The missing list is tested first
    // because the size can be read only from a list that exists.
    if (!list || row < 0 || row >= static_cast<int>(list->items.size())) {
        return {};
    }
    const MediaItem item = list->items[static_cast<size_t>(row)];
    const std::string itemID = item.id();
    // The playlist's ID is kept in two forms: the std::string is what playlistRowOf searches with,
    // the QString is what the library control's methods take.
    const QString listID = toQString(id);
    const int count = static_cast<int>(list->items.size());
    const bool file = item.url.isFileUrl();

    std::vector<MenuNode> nodes = addToViewedItems(c);
    nodes.push_back(MenuNode::item("从这首开始播放歌单", "play.fill", on(c, [id, itemID, listID](PlayerController& p) {
                                       if (const std::optional<int> at = playlistRowOf(p, id, itemID)) {
                                           p.library()->playUserPlaylist(listID, *at);
                                       }
                                   })));
    nodes.push_back(MenuNode::item("属性", "info.square", on(c, [itemID](PlayerController& p) {
                                       p.covers()->toggleProperties(toQString(itemID));
                                   })));
    nodes.push_back(
        MenuNode::item(
            "编辑标签与封面…", "pencil",
            on(c, [itemID](PlayerController& p) { p.library()->openTagEditor(toQString(itemID)); }),
            file && item.kind == MediaKind::audio)
            .greyedBecause(GreyedReasons::noTagEdit(item)));
    // Moves by an offset from the row found when the command runs. If the item has slid from row 4
    // to row 2 since the menu opened, "up" moves it from 2 to 1.
    auto moveBy = [id, itemID, listID](int offset) {
        return [id, itemID, listID, offset](PlayerController& p) {
            if (const std::optional<int> at = playlistRowOf(p, id, itemID)) {
                p.library()->movePlaylistRow(*at, *at + offset, listID);
            }
        };
    };
    // The offsets follow the same gap counting as the queue's moves: -1 for up and 2 for down. In
    // a list of 4, row 1 going down targets gap 3, which lies after the item at row 2.
    std::vector<MenuNode> moves;
    moves.push_back(MenuNode::item("上移", "arrow.up", on(c, moveBy(-1)), row > 0).greyedBecause(atTop));
    moves.push_back(
        MenuNode::item("下移", "arrow.down", on(c, moveBy(2)), row < count - 1).greyedBecause(atBottom));
    nodes.push_back(MenuNode::submenu("移动", "arrow.up.arrow.down", std::move(moves)));
    nodes.push_back(MenuNode::item("在文件管理器中显示", "folder",
                                   on(c, [item](PlayerController& p) { p.revealInFinder(item); }), file)
                        .greyedBecause(GreyedReasons::notAFile()));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("从歌单移除", "minus.circle", on(c, [id, itemID, listID](PlayerController& p) {
                                       if (const std::optional<int> at = playlistRowOf(p, id, itemID)) {
                                           p.library()->removeFromPlaylist(*at, listID);
                                       }
                                   }))
                        .asDestructive());
    return nodes;
}

std::vector<MenuNode> playlistHeader(PlayerController& c) {
    // The header has its own history button and add menu: their group (and its divider) is left out.
    const std::optional<std::string>& id = c.library()->viewingPlaylistID();
    // The playlist must still exist as well as be the viewed one; if it is gone, the header falls
    // back to the queue's menu. playlistBlank decides by the viewed ID alone.
    std::vector<MenuNode> nodes = id && c.library()->library().list(*id) ? userPlaylistBlank(c, *id) : playlist(c);
    // With three nodes or fewer nothing would remain after the cut, so there is no menu. The test
    // also keeps the erase below inside the vector.
    if (nodes.size() <= 3) {
        return {};
    }
    // Drops two add entries and their divider. This holds only while both builders open with a
    // group of exactly three nodes, as addToViewedItems does for a user playlist.
    nodes.erase(nodes.begin(), nodes.begin() + 3);
    return nodes;
}

} // namespace quarl::MenuCatalog
