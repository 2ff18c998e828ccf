#pragma once
// AutoEqCardModel: what the headphone-correction card shows of the audio concern, as QML values:
// the list area's form and rows, the brand browser's rows and letters, the selected headphone and
// its drawn curve. The card's controls call the audio concern through it.

#include "Player/PlayerController.h"
#include "PlayerCore/Audio/AutoEqBrandIndex.h"
#include "PlayerCore/Audio/AutoEqEntry.h"
#include "UI/Items/Online/AutoEqBrandRowsModel.h"
#include "UI/Items/Online/AutoEqEntryRowsModel.h"
#include "UI/Items/Shared/PlayerBinding.h"
#include "PlayerCore/Audio/AutoEqCurve.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace quarl {

// Keeps no state of the feature: every value is read from the audio concern when it changes, and
// each list's rows are replaced only when they really changed (new rows reset its view's
// scrolling). An entry row's `key` tells entries apart by all four fields, so the selected one is
// the row whose key is `selectedKey`.
class AutoEqCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::PlayerController* player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString brand READ brand NOTIFY brandChanged)
    // "brand" (an open brand's models), "search" (results over the whole index) or "browse" (the
    // recent headphones and the brand browser).
    Q_PROPERTY(QString listForm READ listForm NOTIFY listFormChanged)
    Q_PROPERTY(quarl::AutoEqEntryRowsModel* rows READ rows CONSTANT)
    // The number of models among `rows` (a model measured by several sources counts once), as the
    // brand list counts them.
    Q_PROPERTY(int modelCount READ modelCount NOTIFY modelCountChanged)
    Q_PROPERTY(quarl::AutoEqEntryRowsModel* recentRows READ recentRows CONSTANT)
    Q_PROPERTY(int recentCount READ recentCount NOTIFY recentRowsChanged)
    // One row per brand: the popular ones under "major", then every brand under its letter.
    Q_PROPERTY(quarl::AutoEqBrandRowsModel* brandRows READ brandRows CONSTANT)
    Q_PROPERTY(QStringList letters READ letters NOTIFY brandIndexChanged)
    Q_PROPERTY(bool hasMajor READ hasMajor NOTIFY brandIndexChanged)
    Q_PROPERTY(bool hasBrandIndex READ hasBrandIndex NOTIFY brandIndexChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectionChanged)
    // A headphone and its curve are both set.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(bool hasCurve READ hasCurve NOTIFY selectionChanged)
    Q_PROPERTY(QString entryName READ entryName NOTIFY selectionChanged)
    Q_PROPERTY(QString entrySource READ entrySource NOTIFY selectionChanged)
    // Counts up with every new curve, so a drawing that depends on it is redone.
    Q_PROPERTY(int curveRevision READ curveRevision NOTIFY selectionChanged)

public:
    explicit AutoEqCardModel(QObject* parent = nullptr);

    PlayerController* player() const { return player_; }
    void setPlayer(PlayerController* player);
    QString query() const;
    void setQuery(const QString& query);
    QString brand() const { return brand_; }
    QString listForm() const { return listForm_; }
    AutoEqEntryRowsModel* rows() { return &rowValues_; }
    int modelCount() const { return modelCount_; }
    AutoEqEntryRowsModel* recentRows() { return &recentValues_; }
    int recentCount() const { return static_cast<int>(recent_.size()); }
    AutoEqBrandRowsModel* brandRows() { return &brandValues_; }
    QStringList letters() const { return letters_; }
    bool hasMajor() const { return hasMajor_; }
    bool hasBrandIndex() const { return brandIndex_.has_value(); }
    QString selectedKey() const { return selectedKey_; }
    bool hasSelection() const { return hasSelection_; }
    bool hasCurve() const { return hasCurve_; }
    QString entryName() const { return entryName_; }
    QString entrySource() const { return entrySource_; }
    int curveRevision() const { return curveRevision_; }

    // Chooses the headphone of that row of `rows` or `recentRows`.
    Q_INVOKABLE void selectRow(int row);
    Q_INVOKABLE void selectRecent(int row);
    Q_INVOKABLE void openBrand(const QString& name);
    // The back button: the query is cleared, then the brand list comes back.
    Q_INVOKABLE void backToBrands();
    // The first row of `brandRows` in that section ("major" or a letter); -1 when there is none.
    Q_INVOKABLE int sectionRow(const QString& section) const;
    // The selected curve's heights at `strength` (−1 … 1, 81 of them); none without a curve.
    Q_INVOKABLE QList<qreal> curveLevels(double strength) const;
    // "35%" for 0.35.
    Q_INVOKABLE QString strengthText(double strength) const;
    // The slider's position as a strength step: rounded to the nearest 0.05.
    Q_INVOKABLE double sliderStrength(double position) const;
    // The text that tells entries apart by their four fields.
    static QString rowKey(const AutoEq::Entry& entry);

signals:
    void playerChanged();
    void queryChanged();
    void brandChanged();
    void listFormChanged();
    void modelCountChanged();
    void recentRowsChanged();
    void brandIndexChanged();
    void selectionChanged();

private:
    void refresh();
    static std::vector<AutoEqEntryRow> rowsOf(const std::vector<AutoEq::Entry>& entries,
                                                         const std::optional<std::string>& trimBrand);

    PlayerBinding player_;
    QString query_;
    QString brand_;
    QString listForm_ = QStringLiteral("browse");
    std::vector<AutoEq::Entry> rows_;
    std::optional<std::string> rowsTrim_;
    AutoEqEntryRowsModel rowValues_;
    int modelCount_ = 0;
    std::vector<AutoEq::Entry> recent_;
    AutoEqEntryRowsModel recentValues_;
    std::optional<AutoEq::BrandIndex> brandIndex_;
    AutoEqBrandRowsModel brandValues_;
    QStringList letters_;
    bool hasMajor_ = false;
    QString selectedKey_;
    bool hasSelection_ = false;
    bool hasCurve_ = false;
    QString entryName_;
    QString entrySource_;
    std::optional<AutoEq::Curve> curve_;
    int curveRevision_ = 0;
};

} // namespace quarl
