// AutoEqBrandRowsModel: the brand browser's rows by section.
#include "UI/Items/Online/AutoEqBrandRowsModel.h"

namespace quarl {

// Each getter takes the same row type that setRows() hands over in the header; a field added to
// the row needs its own role and entry here to reach QML.
AutoEqBrandRowsModel::AutoEqBrandRowsModel(QObject* parent)
    : RowsModel(
          std::vector<Field<AutoEqBrandRow>>{
              {SectionRole, "section", [](const AutoEqBrandRow& row) -> QVariant { return row.section; }},
              {NameRole, "name", [](const AutoEqBrandRow& row) -> QVariant { return row.name; }},
              {CountRole, "count", [](const AutoEqBrandRow& row) -> QVariant { return row.count; }}},
          parent) {}

// Matches the text exactly. With rows in the sections major, A, A, B, asking for "B" gives 3.
int AutoEqBrandRowsModel::sectionRow(const QString& section) const {
    for (size_t i = 0; i < rows().size(); ++i) {
        if (rows()[i].section == section) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace quarl
