// EQPresetChipsModel: the equalizer card's preset chips as a list model.
#include "UI/Items/Equalizer/EQPresetChipsModel.h"

namespace quarl {

EQPresetChipsModel::EQPresetChipsModel(QObject* parent)
    : RowsModel(
          std::vector<Field<EQPresetChip>>{
              {PresetIDRole, "presetID", [](const EQPresetChip& chip) -> QVariant { return chip.presetID; }},
              {NameRole, "name", [](const EQPresetChip& chip) -> QVariant { return chip.name; }},
              {BuiltInRole, "builtIn", [](const EQPresetChip& chip) -> QVariant { return chip.builtIn; }}},
          parent) {}

} // namespace quarl
