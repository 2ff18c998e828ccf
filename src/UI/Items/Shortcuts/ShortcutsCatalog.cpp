// The keyboard-shortcuts panel's groups and the tooltips' key texts as QML values.
#include "UI/Items/Shortcuts/ShortcutsCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/ShortcutsPanel.h"
#include "System/Text/QtText.h"

#include <QVariantMap>

namespace quarl {

namespace {

} // namespace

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

QString ShortcutsCatalog::keys(const QString& command) const {
    return toQString(ActionTable::keyGlyphs(command.toStdString()));
}

QString ShortcutsCatalog::withKeys(const QString& title, const QString& command) const {
    const QString shown = keys(command);
    return shown.isEmpty() ? title : title + QStringLiteral("（") + shown + QStringLiteral("）");
}

} // namespace quarl
