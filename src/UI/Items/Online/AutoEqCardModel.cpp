/*
 * Mirrors the audio concern's headphone-correction state into cached values for QML and passes the
 * card's actions back to it. An action changes no cached value itself: it calls AudioControl, and
 * autoEqChanged then brings the result in through refresh(). That compares the new state with the
 * cached copies and signals the groups that differ. Row numbers from the view are looked up in
 * rows_ and recent_, so those must keep the order of the row models built from them.
 */
#include "UI/Items/Online/AutoEqCardModel.h"

#include "PlayerCore/Audio/AutoEq.h"
#include "PlayerCore/Audio/AutoEqCurvePlot.h"
#include "System/Text/QtText.h"
#include "Player/Audio/AudioControl.h"

#include <algorithm>

namespace quarl {

namespace {

// The card's search shows at most this many results.
constexpr size_t searchLimit = 60;
// The recent list shows the newest three.
constexpr size_t recentShown = 3;

} // namespace

AutoEqCardModel::AutoEqCardModel(QObject* parent) : QObject(parent) {}

void AutoEqCardModel::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    if (player_) {
        player_ << connect(player_->audio(), &AudioControl::autoEqChanged, this, &AutoEqCardModel::refresh);
    }
    emit playerChanged();
    // Reads the present state at once, since the connection reports only later changes.
    refresh();
}

QString AutoEqCardModel::query() const {
    return query_;
}

// query_ is left alone here; refresh() sets it and emits queryChanged once the audio concern holds
// the new text.
void AutoEqCardModel::setQuery(const QString& query) {
    if (player_) {
        player_->audio()->setAutoEqQuery(query.toStdString());
    }
}

// The control character between fields keeps "ab" + "c" apart from "a" + "bc". The leading 1 or 0
// keeps an entry with an empty rig apart from one with no rig.
QString AutoEqCardModel::rowKey(const AutoEq::Entry& entry) {
    const QChar gap(0x1f);
    return toQString(entry.name) + gap + toQString(entry.source) + gap +
           (entry.rig ? QStringLiteral("1") + toQString(*entry.rig) : QStringLiteral("0")) + gap +
           toQString(entry.path);
}

// Keeps the order and number of the entries, which selectRow() and selectRecent() rely on. Without
// a trimBrand the full name is shown.
std::vector<AutoEqEntryRow> AutoEqCardModel::rowsOf(const std::vector<AutoEq::Entry>& entries,
                                                               const std::optional<std::string>& trimBrand) {
    std::vector<AutoEqEntryRow> rows;
    rows.reserve(entries.size());
    for (const AutoEq::Entry& entry : entries) {
        rows.push_back({rowKey(entry), toQString(trimBrand ? AutoEq::modelName(entry, *trimBrand) : entry.name),
                        toQString(entry.displaySource())});
    }
    return rows;
}

