#pragma once
// LoopSeamResult: the outcome of one loop-seam alignment.

namespace quarl {

// The outcome of one loop-seam alignment.
struct LoopSeamResult {
    double a = 0;          // new loop start in seconds
    double b = 0;          // new loop end in seconds
    double shiftA = 0;     // (new a − requested a) in milliseconds
    double shiftB = 0;     // (new b − requested b) in milliseconds
    double jumpBefore = 0; // seam jump at the requested points
    double jumpAfter = 0;  // seam jump at the new points

    bool operator==(const LoopSeamResult&) const = default;
};

} // namespace quarl
