#pragma once
// FFTPlan: a prepared in-place radix-2 decimation-in-time FFT of one power-of-two size, in 32-bit floating
// point, forward kernel e^(−2πi·jk/n), unscaled.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarl {

// A prepared in-place radix-2 decimation-in-time FFT of one power-of-two size, in 32-bit floating
// point, forward kernel e^(−2πi·jk/n), unscaled. Preparing once keeps the bit-reversal pairs and the
// twiddles of every stage out of the per-transform work; a plan is an immutable value that any
// number of threads may use at once.
class FFTPlan {
public:
    // The twiddles of stage `len` advance from 1 by repeated multiplication with the step
    // (cos a, sin a), a = −6.283185/len, all in 32-bit floating point (`FFT::forward`). Without a
    // power-of-two size the plan is empty and transforms nothing.
    explicit FFTPlan(size_t n);
    // The twiddles of stage `len`, index m, are read from the table cos/sin(−6.283185·k/n),
    // k = m·n/len (the whole-track spectrum's form).
    static FFTPlan withTableTwiddles(size_t n);
    // The plan of `FFTPlan(n)` for sizes up to 2^16, built once on first use and shared read-only;
    // nothing for other sizes.
    static const FFTPlan* shared(size_t n);
    static constexpr size_t maxSharedLog2 = 16;

    size_t size() const { return n_; }
    bool isValid() const { return n_ > 0; }

    // Bit-reversal permutation followed by the butterflies; `re` and `im` hold size() values each.
    void forward(float* re, float* im) const;
    // The butterflies alone, for input already in bit-reversed order.
    void butterflies(float* re, float* im) const;
    // Position of sample k in bit-reversed order.
    uint32_t reversed(size_t k) const { return reversal_[k]; }

private:
    FFTPlan() = default;
    void prepare(size_t n);

    size_t n_ = 0;
    bool wide_ = false; // the processor has 256-bit vectors (AVX2)
    std::vector<uint32_t> reversal_;
    std::vector<std::pair<uint32_t, uint32_t>> swaps_;
    // Stage after stage (len = 2, 4 … n), len/2 twiddles each: n − 1 values in all.
    std::vector<float> twiddleRe_;
    std::vector<float> twiddleIm_;
};

} // namespace quarl
