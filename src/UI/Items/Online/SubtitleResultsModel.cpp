// SubtitleResultsModel: the found subtitles as rows of the online subtitle card's list.
#include "UI/Items/Online/SubtitleResultsModel.h"

#include <QString>

namespace quarl {

// Turns the answers of a SubtitleControl into list rows: the constructor ties each role to a
// reader of one field, setSubtitles picks the control to follow, and reload hands its results to
// the rows. Each resultsChanged signal runs reload again, so the whole list is replaced.
SubtitleResultsModel::SubtitleResultsModel(QObject* parent)
    : RowsModel(
          std::vector<Field<SubtitleResult>>{
              {FileNameRole, "fileName",
               [](const SubtitleResult& r) -> QVariant { return QString::fromStdString(r.fileName); }},
              {LanguageRole, "language",
               [](const SubtitleResult& r) -> QVariant { return QString::fromStdString(r.language); }},
              {FormatRole, "format",
               [](const SubtitleResult& r) -> QVariant { return QString::fromStdString(r.format); }},
              {DownloadsRole, "downloads",
               [](const SubtitleResult& r) -> QVariant { return static_cast<qlonglong>(r.downloads); }},
              {MatchedByHashRole, "matchedByHash",
               [](const SubtitleResult& r) -> QVariant { return r.matchedByHash; }}},
          parent) {}

void SubtitleResultsModel::setSubtitles(SubtitleControl* subtitles) {
    if (subtitles == subtitles_) {
        return;
    }
    // Drops only the link to the old control; on the first call answered_ is empty and this does
    // nothing.
    disconnect(answered_);
    subtitles_ = subtitles;
    if (subtitles_) {
        answered_ =
            connect(subtitles_, &SubtitleControl::resultsChanged, this, &SubtitleResultsModel::reload);
    }
    // The signal tells only of later answers, so results already there are taken now; a null
    // control empties the list.
    reload();
    emit subtitlesChanged();
}

void SubtitleResultsModel::reload() {
    setRows(subtitles_ ? subtitles_->results() : std::vector<SubtitleResult>{});
}

} // namespace quarl
