// The keyboard-shortcuts panel's groups as QML values.
#include "UI/Items/Shortcuts/ShortcutsCatalog.h"

#include "PlayerCore/ViewMath/Shortcuts/ShortcutsTable.h"

#include <QVariantMap>

namespace quarl {

namespace {

QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

QVariantList ShortcutsCatalog::groups() const {
    QVariantList groups;
    for (const ShortcutGroup& group : shortcutGroups()) {
        QVariantList rows;
        for (const ShortcutRow& row : group.rows) {
            rows << QVariantMap{{QStringLiteral("keys"), text(row.keys)},
                                {QStringLiteral("description"), text(row.description)}};
        }
        groups << QVariantMap{{QStringLiteral("title"), text(group.title)}, {QStringLiteral("rows"), rows}};
    }
    return groups;
}

} // namespace quarl
