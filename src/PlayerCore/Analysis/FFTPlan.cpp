// FFTPlan: a prepared in-place radix-2 decimation-in-time FFT of one power-of-two size, in 32-bit floating
// point, forward kernel e^(−2πi·jk/n), unscaled.
#include "PlayerCore/Analysis/FFTPlan.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace quarl {

namespace {

constexpr float twoPi = 6.283185f;

bool isPowerOfTwo(size_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

typedef float Vec4 __attribute__((vector_size(16)));
typedef float Vec8 __attribute__((vector_size(32)));

#if defined(__x86_64__) && defined(__GNUC__)
bool hasAVX2() {
    return __builtin_cpu_supports("avx2");
}
#else
bool hasAVX2() {
    return false;
}
#endif

} // namespace

FFTPlan::FFTPlan(size_t n) {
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
            const float nr = wr * stepRe - wi * stepIm;
            const float ni = wr * stepIm + wi * stepRe;
            wr = nr;
            wi = ni;
        }
    }
}

const FFTPlan* FFTPlan::shared(size_t n) {
    if (!isPowerOfTwo(n) || n > (size_t{1} << maxSharedLog2)) {
        return nullptr;
    }
    size_t log2 = 0;
    while ((size_t{1} << log2) < n) {
        ++log2;
    }
    // Built on first use and never changed: immutable tables, as safe to share as constants.
    static std::array<std::once_flag, maxSharedLog2 + 1> once;
    static std::array<std::unique_ptr<const FFTPlan>, maxSharedLog2 + 1> plans;
    std::call_once(once[log2], [&] { plans[log2] = std::make_unique<const FFTPlan>(n); });
    return plans[log2].get();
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
        const float angle = -twoPi * static_cast<float>(k) / static_cast<float>(n);
        cosTable[k] = std::cos(angle);
        sinTable[k] = std::sin(angle);
    }
    size_t at = 0;
    for (size_t len = 2; len <= n; len *= 2) {
        for (size_t m = 0; m < len / 2; ++m) {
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
    wide_ = hasAVX2();
    reversal_.assign(n, 0);
    twiddleRe_.assign(n - 1, 0);
    twiddleIm_.assign(n - 1, 0);
    // The bit-reversal walk: j runs through the bit-reversed counterparts of i = 1 … n−1.
    size_t j = 0;
    for (size_t i = 1; i < n; ++i) {
        size_t bit = n >> 1;
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
        reversal_[i] = static_cast<uint32_t>(j);
        if (i < j) {
            swaps_.emplace_back(static_cast<uint32_t>(i), static_cast<uint32_t>(j));
        }
    }
}

void FFTPlan::forward(float* re, float* im) const {
    for (const auto& [i, j] : swaps_) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
    }
    butterflies(re, im);
}

