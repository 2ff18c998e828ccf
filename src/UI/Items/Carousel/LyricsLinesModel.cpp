// LyricsLinesModel: the lines of the playing item's lyrics for the lyrics list, with the current line.
#include "UI/Items/Carousel/LyricsLinesModel.h"

#include "PlayerCore/ViewMath/Carousel/LyricsLineStyle.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"

namespace quarl {

// Mirrors the player's lyrics as list rows and tracks which line is current. Queue, detail and
// lyrics signals lead to reload, which replaces the rows only when the lyrics differ and then
// calls follow; position changes call follow alone, so playback never resets the list.
void LyricsLinesModel::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        player_ << connect(player_, &PlayerController::queueChanged, this, &LyricsLinesModel::reload);
        player_ << connect(player_->covers(), &CoverControl::detailsChanged, this, &LyricsLinesModel::reload);
        player_ << connect(player_->lyricsControl(), &LyricsControl::lyricsChanged, this,
                           &LyricsLinesModel::reload);
        player_ << connect(player_->transport(), &TransportControl::positionChanged, this,
                           &LyricsLinesModel::follow);
    }
    emit playerChanged();
    reload();
}

void LyricsLinesModel::reload() {
    Lyrics next = player_ ? player_->lyrics().value_or(Lyrics{}) : Lyrics{};
    if (next != lyrics_) {
        beginResetModel();
        lyrics_ = std::move(next);
        endResetModel();
        emit linesChanged();
    }
    // Runs even when the lyrics are unchanged, and after a reset it replaces an index that
    // belonged to the old lines.
    follow();
}

void LyricsLinesModel::follow() {
    const auto index =
        player_ ? LyricsLineStyle::currentIndex(lyrics_, player_->transport()->position()) : std::nullopt;
    const int next = index ? static_cast<int>(*index) : -1;
    if (next != current_) {
        current_ = next;
        emit currentIndexChanged();
    }
}

void LyricsLinesModel::seekToLine(int row) {
    // Rows outside the list are ignored, which also keeps the unsigned cast below from wrapping on
    // a negative row.
    if (player_ && lyrics_.isSynced && row >= 0 && row < lineCount()) {
        player_->transport()->seekTo(lyrics_.lines[static_cast<size_t>(row)].time);
    }
}

double LyricsLinesModel::lineBlur(int row, int current) const {
    // A negative row would become a huge size_t, so it gets no blur.
    if (row < 0) {
        return 0;
    }
    // Turns the -1 used for QML back into an empty optional, the reverse of what follow does.
    const std::optional<size_t> now =
        current >= 0 ? std::optional<size_t>(static_cast<size_t>(current)) : std::nullopt;
    return LyricsLineStyle::row(static_cast<size_t>(row), now).blur;
}

int LyricsLinesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : lineCount(); }

QVariant LyricsLinesModel::data(const QModelIndex& index, int role) const {
    // Guards the line lookup against an index from before the list became shorter.
    if (!index.isValid() || index.row() >= lineCount()) {
        return {};
    }
    const Lyrics::Line& line = lyrics_.lines[static_cast<size_t>(index.row())];
    if (role == TextRole) {
        return QString::fromStdString(LyricsLineStyle::shownText(line.text));
    }
    if (role == TimeRole) {
        return line.time;
    }
    return {};
}

QHash<int, QByteArray> LyricsLinesModel::roleNames() const { return {{TextRole, "lineText"}, {TimeRole, "lineTime"}}; }

} // namespace quarl