void AutoEqCardModel::refresh() {
    if (!player_) {
        return;
    }
    const AudioControl& audio = *player_->audio();

    const QString query = toQString(audio.autoEqQuery());
    if (query != query_) {
        query_ = query;
        emit queryChanged();
    }
    const QString brand = audio.autoEqBrand() ? toQString(*audio.autoEqBrand()) : QString();
    if (brand != brand_) {
        brand_ = brand;
        emit brandChanged();
    }

    // The list area: an open brand's models (narrowed by the query), the query's results over the
    // whole index, or the browser.
    QString form;
    // Both stay empty in the "browse" form, so leaving a brand or a search also empties the list.
    std::vector<AutoEq::Entry> rows;
    std::optional<std::string> trim;
    if (audio.autoEqBrand()) {
        form = QStringLiteral("brand");
        trim = audio.autoEqBrand();
        // An empty query skips the search and with it the limit: a brand with 100 models lists all
        // 100, while a query inside it gives at most 60.
        rows = audio.autoEqQuery().empty() ? audio.autoEqBrandModels()
                                           : AutoEq::search(audio.autoEqBrandModels(), audio.autoEqQuery(), searchLimit);
    } else if (!audio.autoEqQuery().empty()) {
        form = QStringLiteral("search");
        rows = AutoEq::search(audio.autoEqIndex(), audio.autoEqQuery(), searchLimit);
    } else {
        form = QStringLiteral("browse");
    }
    // The trim is compared too, because the same entries show other names once a brand is trimmed
    // off.
    if (rows != rows_ || trim != rowsTrim_) {
        rows_ = std::move(rows);
        rowsTrim_ = std::move(trim);
        // Built from the members, as the locals have just been moved from.
        rowValues_.setRows(rowsOf(rows_, rowsTrim_));
        if (const int count = static_cast<int>(AutoEq::modelCount(rows_)); count != modelCount_) {
            modelCount_ = count;
            emit modelCountChanged();
        }
    }
    // Signalled after the rows are replaced, so a handler of listFormChanged already finds the new
    // form's rows.
    if (form != listForm_) {
        listForm_ = form;
        emit listFormChanged();
    }

    // The smaller count keeps the end iterator inside the list: 5 recent entries give 3, 2 give 2,
    // none gives an empty copy.
    std::vector<AutoEq::Entry> recent(audio.autoEqRecent().begin(),
                                      audio.autoEqRecent().begin() +
                                          static_cast<std::ptrdiff_t>(std::min(recentShown, audio.autoEqRecent().size())));
    if (recent != recent_) {
        recent_ = std::move(recent);
        recentValues_.setRows(rowsOf(recent_, std::nullopt));
        emit recentRowsChanged();
    }

    if (audio.autoEqBrandIndex() != brandIndex_) {
        brandIndex_ = audio.autoEqBrandIndex();
        std::vector<AutoEqBrandRow> brandRows;
        // Cleared before the check below, so an index that goes away leaves no letters or brand
        // rows behind.
        letters_.clear();
        hasMajor_ = brandIndex_ && !brandIndex_->major.empty();
        if (brandIndex_) {
            auto add = [&brandRows](const QString& section, const AutoEq::BrandIndex::Brand& b) {
                brandRows.push_back({section, toQString(b.name), static_cast<int>(b.count)});
            };
            for (const auto& b : brandIndex_->major) {
                add(QStringLiteral("major"), b);
            }
            for (const auto& section : brandIndex_->sections) {
                for (const auto& b : section.brands) {
                    add(toQString(section.letter), b);
                }
            }
            for (const std::string& letter : brandIndex_->letters()) {
                letters_.push_back(toQString(letter));
            }
        }
        brandValues_.setRows(std::move(brandRows));
        emit brandIndexChanged();
    }

    const auto& entry = audio.autoEqEntry();
    const QString key = entry ? rowKey(*entry) : QString();
    // The entry and the curve can be set separately: a curve without an entry makes hasCurve true
    // and hasSelection false.
    const bool selection = entry && audio.autoEqCurve();
    const bool curveSet = audio.autoEqCurve().has_value();
    const QString name = entry ? toQString(entry->name) : QString();
    const QString source = entry ? toQString(entry->displaySource()) : QString();
    const bool newCurve = audio.autoEqCurve() != curve_;
    // These values share one signal, so all are stored before it is emitted and a handler never
    // sees a new name with an old curve.
    if (key != selectedKey_ || selection != hasSelection_ || curveSet != hasCurve_ || name != entryName_ ||
        source != entrySource_ || newCurve) {
        selectedKey_ = key;
        hasSelection_ = selection;
        hasCurve_ = curveSet;
        entryName_ = name;
        entrySource_ = source;
        if (newCurve) {
            curve_ = audio.autoEqCurve();
            // Losing the curve counts as well, so a drawing bound to the revision is also redone
            // when there is nothing left to draw.
            ++curveRevision_;
        }
        emit selectionChanged();
    }
}

void AutoEqCardModel::selectRow(int row) {
    // With 3 rows, 0 to 2 select; -1 or 3 does nothing.
    if (player_ && row >= 0 && static_cast<size_t>(row) < rows_.size()) {
        player_->audio()->selectAutoEq(rows_[static_cast<size_t>(row)]);
    }
}

void AutoEqCardModel::selectRecent(int row) {
    if (player_ && row >= 0 && static_cast<size_t>(row) < recent_.size()) {
        player_->audio()->selectAutoEq(recent_[static_cast<size_t>(row)]);
    }
}

void AutoEqCardModel::openBrand(const QString& name) {
    if (player_) {
        player_->audio()->openAutoEqBrand(name.toStdString());
    }
}

void AutoEqCardModel::backToBrands() {
    if (!player_) {
        return;
    }
    // The query goes first: with the brand closed while a query remained, a refresh in between
    // would switch to search results over the whole index. From a plain search, clearing the query
    // is enough.
    player_->audio()->setAutoEqQuery({});
    if (player_->audio()->autoEqBrandOpen()) {
        player_->audio()->closeAutoEqBrand();
    }
}

int AutoEqCardModel::sectionRow(const QString& section) const { return brandValues_.sectionRow(section); }

QList<qreal> AutoEqCardModel::curveLevels(double strength) const {
    // Works from the cached curve_, the one curveRevision last counted; strength is an argument,
    // so trying another strength changes no state here.
    QList<qreal> levels;
    if (curve_) {
        for (double level : AutoEq::plotLevels(*curve_, strength)) {
            levels.push_back(level);
        }
    }
    return levels;
}

QString AutoEqCardModel::strengthText(double strength) const {
    return toQString(AutoEq::strengthPercentText(strength)) + QLatin1Char('%');
}

// Leaves the rounding to AudioControl, so no second step rule is kept here.
double AutoEqCardModel::sliderStrength(double position) const {
    return AudioControl::quantizedStrength(position);
}

} // namespace quarl
