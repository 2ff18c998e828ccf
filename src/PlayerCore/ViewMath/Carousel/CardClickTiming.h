#pragma once
// CardClickTiming: how long a card click waits for a double click, and the windows that follow one.

namespace quarl::CardClickTiming {

// A single click on an audio card is carried out after min(double-click interval, 0.17 s).
double singleClickDelay(double doubleClickInterval);
// A click whose double click's mouse-down came first: that mouse-down was less than 0.3 s ago.
bool isLateDoubleClick(double now, double doubleDownAt);
// A double click belongs to a pending click less than the double-click interval + 0.1 s after it.
bool acceptsDoubleClick(double now, double clickTime, double doubleClickInterval);
// Single clicks are ignored for one double-click interval after a video card click …
double suppressionAfterVideoClick(double now, double doubleClickInterval);
// … and for 0.35 s after a double click opened the viewer.
double suppressionAfterDoubleOpen(double now);

} // namespace quarl::CardClickTiming
