#pragma once
// EQPresetChipsModel: the equalizer card's preset chips as a list model.

#include "UI/Items/Equalizer/EQPresetChip.h"
#include "UI/Items/Shared/RowsModel.h"

#include <QtQml/qqmlregistration.h>

#include <utility>
#include <vector>

namespace quarl {

// One row per preset chip, the built-in presets first: "presetID", "name" and "builtIn" (a
// built-in preset has no menu). The rows are replaced only when they really change, so the chips
// stay as they are while the same presets are offered.
class EQPresetChipsModel : public quarl::RowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the equalizer model owns its chips")

public:
    enum Role { PresetIDRole = Qt::UserRole + 1, NameRole, BuiltInRole };

    explicit EQPresetChipsModel(QObject* parent = nullptr);

    const std::vector<EQPresetChip>& rows() const { return rowsOf<EQPresetChip>(); }
    void setRows(std::vector<EQPresetChip> rows) { replaceRows(std::move(rows)); }
};

} // namespace quarl
