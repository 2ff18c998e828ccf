#pragma once
// MotionFrame: what the main window shows under a motion window, read back from one of its frames.

#include <QImage>
#include <QRect>

namespace quarl {

// The pixels a motion window composes its motion over, all premultiplied RGBA, top row first:
// the window's framebuffer under the region as it stood before the moving layer's pass, and the
// two textures that pass reads (the still layer in front of the motion, and the motion's mask).
struct MotionFrame {
    // The region in the window's device pixels, from its top-left corner.
    QRect region;
    // Where the moving layer's item lies in the region, in device pixels (a fraction when the
    // item does not sit on whole pixels).
    QPointF itemOffset;
    QImage backdrop;
    QImage front;
    QImage mask;
};

} // namespace quarl
