/*
 * Performs an in-place radix-2 Fourier transform on separate real and imaginary arrays whose
 * length is a power of two. Building a plan first prepares the index swaps and then fills the
 * twiddle factors, either by repeated rotation or from a sine and cosine table. The transform
 * applies the swaps and then runs the butterfly stages, which read the twiddles in the order they
 * were stored. It changes only the caller's arrays, not the plan, and does not scale the result.
 */
#include "FFTPlan.h"

#include <cmath>
#include <cstring>

namespace quarl {

namespace {

constexpr float twoPi = 6.283185f;

bool isPowerOfTwo(size_t n) {
    // Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, but 12 & 11 is 8.
    // Zero needs its own test, since it would pass.
    return n > 0 && (n & (n - 1)) == 0;
}

typedef float Vec4 __attribute__((vector_size(16)));

inline Vec4 load(const float* p) {
    Vec4 v;
    // Copying the bytes allows any float address; dereferencing a Vec4 pointer would demand
    // 16-byte alignment.
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(float* p, Vec4 v) {
    std::memcpy(p, &v, sizeof v);
}

} // namespace

FFTPlan::FFTPlan(size_t n) {
    // The upper bound keeps every index within the uint32_t used by the reversal and swap tables.
    // A refused length leaves the tables unfilled.
    if (!isPowerOfTwo(n) || n > (size_t{1} << 31)) {
        return;
    }
    prepare(n);
    size_t at = 0;
    for (size_t len = 2; len <= n; len *= 2) {
        const float a = -twoPi / static_cast<float>(len);
        const float stepRe = std::cos(a);
        const float stepIm = std::sin(a);
        float wr = 1;
        float wi = 0;
        for (size_t j = 0; j < len / 2; ++j) {
            twiddleRe_[at] = wr;
            twiddleIm_[at] = wi;
            ++at;
            // Each factor is the previous one rotated by the stage's angle, so rounding errors
            // build up along a long stage. For len 4 the step is a quarter turn, giving 1 and then
            // about -i.
            const float nr = wr * stepRe - wi * stepIm;
            const float ni = wr * stepIm + wi * stepRe;
            wr = nr;
            wi = ni;
        }
    }
}

FFTPlan FFTPlan::withTableTwiddles(size_t n) {
    FFTPlan plan;
    if (!isPowerOfTwo(n) || n > (size_t{1} << 31)) {
        return plan;
    }
    plan.prepare(n);
    std::vector<float> cosTable(n / 2 + 1);
    std::vector<float> sinTable(n / 2 + 1);
    for (size_t k = 0; k < n / 2; ++k) {
        // Each angle is computed directly from k, so errors do not carry over from one factor to
        // the next as in the rotating constructor.
        const float angle = -twoPi * static_cast<float>(k) / static_cast<float>(n);
        cosTable[k] = std::cos(angle);
        sinTable[k] = std::sin(angle);
    }
    size_t at = 0;
    for (size_t len = 2; len <= n; len *= 2) {
        for (size_t m = 0; m < len / 2; ++m) {
            // A stage of length len uses every (n / len)-th table entry. With n = 8 and len = 4, m
            // = 1 reads k = 2, a quarter turn; k stays below n / 2.
            const size_t k = m * (n / len);
            plan.twiddleRe_[at] = cosTable[k];
            plan.twiddleIm_[at] = sinTable[k];
            ++at;
        }
    }
    return plan;
}

void FFTPlan::prepare(size_t n) {
    n_ = n;
    reversal_.assign(n, 0);
    // The stages need 1 + 2 + 4 + … + n/2 factors, which is n − 1 in total.
    twiddleRe_.assign(n - 1, 0);
    twiddleIm_.assign(n - 1, 0);
    // The bit-reversal walk: j runs through the bit-reversed counterparts of i = 1 … n−1.
    size_t j = 0;
    for (size_t i = 1; i < n; ++i) {
        size_t bit = n >> 1;
        // Adds 1 to j with the carry running from the top bit downward. For n = 8, j goes 4, 2, 6,
        // 1, 5, 3, 7.
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
        reversal_[i] = static_cast<uint32_t>(j);
        // Takes each pair once; swapping it again from the other side would undo it. For n = 8
        // only (1, 4) and (3, 6) remain.
        if (i < j) {
            swaps_.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
    }
}

void FFTPlan::forward(float* re, float* im) const {
    // The butterflies expect bit-reversed input and leave the result in natural order, so the
    // swaps must come first.
    for (const auto& [i, j] : swaps_) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
    }
    butterflies(re, im);
}

void FFTPlan::butterflies(float* __restrict re, float* __restrict im) const {
    const size_t n = n_;
    const float* twRe = twiddleRe_.data();
    const float* twIm = twiddleIm_.data();
    // Every butterfly computes t = w × x_v, x_v = x_u − t, x_u = x_u + t with the stage's twiddle
    // for its offset j; the order of the blocks and offsets does not change any value.
    for (size_t len = 2; len <= n; len *= 2) {
        const size_t half = len / 2;
        // Blocks with halves of 1 or 2 are too short for four-float vectors. From 4 on, half is a
        // multiple of 4 and the vector loop has no remainder.
        if (half < 4) {
            for (size_t l = 0; l < n; l += len) {
                for (size_t j = 0; j < half; ++j) {
                    const size_t u = l + j;
                    const size_t v = u + half;
                    const float wr = twRe[j];
                    const float wi = twIm[j];
                    const float tr = wr * re[v] - wi * im[v];
                    const float ti = wr * im[v] + wi * re[v];
                    // The lower element is written first because both results need the old upper
                    // value.
                    re[v] = re[u] - tr;
                    im[v] = im[u] - ti;
                    re[u] = re[u] + tr;
                    im[u] = im[u] + ti;
                }
            }
        } else {
            for (size_t l = 0; l < n; l += len) {
                float* ur = re + l;
                float* ui = im + l;
                float* vr = ur + half;
                float* vi = ui + half;
                for (size_t j = 0; j < half; j += 4) {
                    const Vec4 wr = load(twRe + j);
                    const Vec4 wi = load(twIm + j);
                    const Vec4 xr = load(vr + j);
                    const Vec4 xi = load(vi + j);
                    const Vec4 tr = wr * xr - wi * xi;
                    const Vec4 ti = wr * xi + wi * xr;
                    const Vec4 ar = load(ur + j);
                    const Vec4 ai = load(ui + j);
                    store(vr + j, ar - tr);
                    store(vi + j, ai - ti);
                    store(ur + j, ar + tr);
                    store(ui + j, ai + ti);
                }
            }
        }
        // Moves past this stage's factors to the next stage's, matching the order in which both
        // builders stored them.
        twRe += half;
        twIm += half;
    }
}

} // namespace quarl
