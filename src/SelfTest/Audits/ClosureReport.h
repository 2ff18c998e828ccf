#pragma once
// The exit-table audit's pure parts: the choice of states by "exitOnly" and the Markdown table.

#include "SelfTest/Audits/ClosureRow.h"

#include <QDateTime>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quarl::closure {

// The state names of an "exitOnly" value: pieces between commas and blanks, empty ones dropped.
// An empty set means every state.
std::set<std::string> selection(std::string_view text);

// Whether a state with this raw value runs under the selection.
bool selected(const std::set<std::string>& chosen, std::string_view rawValue);

// "2026-12-14 17:43:00 +0000": the moment in UTC.
std::string utcStamp(const QDateTime& at);

// The exit table "进出闭环表.md": one line per row in order (the note's "|" escaped), then the
// three fixed lines of the system's own dialogs and menus.
std::string report(const std::vector<ClosureRow>& rows, const std::string& stamp);

// "✓" or "✗".
std::string mark(bool passed);

} // namespace quarl::closure
