// The keyboard-shortcuts panel's groups as QML values.
#include "UI/Items/Shortcuts/ShortcutsCatalog.h"

#include "Menus/ShortcutsPanel.h"
#include "System/Text/QtText.h"

namespace quarl {

// Copies the shown shortcut table into QML value types, converting each text and keeping the order
// of groups and rows. The list is built anew on every call, so no seek step is cached here.
QList<ShortcutGroup> ShortcutsCatalog::groupsFor(double seekStepSeconds) const {
    QList<ShortcutGroup> groups;
    for (const ShortcutsPanel::ShownGroup& group : ShortcutsPanel::shown(seekStepSeconds)) {
        ShortcutGroup shown{toQString(group.title), {}};
        for (const ShortcutsPanel::Row& row : group.rows) {
            shown.rows << ShortcutLine{toQString(row.keys), toQString(row.description)};
        }
        groups << shown;
    }
    return groups;
}

} // namespace quarl
