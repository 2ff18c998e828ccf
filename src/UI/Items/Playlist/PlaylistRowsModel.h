#pragma once
// PlaylistRowsModel: the rows of the playlist panel (the queue, or one user playlist) as a list
// model keyed by item id: edits of the list become row inserts, removals, moves and a sorted
// layout, never a reset.

#include "Player/PlayerController.h"
#include "UI/Items/Playlist/FileFacts.h"
#include "UI/Items/Playlist/PlaylistChipsModel.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace quarl {

class CoverControl;

// One row per item of the list on show: the queue while `playlistID` is empty or names no
// playlist, else that user playlist. Rows keep their identity (the item's path) through edits: an
// item moved is a row move, items added or removed as one block are row inserts or removals, the
// same items in a new order (a sort) are a layout change of the rows in place; any other change
// of the ids rebuilds the rows. Details, covers and the current item refresh the rows'
// roles in place. The actions resolve their row by the item's path when they run.
class PlaylistRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString playlistID READ playlistID WRITE setPlaylistID NOTIFY playlistIDChanged)
    // Whether a user playlist is on show (its id names one of the library's playlists).
    Q_PROPERTY(bool showsPlaylist READ showsPlaylist NOTIFY listChanged)
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    // "12 项 · 47:03": the item count and the total of the known durations; "" without items.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
    // The row of the queue's current item in this list, or -1.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)
    // The user playlists in library order, for the chips.
    Q_PROPERTY(quarl::PlaylistChipsModel* playlists READ playlists CONSTANT)
    // The path of the row turned over to its file properties ("" for none).
    Q_PROPERTY(QString flippedRowID READ flippedRowID NOTIFY flippedRowIDChanged)

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        TitleRole,
        SecondaryRole,   // artist and album joined with " — ", "" when neither is known
        DurationRole,    // "3:07", "--:--" when unknown
        FormatLineRole,  // "" when unknown
        IsVideoRole,
        IsRemoteRole,
        IsCurrentRole,
        IsLocalAudioRole,
        CoverSourceRole, // "image://quarlcover/image/…", "" without art
    };

    explicit PlaylistRowsModel(QObject* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString playlistID() const { return playlistID_; }
    void setPlaylistID(const QString& id);
    bool showsPlaylist() const { return showsPlaylist_; }
    int count() const { return static_cast<int>(ids_.size()); }
    QString summary() const { return summary_; }
    int currentRow() const { return currentRow_; }
    QString flippedRowID() const;
    PlaylistChipsModel* playlists() { return &playlists_; }
    // The name of the user playlist `id` ("" when there is none).
    Q_INVOKABLE QString playlistName(const QString& id) const;

    // The row whose item has this path, or -1.
    Q_INVOKABLE int rowOf(const QString& path) const;
    // Plays the item of that path: the queue entry, or the user playlist from that row.
    Q_INVOKABLE void activate(const QString& path);
    // Moves the row whose item has `path` in front of the row `to` counted before the move (the
    // end when `to` is the count): the queue through its move command, a playlist through its own.
    Q_INVOKABLE void moveRow(const QString& path, int to);
    // The item of the row with `path` joins the user playlist `id` (a row dropped on its chip).
    Q_INVOKABLE void addRowToPlaylist(const QString& path, const QString& id);
    // A row came on screen: the item's file is read once, for its details.
    Q_INVOKABLE void ensureDetails(const QString& path);
    // The drop marker before `row` (-1: cleared after its short delay).
    Q_INVOKABLE void markDrop(int row);
    // Files dropped on the panel: inserted into the queue at `row` (-1: the end), or added to the
    // user playlist on show. Folders are listed off the GUI thread.
    Q_INVOKABLE void dropFiles(const QList<QUrl>& urls, int row);
    // What a flipped row shows of the file at `path`.
    Q_INVOKABLE quarl::FileFacts properties(const QString& path) const;
    // The shown item's cover source for `path` ("" without art).
    Q_INVOKABLE QString coverSource(const QString& path);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The summary text of a list, with the durations the details know taken first.
    static QString summaryOf(const std::vector<MediaItem>& items, const CoverControl* covers);

signals:
    void playerChanged();
    void playlistIDChanged();
    void listChanged();
    void summaryChanged();
    void currentRowChanged();
    void flippedRowIDChanged();
    // The properties known of some file changed (a flipped row reads them again).
    void propertiesChanged();

private:
    // The items of the list on show, as stored.
    std::vector<MediaItem> sourceItems() const;
    // Another list altogether (or another controller): its rows replace the old ones.
    void reloadRows();
    // Brings the rows to the list on show with the smallest change that gets there.
    void sync();
    void refreshRoles(int first, int last);
    void refreshDerived();
    void refreshPlaylists();
    // The item shown on a row: the details' record when read, else the stored one.
    MediaItem shownItem(int row) const;
    // Whether the row shows the item playing.
    bool isCurrentRow(int row, const MediaItem& item) const;

    PlayerBinding player_;
    QString playlistID_;
    bool showsPlaylist_ = false;
    std::vector<MediaItem> items_;
    std::vector<std::string> ids_;
    std::unordered_map<std::string, int> rowByID_;
    QString summary_;
    int currentRow_ = -1;
    PlaylistChipsModel playlists_;
};

} // namespace quarl
