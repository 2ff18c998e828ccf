#pragma once
// Outside text (paths, names) made safe for one log line: control characters are escaped.

#include <QString>

namespace quarl {

// The text with each control character written as an escape: "\n", "\r", "\t" or "\xNN" for the
// C0 and C1 ranges and DEL, "\u2028" and "\u2029" for the two line separators. A newline in a
// file name thus cannot start a line of its own in the log. Everything else stays as it is.
QString escapedForLog(const QString& text);

} // namespace quarl
