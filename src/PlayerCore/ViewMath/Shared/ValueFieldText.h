#pragma once
// ValueFieldText: what a value field shows when editing starts, and the shake of a refused entry.

#include <string>
#include <string_view>

namespace quarl::ValueFieldText {

// The text a click puts into the field: the shown value with every "%" removed ("101%" → "101").
std::string editText(std::string_view display);

// The horizontal offset in points of the shake at `amount` (0 … 1): two swings each way of 5 pt,
// at rest at 0 and at 1.
double shakeOffset(double amount);

// A signed whole number as "%+d" ("+0", "+3", "-2").
std::string signedText(long long value);

} // namespace quarl::ValueFieldText
