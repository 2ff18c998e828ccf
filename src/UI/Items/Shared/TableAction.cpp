// TableAction: reads its row on every state change the row's rules may follow, and fires it.
#include "UI/Items/Shared/TableAction.h"

#include "Menus/ActionTable.h"
#include "Menus/MenuServices.h"
#include "System/Text/QtText.h"
#include "UI/Items/Shortcuts/MenuServicesSlot.h"

#include <QDebug>

#include <utility>

namespace quarl {

// Mirrors one action-table row for a button by caching what the row shows for the bound player. A
// new player, a new command or the action watch's signal leads to refresh, which works out the
// whole state again and signals once if anything differs. The keys are cached apart, when the
// command is set, and a click goes through the table instead of the cached state.
void TableAction::setPlayer(PlayerController* player) {
    if (!player_.rebind(player)) {
        return;
    }
    // The row is read again on every change its rules may follow: the controller's action watch,
    // which the composition root gave this view's engine.
    if (MenuServices* services = player ? MenuServicesSlot::of(this, player) : nullptr) {
        player_ << connect(&services->watch(), &ActionWatch::changed, this, &TableAction::refresh);
    }
    emit playerChanged();
    refresh();
}

void TableAction::setCommand(const QString& command) {
    if (command_ == command) {
        return;
    }
    command_ = command;
    // An unknown name is only warned about: it is still stored, and refresh then finds no row and
    // leaves the title and symbol empty and both flags false.
    if (!ActionTable::find(command_.toStdString())) {
        qWarning("TableAction: no action-table row named %s", qPrintable(command_));
    }
    // Read before commandChanged goes out, since that is the signal the keys property notifies
    // with.
    keys_ = toQString(ActionTable::keyGlyphs(command_.toStdString()));
    emit commandChanged();
    refresh();
}

bool TableAction::checkable() const {
    const ActionRow* row = ActionTable::find(command_.toStdString());
    return row && row->checked;
}

QString TableAction::withKeys(const QString& text) const {
    return keys_.isEmpty() ? text : text + QStringLiteral("（") + keys_ + QStringLiteral("）");
}

bool TableAction::trigger() {
    PlayerController* player = player_;
    return player && ActionTable::fire(*player, command_.toStdString());
}

void TableAction::refresh() {
    const PlayerController* player = player_;
    const ActionRow* row = ActionTable::find(command_.toStdString());
    QString title;
    QString symbol;
    bool enabled = false;
    bool checked = false;
    if (row) {
        // Without a player the row still gives its plain title and symbol, but stays disabled and
        // unchecked.
        if (player) {
            const ActionTable::Appearance look = ActionTable::appearance(*row, *player);
            title = toQString(look.title);
            symbol = toQString(look.symbol.value_or(std::string()));
        } else {
            title = toQString(row->title);
            symbol = toQString(row->symbol.value_or(std::string()));
        }
        enabled = player && ActionTable::available(*row, *player);
        checked = player && row->checked && row->checked(*player);
    }
    if (title == title_ && symbol == symbol_ && enabled == enabled_ && checked == checked_) {
        return;
    }
    title_ = std::move(title);
    symbol_ = std::move(symbol);
    enabled_ = enabled;
    checked_ = checked;
    emit stateChanged();
}

} // namespace quarl
