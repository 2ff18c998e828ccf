#pragma once
// EQPresetChip: one equalizer preset as a chip of the equalizer card.

#include <QString>

namespace quarl {

// A built-in preset has no menu.
struct EQPresetChip {
    QString presetID;
    QString name;
    bool builtIn = false;
    friend bool operator==(const EQPresetChip&, const EQPresetChip&) = default;
};

} // namespace quarl
