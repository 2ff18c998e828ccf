#pragma once
// SubtitleResultsModel: the found subtitles as rows of the online subtitle card's list.

#include "Player/Online/SubtitleControl.h"
#include "PlayerCore/Lyrics/SubtitleResult.h"
#include "UI/Items/Shared/RowsModel.h"

#include <QMetaObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quarl {

// One row per record of the subtitle concern, in its order: "fileName", "language", "format",
// "downloads" and "matchedByHash". The rows follow each new answer; a row's index is the one
// `SubtitleControl::download` takes.
class SubtitleResultsModel : public quarl::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::SubtitleControl* subtitles READ subtitles WRITE setSubtitles NOTIFY subtitlesChanged)

public:
    enum Role { FileNameRole = Qt::UserRole + 1, LanguageRole, FormatRole, DownloadsRole, MatchedByHashRole };

    explicit SubtitleResultsModel(QObject* parent = nullptr);

    const std::vector<SubtitleResult>& rows() const { return rowsOf<SubtitleResult>(); }
    void setRows(std::vector<SubtitleResult> rows) { replaceRows(std::move(rows)); }

    SubtitleControl* subtitles() const { return subtitles_; }
    void setSubtitles(SubtitleControl* subtitles);

signals:
    void subtitlesChanged();

private:
    void reload();

    QPointer<SubtitleControl> subtitles_;
    QMetaObject::Connection answered_;
};

} // namespace quarl
