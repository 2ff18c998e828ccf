// The keyboard-shortcuts panel's groups as QML values.
#include "UI/Items/Shortcuts/ShortcutsCatalog.h"

#include "Menus/ShortcutsPanel.h"

#include <QVariantMap>

namespace quarl {

namespace {

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

QVariantList ShortcutsCatalog::groups() const {
    QVariantList groups;
    for (const ShortcutsPanel::ShownGroup& group : ShortcutsPanel::shown()) {
        QVariantList rows;
        for (const ShortcutsPanel::Row& row : group.rows) {
            rows << QVariantMap{{QStringLiteral("keys"), text(row.keys)},
                                {QStringLiteral("description"), text(row.description)}};
        }
        groups << QVariantMap{{QStringLiteral("title"), text(group.title)}, {QStringLiteral("rows"), rows}};
    }
    return groups;
}

} // namespace quarl
