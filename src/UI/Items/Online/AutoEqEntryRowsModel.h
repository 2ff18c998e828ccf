#pragma once
// AutoEqEntryRowsModel: headphone entries as rows of the headphone-correction card's lists.

#include "UI/Items/Online/AutoEqEntryRow.h"
#include "UI/Items/Shared/RowsModel.h"

#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quarl {

// One row per entry: "key" (tells entries apart by all four fields), "name" (shown, the brand
// trimmed off inside an open brand) and "source" (who measured it). New rows replace the old ones
// in one reset, which brings the list's view back to its top.
class AutoEqEntryRowsModel : public quarl::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the headphone-correction card owns its rows")

public:
    enum Role { KeyRole = Qt::UserRole + 1, NameRole, SourceRole };

    explicit AutoEqEntryRowsModel(QObject* parent = nullptr);

    const std::vector<AutoEqEntryRow>& rows() const { return rowsOf<AutoEqEntryRow>(); }
    void setRows(std::vector<AutoEqEntryRow> rows) { replaceRows(std::move(rows)); }
};

} // namespace quarl
