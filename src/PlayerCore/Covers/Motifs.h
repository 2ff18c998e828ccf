#pragma once
// Motifs: the one decoration of the soft default cover, drawn over its colour field in place.

#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Covers/HugePageAllocator.h"
#include "PlayerCore/Covers/RowExecutor.h"

namespace quarl {

// The one decoration of the soft default cover, drawn over its colour field in place. Samples read
// a copy of the field taken before drawing, so rows can be drawn in any order.
struct Motifs {
    static void draw(const DefaultCoverSpec& spec, int n, CoverPlane& L, CoverPlane& A, CoverPlane& B,
                     const RowExecutor& executor = serialExecutor());
};

} // namespace quarl
