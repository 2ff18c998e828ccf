/*
 * Shows the queue or one user playlist as rows and turns changes of that list into model
 * notifications. A new player or playlist id rebuilds the rows through reloadRows, while queue and
 * library signals run sync, which compares the old ids with the new. items_, ids_ and rowByID_
 * describe the same rows and must change together, between the begin and end calls of a
 * notification. refreshDerived then works out the summary, the current row and whether a playlist
 * is on show. The actions change no rows themselves: they command the player's controls, and the
 * rows follow when the signals arrive.
 */
#include "UI/Items/Playlist/PlaylistRowsModel.h"

#include "Player/Queue/QueueControl.h"
#include "PlayerCore/Foundation/TimeFormat.h"
#include "System/Text/QtText.h"
#include "UI/Items/Shared/CoverImageProvider.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Media/CoverArt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

// The tag rows of a flipped row: these keys, in this order, when they hold a value.
constexpr std::pair<const char*, const char*> tagRows[] = {
    {"标题", "title"}, {"歌手", "artist"}, {"专辑", "album"}, {"专辑艺术家", "album_artist"},
    {"音轨", "track"}, {"年份", "date"},   {"流派", "genre"},
};

FactLine labelled(const std::string& label, const std::string& value) { return {toQString(label), toQString(value)}; }

} // namespace

PlaylistRowsModel::PlaylistRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void PlaylistRowsModel::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        CoverImageProvider::installFor(this, player_);
        player_ << connect(player_, &PlayerController::queueChanged, this, &PlaylistRowsModel::sync);
        player_ << connect(player_->library(), &LibraryControl::libraryChanged, this, &PlaylistRowsModel::sync);
        player_ << connect(player_->library(), &LibraryControl::libraryChanged, this,
                            &PlaylistRowsModel::refreshPlaylists);
        // Newly read details can change several roles of the row as well as the total duration,
        // hence both refreshes. rowOf gives -1 for a file that is not in the list on show.
        player_ << connect(player_->covers(), &CoverControl::detailsChanged, this, [this](const QString& path) {
            const int row = rowOf(path);
            if (row >= 0) {
                refreshRoles(row, row);
            }
            refreshDerived();
        });
        player_ << connect(player_->covers(), &CoverControl::coverVersionChanged, this, [this] {
            // With no rows, index(count() - 1) would be index(-1), which is invalid, so nothing is
            // emitted.
            if (!ids_.empty()) {
                emit dataChanged(index(0), index(count() - 1), {CoverSourceRole});
            }
        });
        player_ << connect(player_->covers(), &CoverControl::filePropertiesChanged, this,
                            &PlaylistRowsModel::propertiesChanged);
        player_ << connect(player_->covers(), &CoverControl::flippedRowIDChanged, this,
                            &PlaylistRowsModel::flippedRowIDChanged);
    }
    // Runs for a null player too: sourceItems is then empty, so the rows, the summary and the
    // chips are cleared and the current row becomes -1.
    reloadRows();
    emit flippedRowIDChanged();
    refreshPlaylists();
    emit playerChanged();
}

void PlaylistRowsModel::setPlaylistID(const QString& id) {
    if (playlistID_ == id) {
        return;
    }
    // Set before the reload because sourceItems and refreshDerived read it. playlistIDChanged
    // comes last, when the rows already belong to the new list.
    playlistID_ = id;
    // Another list altogether: its rows replace the old ones.
    reloadRows();
    emit playlistIDChanged();
}

void PlaylistRowsModel::reloadRows() {
    beginResetModel();
    items_ = sourceItems();
    ids_.clear();
    rowByID_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        ids_.push_back(items_[i].id());
        // When an id occurs twice the later row wins: the ids a, b, a map a to row 2.
        rowByID_[ids_.back()] = static_cast<int>(i);
    }
    endResetModel();
    refreshDerived();
    emit listChanged();
}

std::vector<MediaItem> PlaylistRowsModel::sourceItems() const {
    if (!player_) {
        return {};
    }
    if (!playlistID_.isEmpty()) {
        // An id that the library no longer knows falls through to the queue, so deleting the
        // playlist on show brings the queue up at the next sync.
        if (std::optional<UserPlaylist> list = player_->library()->library().list(playlistID_.toStdString())) {
            return list->items;
        }
    }
    return player_->queue().items();
}

