#pragma once
// AutoEqBrandRowsModel: the brand browser's rows, the popular brands first, then every brand by
// its initial letter.

#include "UI/Items/Online/AutoEqBrandRow.h"
#include "UI/Items/Shared/RowsModel.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quarl {

// One row per brand: "section" ("major" for the popular ones, else the brand's letter), "name"
// and "count" (its models). The list's section headers follow "section".
class AutoEqBrandRowsModel : public quarl::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the headphone-correction card owns its brand rows")

public:
    enum Role { SectionRole = Qt::UserRole + 1, NameRole, CountRole };

    explicit AutoEqBrandRowsModel(QObject* parent = nullptr);

    const std::vector<AutoEqBrandRow>& rows() const { return rowsOf<AutoEqBrandRow>(); }
    void setRows(std::vector<AutoEqBrandRow> rows) { replaceRows(std::move(rows)); }

    // The first row in that section; -1 when there is none.
    int sectionRow(const QString& section) const;
};

} // namespace quarl
