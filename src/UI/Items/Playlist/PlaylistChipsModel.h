#pragma once
// PlaylistChipsModel: the user playlists as the playlist panel's chips.

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quarl {

// One row per user playlist in library order: "listID" and "name". The rows are replaced only when
// a playlist was added, removed, renamed or moved, so the chips stay as they are through other
// changes of the library.
class PlaylistChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the playlist rows model owns its chips")

public:
    enum Role { ListIDRole = Qt::UserRole + 1, NameRole };

    struct Chip {
        QString listID;
        QString name;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    explicit PlaylistChipsModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    const std::vector<Chip>& chips() const { return chips_; }
    void setChips(std::vector<Chip> chips);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Chip> chips_;
};

} // namespace quarl
