#pragma once
// DefaultCoverRenderer: paints generated default covers.

#include "PlayerCore/Covers/DefaultCoverSpec.h"
#include "PlayerCore/Covers/DefaultCoverStyle.h"
#include "PlayerCore/Covers/HugePageAllocator.h"
#include "PlayerCore/Covers/RowExecutor.h"

namespace quarl {

// Paints generated default covers: side × side × 4 bytes of 8-bit sRGB, row-major from the top row,
// alpha always 255. The same spec, style and side always give the same bytes, whatever executor runs
// the rows. `grainScale` scales the per-pixel grain: a cover rendered smaller than the side it is
// designed at and shown no larger than its own size takes the ratio of the sides, which gives it
// the grain the full-size rendering has once averaged down to that size.
struct DefaultCoverRenderer {
    // The soft style: colour fields, one motif, vignette, darkened lower edge and grain.
    static CoverBytes render(const DefaultCoverSpec& spec, int size,
                             const RowExecutor& executor = serialExecutor(), double grainScale = 1);

    // Any style: the soft renderer for softQuarl, otherwise the style's painter on a canvas.
    static CoverBytes render(const DefaultCoverSpec& spec, DefaultCoverStyle style, int size,
                             const RowExecutor& executor = serialExecutor(), double grainScale = 1);

    // The painted styles are made a band of bandRows rows at a time, each band on a canvas of its
    // own, so no plane of the whole picture is held: three planes of a band (six for fluted)
    // besides the picture's bytes. The styles with a frosted pane hold the bands that the pane's
    // blur still needs, and the blur's rows (see BoxBlurStream).
    static bool drawsPane(DefaultCoverStyle style);
    static constexpr int bandRows = 64;
};

} // namespace quarl
