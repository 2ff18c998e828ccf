/*
 * Copies the player's history into rows and finds out off the GUI thread which of the files still
 * exist. A new player or a changed history runs reload, which resets the rows and then starts
 * recheck. The worker there works on its own copy of the entries and posts its answers to the
 * application's thread, where applyExistence stores them and refreshes one role. The generation
 * number ties an answer to the check that asked for it.
 */
#include "UI/Items/Playlist/PlayHistoryRowsModel.h"
#include "Player/History/HistoryControl.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace quarl {

PlayHistoryRowsModel::PlayHistoryRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void PlayHistoryRowsModel::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        player_ << connect(player_->history(), &HistoryControl::playHistoryChanged, this,
                           &PlayHistoryRowsModel::reload);
    }
    reload();
    emit playerChanged();
}

void PlayHistoryRowsModel::reload() {
    // The history is at most 100 entries and changes one play at a time: a fresh set of rows.
    beginResetModel();
    // Without a player the rows become empty. The answers in exists_ stay until the next check
    // replaces them, so a file known to be gone does not show as present in between.
    entries_ = player_ ? player_->history()->playHistory().items : std::vector<PlayHistoryItem>{};
    endResetModel();
    emit countChanged();
    recheck();
}

void PlayHistoryRowsModel::recheck() {
    // Counted up before the empty check, so that answers still under way for the former entries
    // are dropped even when the history is now empty.
    const uint64_t generation = ++generation_;
    if (entries_.empty()) {
        return;
    }
    // The model may be destroyed while the worker runs. The pointer is therefore carried along and
    // tested only in the queued call, on the application's thread.
    QPointer<PlayHistoryRowsModel> self = this;
    QThreadPool::globalInstance()->start([entries = entries_, generation, self] {
        std::map<std::string, bool> exists;
        for (const PlayHistoryItem& entry : entries) {
            exists[entry.path] = entry.fileExists();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, exists = std::move(exists)] {
                if (self) {
                    self->applyExistence(generation, exists);
                }
            },
            Qt::QueuedConnection);
    });
}

void PlayHistoryRowsModel::applyExistence(uint64_t generation, const std::map<std::string, bool>& exists) {
    if (generation != generation_) {
        return; // the history changed after this check began
    }
    // The whole map is replaced, so paths that have left the history leave it too.
    exists_ = exists;
    if (!entries_.empty()) {
        emit dataChanged(index(0), index(count() - 1), {FileExistsRole});
    }
}

void PlayHistoryRowsModel::replay(const QString& path) {
    if (!player_) {
        return;
    }
    for (const PlayHistoryItem& entry : player_->history()->playHistory().items) {
        if (entry.path == path.toStdString()) {
            // A copy, so that the chosen entry does not depend on the list being walked while the
            // replay runs.
            const PlayHistoryItem chosen = entry;
            player_->history()->replayFromHistory(chosen);
            return;
        }
    }
}

int PlayHistoryRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant PlayHistoryRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const PlayHistoryItem& entry = entries_[static_cast<size_t>(index.row())];
    switch (role) {
    case PathRole:
        return QString::fromStdString(entry.path);
    case TitleRole:
        return QString::fromStdString(entry.title);
    case ArtistRole:
        return QString::fromStdString(entry.artist.value_or(""));
    case FileExistsRole: {
        const auto found = exists_.find(entry.path);
        return found == exists_.end() || found->second;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> PlayHistoryRowsModel::roleNames() const {
    return {{PathRole, "path"}, {TitleRole, "title"}, {ArtistRole, "artist"}, {FileExistsRole, "fileExists"}};
}

} // namespace quarl