namespace {

// One butterfly: t = w × x_v, x_v = x_u − t, x_u = x_u + t.
inline void butterfly(float* re, float* im, size_t u, size_t v, float wr, float wi) {
    const float tr = wr * re[v] - wi * im[v];
    const float ti = wr * im[v] + wi * re[v];
    re[v] = re[u] - tr;
    im[v] = im[u] - ti;
    re[u] = re[u] + tr;
    im[u] = im[u] + ti;
}

// One butterfly on four lanes at once, the twiddle the same in every lane.
inline void butterfly4(Vec4& ur, Vec4& ui, Vec4& vr, Vec4& vi, float wRe, float wIm) {
    const Vec4 wr = {wRe, wRe, wRe, wRe};
    const Vec4 wi = {wIm, wIm, wIm, wIm};
    const Vec4 tr = wr * vr - wi * vi;
    const Vec4 ti = wr * vi + wi * vr;
    vr = ur - tr;
    vi = ui - ti;
    ur = ur + tr;
    ui = ui + ti;
}

#if defined(__GNUC__) && !defined(__clang__)
typedef int Mask4 __attribute__((vector_size(16)));

// Rows of four consecutive values to columns and back (a transpose is its own inverse).
inline void transpose(Vec4& a, Vec4& b, Vec4& c, Vec4& d) {
    const Vec4 t0 = __builtin_shuffle(a, b, Mask4{0, 4, 1, 5});
    const Vec4 t1 = __builtin_shuffle(a, b, Mask4{2, 6, 3, 7});
    const Vec4 t2 = __builtin_shuffle(c, d, Mask4{0, 4, 1, 5});
    const Vec4 t3 = __builtin_shuffle(c, d, Mask4{2, 6, 3, 7});
    a = __builtin_shuffle(t0, t2, Mask4{0, 1, 4, 5});
    b = __builtin_shuffle(t0, t2, Mask4{2, 3, 6, 7});
    c = __builtin_shuffle(t1, t3, Mask4{0, 1, 4, 5});
    d = __builtin_shuffle(t1, t3, Mask4{2, 3, 6, 7});
}
constexpr bool canTranspose = true;
#else
inline void transpose(Vec4&, Vec4&, Vec4&, Vec4&) {}
constexpr bool canTranspose = false;
#endif

// The stages of length 2 and 4 together, group of four values by group of four values; four
// groups at a time, each in a lane, where the size allows.
inline void firstStages(float* re, float* im, size_t n, const float* twRe, const float* twIm) {
    if (n == 2) {
        butterfly(re, im, 0, 1, twRe[0], twIm[0]);
        return;
    }
    const float w2r = twRe[0];
    const float w2i = twIm[0];
    const float w40r = twRe[1];
    const float w40i = twIm[1];
    const float w41r = twRe[2];
    const float w41i = twIm[2];
    size_t l = 0;
    if (canTranspose) {
        for (; l + 16 <= n; l += 16) {
            Vec4 r[4];
            Vec4 i[4];
            std::memcpy(r, re + l, sizeof r);
            std::memcpy(i, im + l, sizeof i);
            transpose(r[0], r[1], r[2], r[3]);
            transpose(i[0], i[1], i[2], i[3]);
            butterfly4(r[0], i[0], r[1], i[1], w2r, w2i);
            butterfly4(r[2], i[2], r[3], i[3], w2r, w2i);
            butterfly4(r[0], i[0], r[2], i[2], w40r, w40i);
            butterfly4(r[1], i[1], r[3], i[3], w41r, w41i);
            transpose(r[0], r[1], r[2], r[3]);
            transpose(i[0], i[1], i[2], i[3]);
            std::memcpy(re + l, r, sizeof r);
            std::memcpy(im + l, i, sizeof i);
        }
    }
    for (; l < n; l += 4) {
        float* r = re + l;
        float* i = im + l;
        butterfly(r, i, 0, 1, w2r, w2i);
        butterfly(r, i, 2, 3, w2r, w2i);
        butterfly(r, i, 0, 2, w40r, w40i);
        butterfly(r, i, 1, 3, w41r, w41i);
    }
}

// Vectors go by reference: no vector is passed by value across a function boundary.
template <typename Vec> __attribute__((always_inline)) inline void loadVec(Vec& v, const float* p) {
    std::memcpy(&v, p, sizeof v);
}

template <typename Vec> __attribute__((always_inline)) inline void storeVec(float* p, const Vec& v) {
    std::memcpy(p, &v, sizeof v);
}

// Butterflies of one stage, `lanes` offsets at a time (half a multiple of lanes).
template <typename Vec, size_t lanes>
__attribute__((always_inline)) inline void vectorStage(float* __restrict re, float* __restrict im, size_t n,
                                                       size_t half, const float* twRe, const float* twIm) {
    const size_t len = 2 * half;
    for (size_t l = 0; l < n; l += len) {
        float* ur = re + l;
        float* ui = im + l;
        float* vr = ur + half;
        float* vi = ui + half;
        for (size_t j = 0; j < half; j += lanes) {
            Vec wr, wi, xr, xi, ar, ai;
            loadVec(wr, twRe + j);
            loadVec(wi, twIm + j);
            loadVec(xr, vr + j);
            loadVec(xi, vi + j);
            loadVec(ar, ur + j);
            loadVec(ai, ui + j);
            const Vec tr = wr * xr - wi * xi;
            const Vec ti = wr * xi + wi * xr;
            const Vec br = ar - tr;
            const Vec bi = ai - ti;
            const Vec cr = ar + tr;
            const Vec ci = ai + ti;
            storeVec(vr + j, br);
            storeVec(vi + j, bi);
            storeVec(ur + j, cr);
            storeVec(ui + j, ci);
        }
    }
}

// The stages from length 8 on, with the stage twiddles laid out one stage after another.
template <typename Wide, size_t wideLanes>
__attribute__((always_inline)) inline void laterStages(float* re, float* im, size_t n, const float* twRe,
                                                       const float* twIm) {
    for (size_t len = 8; len <= n; len *= 2) {
        const size_t half = len / 2;
        if (half % wideLanes == 0) {
            vectorStage<Wide, wideLanes>(re, im, n, half, twRe, twIm);
        } else {
            vectorStage<Vec4, 4>(re, im, n, half, twRe, twIm);
        }
        twRe += half;
        twIm += half;
    }
}

void laterStagesPortable(float* re, float* im, size_t n, const float* twRe, const float* twIm) {
    laterStages<Vec4, 4>(re, im, n, twRe, twIm);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void laterStagesAVX2(float* re, float* im, size_t n, const float* twRe,
                                                     const float* twIm) {
    laterStages<Vec8, 8>(re, im, n, twRe, twIm);
}
#else
void laterStagesAVX2(float* re, float* im, size_t n, const float* twRe, const float* twIm) {
    laterStagesPortable(re, im, n, twRe, twIm);
}
#endif

} // namespace

void FFTPlan::butterflies(float* re, float* im) const {
    // Every butterfly computes the same products and sums as the plain stage-by-stage loops; only
    // the order of independent butterflies differs, so the values are the same on every machine
    // (no fused multiply-add: the arithmetic is the plain IEEE single precision one).
    if (n_ < 2) {
        return;
    }
    firstStages(re, im, n_, twiddleRe_.data(), twiddleIm_.data());
    if (n_ >= 8) {
        // Stages 2 and 4 hold 1 + 2 twiddles.
        if (wide_) {
            laterStagesAVX2(re, im, n_, twiddleRe_.data() + 3, twiddleIm_.data() + 3);
        } else {
            laterStagesPortable(re, im, n_, twiddleRe_.data() + 3, twiddleIm_.data() + 3);
        }
    }
}

} // namespace quarl