void PlaylistRowsModel::sync() {
    if (!player_) {
        return;
    }
    // Kept from before, because refreshDerived below may change the flag.
    const bool showedPlaylist = showsPlaylist_;
    std::vector<MediaItem> next = sourceItems();
    std::vector<std::string> nextIDs;
    nextIDs.reserve(next.size());
    for (const MediaItem& item : next) {
        nextIDs.push_back(item.id());
    }
    // Both sizes are taken now, since adopt moves nextIDs away and the last test of this method
    // still needs them.
    const size_t before = ids_.size();
    const size_t after = nextIDs.size();
    // The common head and tail of the old and new ids.
    size_t head = 0;
    // For a b c d becoming a x b c d the head is 1 (a) and the tail is 3 (b c d). Together they
    // cover the 4 old rows, so the change is one insert at row 1.
    while (head < before && head < after && ids_[head] == nextIDs[head]) {
        ++head;
    }
    size_t tail = 0;
    // The tail may not reach into the head. For a a becoming a a a the head is 2 and the tail
    // stays 0, which gives an insert at row 2; counted without the limit, the same rows would be
    // matched twice and the sum would no longer equal the old count.
    while (tail < before - head && tail < after - head && ids_[before - 1 - tail] == nextIDs[after - 1 - tail]) {
        ++tail;
    }
    // Must run once, after the ids are compared, because it moves next and nextIDs out. Where rows
    // are inserted, removed, moved or reset, it has to stand between the begin and end calls, so
    // that views see the old rows before and the new ones after.
    auto adopt = [&] {
        items_ = std::move(next);
        ids_ = std::move(nextIDs);
        rowByID_.clear();
        for (size_t i = 0; i < ids_.size(); ++i) {
            rowByID_[ids_[i]] = static_cast<int>(i);
        }
    };
    const int first = static_cast<int>(head);
    if (before == after && head == before) {
        adopt(); // same rows; their roles are refreshed below
    } else if (after > before && head + tail == before) {
        beginInsertRows({}, first, first + static_cast<int>(after - before) - 1);
        adopt();
        endInsertRows();
    } else if (before > after && head + tail == after) {
        // For a b c d becoming a d the head and the tail are both 1, which covers the 2 new rows,
        // so rows 1 to 2 are removed.
        beginRemoveRows({}, first, first + static_cast<int>(before - after) - 1);
        adopt();
        endRemoveRows();
    } else if (before == after) {
        // One item taken out of the changed span and put back at its other end is a move.
        const size_t last = before - 1 - tail;
        // The item at head went down to last and the ones between moved up by one. For a b c d
        // becoming a c d b, head is 1 and last is 3: c d matches the new ids from row 1, and b is
        // the new id at row 3. A single replaced item gives last equal to head and fails both
        // tests, as the ids differ there.
        const bool downward = std::equal(ids_.begin() + static_cast<long>(head) + 1, ids_.begin() + static_cast<long>(last) + 1,
                                         nextIDs.begin() + static_cast<long>(head)) &&
                              ids_[head] == nextIDs[last];
        // The mirror case: a b c d becoming d a b c has head 0 and last 3, with a b c found again
        // one row lower and d now at row 0.
        const bool upward = std::equal(ids_.begin() + static_cast<long>(head), ids_.begin() + static_cast<long>(last),
                                       nextIDs.begin() + static_cast<long>(head) + 1) &&
                            ids_[last] == nextIDs[head];
        if (downward) {
            // Qt counts the destination before the move, so the place after row last is last + 1.
            // In the example above, row 1 moves to 4.
            beginMoveRows({}, first, first, {}, static_cast<int>(last) + 1);
            adopt();
            endMoveRows();
        } else if (upward) {
            beginMoveRows({}, static_cast<int>(last), static_cast<int>(last), {}, first);
            adopt();
            endMoveRows();
        } else if (std::is_permutation(ids_.begin(), ids_.end(), nextIDs.begin(), nextIDs.end())) {
            // The same items in another order (a sort): the rows keep their delegates and the
            // list its scroll place; every row shows the item now at its place.
            emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
            // Views hold on to rows through persistent indexes, and these must be remapped between
            // the two layout signals. Their ids are noted before adopt, while ids_ still has the
            // old order.
            const QModelIndexList kept = persistentIndexList();
            std::vector<std::string> keptIDs;
            for (const QModelIndex& index : kept) {
                keptIDs.push_back(ids_[static_cast<size_t>(index.row())]);
            }
            adopt();
            QModelIndexList moved;
            for (const std::string& id : keptIDs) {
                // at() finds each id, because the new ids are a permutation of the old ones. moved
                // must match kept entry by entry for the call below.
                moved << index(rowByID_.at(id));
            }
            changePersistentIndexList(kept, moved);
            emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        } else {
            beginResetModel();
            adopt();
            endResetModel();
        }
    } else {
        // Reached when the count changed by more than one block, as in a b c becoming a x c d: the
        // head is 1 and the tail 0, which covers neither the 3 old rows nor the 4 new ones.
        beginResetModel();
        adopt();
        endResetModel();
    }
    if (!ids_.empty()) {
        // Equal ids do not mean equal items: a title or a duration may have changed, and a row's
        // place decides whether it is the current one.
        refreshRoles(0, count() - 1);
    }
    refreshDerived();
    if (before != after || showedPlaylist != showsPlaylist_) {
        emit listChanged();
    }
}

