#pragma once
// PlayHistoryRowsModel: the play history's entries as a list model, newest first, with whether each
// entry's file is still there, asked on a worker thread rather than while the rows are drawn.

#include "Player/PlayerController.h"
#include "UI/Items/Shared/PlayerBinding.h"
#include "PlayerCore/Documents/PlayHistoryItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarl {

// One row per history entry. An entry counts as present until the worker's answer says otherwise;
// the answers of a check begun before a later change of the history are dropped. `recheck` asks
// again (the panel calls it each time it comes on screen).
class PlayHistoryRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        TitleRole,
        ArtistRole,
        FileExistsRole,
    };

    explicit PlayHistoryRowsModel(QObject* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    int count() const { return static_cast<int>(entries_.size()); }

    // Replays the entry with this path, as it stands in the history when called.
    Q_INVOKABLE void replay(const QString& path);
    // Asks the file system again, on a worker, whether the entries' files exist.
    Q_INVOKABLE void recheck();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void playerChanged();
    void countChanged();

private:
    void reload();
    void applyExistence(uint64_t generation, const std::map<std::string, bool>& exists);

    PlayerBinding player_;
    std::vector<PlayHistoryItem> entries_;
    std::map<std::string, bool> exists_;
    uint64_t generation_ = 0;
};

} // namespace quarl
