#pragma once
// FFT: the general forward FFT of the chroma analysis.

#include <vector>

// The general forward FFT of the chroma analysis.
namespace quarl::FFT {

// Transforms the real parts `re` and imaginary parts `im` in place: radix-2 decimation in time,
// kernel e^(−2πi·jk/n) with 2π taken as 6.283185, unscaled, 32-bit floating point; the twiddle of
// each stage advances by repeated complex multiplication. The length must be a power of two and
// both lists equally long; otherwise nothing changes and the result is false.
bool forward(std::vector<float>& re, std::vector<float>& im);

} // namespace quarl::FFT
