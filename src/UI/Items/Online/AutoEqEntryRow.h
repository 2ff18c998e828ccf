#pragma once
// AutoEqEntryRow: one headphone entry as a row of the headphone-correction card's lists.

#include <QString>

namespace quarl {

// `key` tells entries apart by all four fields; `name` is the shown one (the brand trimmed off
// inside an open brand); `source` says who measured it.
struct AutoEqEntryRow {
    QString key;
    QString name;
    QString source;
    friend bool operator==(const AutoEqEntryRow&, const AutoEqEntryRow&) = default;
};

} // namespace quarl
