// The keyboard-shortcuts panel's groups as QML values.
#include "UI/Items/Shortcuts/ShortcutsCatalog.h"

#include "Menus/ShortcutsPanel.h"
#include "System/Text/QtText.h"

#include <QVariantMap>

namespace quarl {

QVariantList ShortcutsCatalog::groups() const {
    QVariantList groups;
    for (const ShortcutsPanel::ShownGroup& group : ShortcutsPanel::shown()) {
        QVariantList rows;
        for (const ShortcutsPanel::Row& row : group.rows) {
            rows << QVariantMap{{QStringLiteral("keys"), toQString(row.keys)},
                                {QStringLiteral("description"), toQString(row.description)}};
        }
        groups << QVariantMap{{QStringLiteral("title"), toQString(group.title)},
                              {QStringLiteral("rows"), rows}};
    }
    return groups;
}

} // namespace quarl
