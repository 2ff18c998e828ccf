#pragma once
// ClosureRow: one state's outcome in the exit-table audit.

#include "Player/ExitState.h"

#include <string>

namespace quarl {

// A state the audit entered, whether every way out worked, and what it saw.
struct ClosureRow {
    ExitState state;
    bool passed = false;
    std::string note;
};

} // namespace quarl
