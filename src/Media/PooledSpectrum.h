#pragma once
// PooledSpectrum: the whole-track spectrum of a signal in memory, its stretches measured on the
// worker pool.

#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <span>

namespace quarl {

// Exactly `AudioSpectrum::analyze(mono, sampleRate, fps)`, with the stretches of a long signal
// measured on the application's worker pool at once. Blocking; callable from a pool task (the
// calling thread measures stretches too and no stretch waits for a free pool thread).
namespace PooledSpectrum {

AudioSpectrum analyze(std::span<const float> mono, int sampleRate, double fps);

} // namespace PooledSpectrum

} // namespace quarl
