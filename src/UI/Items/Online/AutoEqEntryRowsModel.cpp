// AutoEqEntryRowsModel: headphone entries as rows of the headphone-correction card's lists.
#include "UI/Items/Online/AutoEqEntryRowsModel.h"

namespace quarl {

AutoEqEntryRowsModel::AutoEqEntryRowsModel(QObject* parent)
    : RowsModel(
          std::vector<Field<AutoEqEntryRow>>{
              {KeyRole, "key", [](const AutoEqEntryRow& row) -> QVariant { return row.key; }},
              {NameRole, "name", [](const AutoEqEntryRow& row) -> QVariant { return row.name; }},
              {SourceRole, "source", [](const AutoEqEntryRow& row) -> QVariant { return row.source; }}},
          parent) {}

} // namespace quarl
