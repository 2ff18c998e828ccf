#pragma once
// SliderMath: the linear slider's pointer mapping and the places of its fill, knob and ticks.

namespace quarl::SliderMath {

// The position under the pointer as a fraction of the track, 0 … 1 (0 for a track without width).
double fraction(double x, double width);
// The filled capsule's width: never narrower than 4 pt.
double fillWidth(double width, double value);
// The knob's left edge: centred on the end of the fill (14 pt knob while dragged, else 11 pt).
double knobX(double width, double value, bool dragging);
// A tick's left edge (1 pt wide, centred on its place), kept 1 pt inside both ends.
double tickX(double width, double tick);

} // namespace quarl::SliderMath