void PlaylistRowsModel::refreshRoles(int first, int last) {
    // Without a list of roles, dataChanged tells views to read all roles of these rows again.
    emit dataChanged(index(first), index(last));
}

// Recomputes the values that depend on more than the rows, and emits a signal only for a value
// that differs. showsPlaylist_ comes first because the current row below is found in a different
// way for a playlist than for the queue.
void PlaylistRowsModel::refreshDerived() {
    const bool shows = player_ && !playlistID_.isEmpty() &&
                       player_->library()->library().list(playlistID_.toStdString()).has_value();
    if (shows != showsPlaylist_) {
        showsPlaylist_ = shows;
        emit listChanged();
    }
    const QString text = player_ ? summaryOf(items_, player_->covers()) : QString();
    if (text != summary_) {
        summary_ = text;
        emit summaryChanged();
    }
    int current = -1;
    if (player_ && showsPlaylist_) {
        // -1 when the file playing is not in this playlist, or when nothing is current.
        if (const MediaItem* playing = player_->current()) {
            current = rowOf(toQString(playing->id()));
        }
    } else if (player_) {
        // The queue's own index is taken rather than a search by path, so that of two entries for
        // one file the right one is marked.
        current = player_->queue().currentIndex().value_or(-1);
    }
    if (current != currentRow_) {
        currentRow_ = current;
        emit currentRowChanged();
    }
}

QString PlaylistRowsModel::summaryOf(const std::vector<MediaItem>& items, const CoverControl* covers) {
    if (items.empty()) {
        return {};
    }
    double total = 0;
    for (const MediaItem& item : items) {
        const MediaDetails* details = covers ? covers->details(item) : nullptr;
        // The details' duration is preferred, and the stored one is used when the details are not
        // read or hold none.
        std::optional<double> seconds = details && details->item.duration ? details->item.duration : item.duration;
        // An unknown, non-finite or non-positive duration adds nothing to the total, but its item
        // still counts: durations of 200, unknown and 187 give 3 items and 387 seconds.
        if (seconds && std::isfinite(*seconds) && *seconds > 0) {
            total += *seconds;
        }
    }
    return QString::number(items.size()) + QStringLiteral(" 项 · ") + toQString(TimeFormat::clock(total));
}

QString PlaylistRowsModel::flippedRowID() const {
    return player_ ? toQString(player_->covers()->flippedRowID().value_or("")) : QString();
}

// Builds the chips afresh from the library. Without a player the list is empty, which clears them.
void PlaylistRowsModel::refreshPlaylists() {
    std::vector<PlaylistChip> chips;
    if (player_) {
        for (const UserPlaylist& list : player_->library()->library().lists) {
            chips.push_back({toQString(list.id), toQString(list.name)});
        }
    }
    playlists_.setRows(std::move(chips));
}

QString PlaylistRowsModel::playlistName(const QString& id) const {
    if (player_) {
        if (const std::optional<UserPlaylist> list = player_->library()->library().list(id.toStdString())) {
            return toQString(list->name);
        }
    }
    return {};
}

void PlaylistRowsModel::markDrop(int row) {
    if (player_) {
        // Any negative row clears the marker; 0 is a real place, before the first row.
        player_->queueing()->setDropInsert(row < 0 ? std::nullopt : std::optional<int>(row));
    }
}

