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
    // The motif over rows firstRow … firstRow + rowCount − 1 only, held in planes of rowCount × n
    // values: for a motif that does not sample the field (see samplesField), which draws nothing
    // then.
    static void drawRows(const DefaultCoverSpec& spec, int n, int firstRow, int rowCount, CoverPlane& L,
                         CoverPlane& A, CoverPlane& B, const RowExecutor& executor = serialExecutor());
    // Whether the motif reads the field away from the pixel it draws (ring, arc and panes): only
    // those draw from a copy of the three planes.
    static bool samplesField(DefaultCoverSpec::Motif motif) {
        return motif == DefaultCoverSpec::Motif::ring || motif == DefaultCoverSpec::Motif::arc ||
               motif == DefaultCoverSpec::Motif::panes;
    }
};

} // namespace quarl
