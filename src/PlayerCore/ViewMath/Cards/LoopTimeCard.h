#pragma once
// LoopTimeCard: the rules of the A-B loop card around its two time fields (the seam chip's help,
// the chorus chip's states).

#include "PlayerCore/Analysis/LoopSeamResult.h"

#include <optional>
#include <string>

namespace quarl::LoopTimeCard {

// The seam chip's help text: off, on without an alignment result, or the result's shifts and jumps.
std::string seamHelp(bool seamAlign, const std::optional<LoopSeamResult>& info);

// The chorus chip is selected while the loop starts within 0.05 s of the best section found.
bool chorusSelected(std::optional<double> firstSectionStart, std::optional<double> a);

// The chorus chip can start a search unless one runs, and only for a current local file.
bool chorusEnabled(bool analyzing, bool hasCurrent, bool currentIsFile);

} // namespace quarl::LoopTimeCard