int PlaylistRowsModel::rowOf(const QString& path) const {
    const auto found = rowByID_.find(path.toStdString());
    return found == rowByID_.end() ? -1 : found->second;
}

// Needs a player, which data() has checked before it calls this. With no current index the
// comparison in the queue case is false for every row.
bool PlaylistRowsModel::isCurrentRow(int row, const MediaItem& item) const {
    // In the queue the current row is the current index, so a file queued twice plays in one row
    // only; a user playlist's row is current when it names the file playing.
    if (!showsPlaylist_) {
        return player_->queue().currentIndex() == std::optional<int>(row);
    }
    const MediaItem* playing = player_->current();
    return playing != nullptr && playing->id() == item.id();
}

// The row must be in range, since items_ is read unchecked. Details can arrive after the row is
// first shown, so the record is looked up at each call rather than stored in items_.
MediaItem PlaylistRowsModel::shownItem(int row) const {
    const MediaItem& stored = items_[static_cast<size_t>(row)];
    if (player_) {
        if (const MediaDetails* details = player_->covers()->details(stored)) {
            return details->item;
        }
    }
    return stored;
}

void PlaylistRowsModel::activate(const QString& path) {
    if (!player_) {
        return;
    }
    if (showsPlaylist_) {
        // The playlist as it stands now: the row of that path in it.
        const std::optional<UserPlaylist> list = player_->library()->library().list(playlistID_.toStdString());
        if (!list) {
            return;
        }
        // The first row with this path is played when the playlist holds it more than once.
        for (size_t i = 0; i < list->items.size(); ++i) {
            if (list->items[i].id() == path.toStdString()) {
                player_->library()->playUserPlaylist(playlistID_, static_cast<int>(i));
                return;
            }
        }
        // A path that has left the playlist plays nothing; the queue is not tried instead.
        return;
    }
    // The queue is asked for the row instead of this model, so the index is valid for the queue as
    // it is now.
    if (const std::optional<int> row = player_->queueing()->rowOf(path)) {
        player_->transport()->play(*row, std::nullopt);
    }
}

void PlaylistRowsModel::moveRow(const QString& path, int to) {
    if (!player_) {
        return;
    }
    const int from = rowOf(path);
    // count() itself is allowed, as the place after the last row: with 4 rows, `to` may be 0 to 4.
    if (from < 0 || to < 0 || to > count()) {
        return;
    }
    if (showsPlaylist_) {
        player_->library()->movePlaylistRow(from, to, playlistID_);
    } else if (const std::optional<int> row = player_->queueing()->rowOf(path)) {
        // The queue resolves the path to its own row, and nothing happens when it no longer holds
        // the path.
        player_->queueing()->move({*row}, to);
    }
}

void PlaylistRowsModel::addRowToPlaylist(const QString& path, const QString& id) {
    const int row = rowOf(path);
    if (player_ && row >= 0 && !id.isEmpty()) {
        // Hands over the item as stored in the list, not the details' record that the row may be
        // showing.
        player_->library()->addToPlaylist({items_[static_cast<size_t>(row)]}, id.toStdString());
    }
}

void PlaylistRowsModel::ensureDetails(const QString& path) {
    const int row = rowOf(path);
    if (player_ && row >= 0) {
        player_->covers()->ensureDetails(items_[static_cast<size_t>(row)]);
    }
}

void PlaylistRowsModel::dropFiles(const QList<QUrl>& urls, int row) {
    if (!player_) {
        return;
    }
    std::vector<Url> files = QueueControl::localFiles(urls);
    if (!showsPlaylist_) {
        // The position taken at the drop, whatever the marker does meanwhile.
        const int at = row < 0 ? static_cast<int>(player_->queue().items().size()) : row;
        player_->queueing()->insertListed(files, at);
        // Cleared at once instead of through markDrop, since the drop is over.
        player_->queueing()->setDropInsert(std::nullopt);
        return;
    }
    if (files.empty()) {
        return;
    }
    // Folders are listed on a worker; the items go to the playlist that was on show at the drop.
    const std::string id = playlistID_.toStdString();
    // The worker holds on to the player and not to this model, so the files still join the
    // playlist if the panel is gone by the time the folders are listed.
    QPointer<PlayerController> player(player_);
    QThreadPool::globalInstance()->start([files = std::move(files), id, player] {
        std::vector<Url> expanded = QueueControl::expand(files);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [expanded = std::move(expanded), id, player] {
                // Checked on the application's thread, where the queued call runs; the library is
                // touched only here and not on the worker.
                if (!player || expanded.empty()) {
                    return;
                }
                std::vector<MediaItem> items;
                for (const Url& url : expanded) {
                    items.emplace_back(url);
                }
                player->library()->addToPlaylist(items, id);
            },
            Qt::QueuedConnection);
    });
}

