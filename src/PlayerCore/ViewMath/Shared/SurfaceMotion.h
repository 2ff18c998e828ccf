#pragma once
// SurfaceMotion: the video surface's two animations.

#include "PlayerCore/ViewMath/Shared/Spring.h"

namespace quarl {

// The video surface's two animations: the spring of its corner radius and the timing of its blur.
namespace SurfaceMotion {

// The corner spring: mass 1, stiffness 260, damping 30 (angular frequency √260, damping ratio
// 30 / (2√260)).
SpringParameters cornerSpring();
// Seconds until the corner spring, started at rest, stays within 0.001 of its target (and its
// velocity within 0.008 per second): the length of one corner animation.
double cornerSettlingDuration();
// The corner animation's progress from 0 to 1 (with its overshoot) at a fraction of its length.
double cornerProgress(double fraction);

// Ease-in-ease-out timing of the blur (the cubic Bézier curve 0.42, 0, 0.58, 1): the progress at
// a fraction of the duration.
double blurProgress(double fraction);

} // namespace SurfaceMotion

} // namespace quarl
