#pragma once

// The order of version texts ("1.10" is newer than "1.9", "1.0b2" older than "1.0").

#include <QString>

namespace quarl {

// Compares two version texts part by part: runs of digits as numbers, other runs as text, the
// separators "." "-" "_" "+" and spaces only end a part. A missing number part counts as older
// ("1.0" < "1.0.1"), a missing text part as newer ("1.0b1" < "1.0"), and a number is newer than text
// in the same place. Returns less than 0, 0 or more than 0.
int compareVersions(const QString& a, const QString& b);

} // namespace quarl