// Facts for a path whose properties have not been read come back with known false and both lists
// empty.
FileFacts PlaylistRowsModel::properties(const QString& path) const {
    FileFacts facts;
    if (player_) {
        const auto& all = player_->covers()->fileProperties();
        const auto found = all.find(path.toStdString());
        if (found != all.end()) {
            facts.known = true;
            // Walking the table instead of the file's tags gives the panel its fixed order. Tags
            // that are missing or empty are left out.
            for (const auto& [label, key] : tagRows) {
                const auto tag = found->second.tags.find(key);
                if (tag != found->second.tags.end() && !tag->second.empty()) {
                    facts.tags << labelled(label, tag->second);
                }
            }
            for (const auto& [label, value] : found->second.rows) {
                facts.rows << labelled(label, value);
            }
        }
    }
    return facts;
}

// Gives the same source as CoverSourceRole, but by path, and an empty string for a path that is
// not in the list.
QString PlaylistRowsModel::coverSource(const QString& path) {
    const int row = rowOf(path);
    if (!player_ || row < 0) {
        return {};
    }
    const MediaItem item = shownItem(row);
    const std::optional<CoverArt> art = player_->covers()->art(item);
    return art ? CoverImageProvider::source("image", *art, item.id()) : QString();
}

int PlaylistRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PlaylistRowsModel::data(const QModelIndex& index, int role) const {
    // The player is part of this test because the current and cover roles below use it without
    // asking again.
    if (!index.isValid() || index.row() < 0 || index.row() >= count() || !player_) {
        return {};
    }
    const MediaItem item = shownItem(index.row());
    switch (role) {
    case PathRole:
        return toQString(item.id());
    case TitleRole:
        return toQString(item.title);
    // Missing or empty parts are not added, so the dash appears only between an artist and an
    // album and never at an end.
    case SecondaryRole: {
        QStringList parts;
        if (const std::optional<std::string> artist = item.knownArtist(); artist && !artist->empty()) {
            parts << toQString(*artist);
        }
        if (item.album && !item.album->empty()) {
            parts << toQString(*item.album);
        }
        return parts.join(QStringLiteral(" — "));
    }
    case DurationRole:
        return item.duration ? toQString(TimeFormat::clock(*item.duration)) : QStringLiteral("--:--");
    case FormatLineRole:
        return item.formatLine ? toQString(*item.formatLine) : QString();
    case IsVideoRole:
        return item.kind == MediaKind::video;
    case IsRemoteRole:
        // Whatever is not a file URL counts as remote.
        return !item.url.isFileUrl();
    case IsCurrentRole:
        return isCurrentRow(index.row(), item);
    case IsLocalAudioRole:
        return item.url.isFileUrl() && item.kind == MediaKind::audio;
    // Views read this again when coverVersionChanged or new details arrive, through the signals
    // connected in setPlayer.
    case CoverSourceRole: {
        const std::optional<CoverArt> art = player_->covers()->art(item);
        return art ? CoverImageProvider::source("image", *art, item.id()) : QString();
    }
    default:
        return {};
    }
}

// QML delegates reach the roles by these names, so a renamed one has to be renamed there as well.
QHash<int, QByteArray> PlaylistRowsModel::roleNames() const {
    return {
        {PathRole, "path"},
        {TitleRole, "title"},
        {SecondaryRole, "secondary"},
        {DurationRole, "durationText"},
        {FormatLineRole, "formatLine"},
        {IsVideoRole, "isVideo"},
        {IsRemoteRole, "isRemote"},
        {IsCurrentRole, "isCurrent"},
        {IsLocalAudioRole, "isLocalAudio"},
        {CoverSourceRole, "coverSource"},
    };
}

} // namespace quarl
