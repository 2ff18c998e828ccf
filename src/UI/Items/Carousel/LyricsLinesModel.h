#pragma once
// LyricsLinesModel: the lines of the playing item's lyrics for the lyrics list, with the current line.

#include "Player/PlayerController.h"
#include "UI/Items/Shared/PlayerBinding.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// One row per lyric line ("lineText" with "♪" for an empty line, "lineTime" in seconds). `currentIndex` is
// the line current at the position + 0.15 s (−1 for none); it is worked out on every position
// change but announced only when it changes, so the list does nothing between line changes.
class LyricsLinesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool synced READ synced NOTIFY linesChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, TimeRole };

    explicit LyricsLinesModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    int currentIndex() const { return current_; }
    bool synced() const { return lyrics_.isSynced; }
    int lineCount() const { return static_cast<int>(lyrics_.lines.size()); }

    // A tap on a line: synced lyrics seek to its time; plain lyrics do nothing.
    Q_INVOKABLE void seekToLine(int row);
    // The blur radius in points of row `row` while `current` is the current line (−1: none).
    Q_INVOKABLE double lineBlur(int row, int current) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void playerChanged();
    void currentIndexChanged();
    void linesChanged();

private:
    void reload();
    void follow();

    PlayerBinding player_;
    Lyrics lyrics_;
    int current_ = -1;
};

} // namespace quarl
