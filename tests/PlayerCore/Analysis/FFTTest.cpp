// Tests of FFT and FFTPlan.
#include "PlayerCore/Analysis/FFT.h"
#include "PlayerCore/Analysis/FFTPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace quarl;

namespace {

// The transform exactly as described for the player: swap-based bit reversal, then per stage a
// step twiddle advanced by complex multiplication, restarting at 1 in every block.
void referenceForward(std::vector<float>& re, std::vector<float>& im) {
    // Works in place and expects a power of two, with im as long as re.
    const size_t n = re.size();
    size_t j = 0;
    for (size_t i = 1; i < n; ++i) {
        size_t bit = n >> 1;
        // Adds one to j with the carry running from the top bit down, so j is always i with its
        // bits reversed. For n = 8 it goes 4, 2, 6, 1, 5, 3, 7.
        while (j & bit) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
        // Each pair is met twice, once from either side; swapping only when i < j keeps the second
        // visit from undoing the first.
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        // The rounded float constant is part of the reference: a more precise pi could change the
        // last bits and break the exact comparison.
        const float a = -6.283185f / static_cast<float>(len);
        const float sr = std::cos(a);
        const float si = std::sin(a);
        for (size_t l = 0; l < n; l += len) {
            float wr = 1;
            float wi = 0;
            for (size_t k = 0; k < len / 2; ++k) {
                const size_t u = l + k;
                const size_t v = u + len / 2;
                const float tr = wr * re[v] - wi * im[v];
                const float ti = wr * im[v] + wi * re[v];
                // The lower half is written first, because it still needs the old values at u.
                re[v] = re[u] - tr;
                im[v] = im[u] - ti;
                re[u] = re[u] + tr;
                im[u] = im[u] + ti;
                // Rounding errors build up along this recurrence, so the order of operations
                // matters for a bit-for-bit match. Both parts are computed before wr is replaced,
                // as ni needs the old one.
                const float nr = wr * sr - wi * si;
                const float ni = wr * si + wi * sr;
                wr = nr;
                wi = ni;
            }
        }
    }
}

// A fixed seed makes the signal repeatable, and different seeds give unrelated real and imaginary
// parts.
std::vector<float> randomSignal(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1, 1);
    std::vector<float> x(n);
    for (auto& v : x) {
        v = dist(rng);
    }
    return x;
}

} // namespace

TEST(FFT, MatchesTheDescribedTransformBitForBit) {
    for (size_t n : {1u, 2u, 4u, 8u, 16u, 64u, 1024u, 4096u}) {
        std::vector<float> re = randomSignal(n, 1);
        std::vector<float> im = randomSignal(n, 2);
        // Copied before the call, since both transforms overwrite their input.
        std::vector<float> refRe = re;
        std::vector<float> refIm = im;
        referenceForward(refRe, refIm);
        ASSERT_TRUE(FFT::forward(re, im));
        for (size_t k = 0; k < n; ++k) {
            ASSERT_EQ(re[k], refRe[k]) << "n=" << n << " k=" << k;
            ASSERT_EQ(im[k], refIm[k]) << "n=" << n << " k=" << k;
        }
    }
}

TEST(FFT, AgreesWithTheDiscreteFourierTransform) {
    const size_t n = 256;
    const std::vector<float> x = randomSignal(n, 3);
    std::vector<float> re = x;
    std::vector<float> im(n, 0);
    ASSERT_TRUE(FFT::forward(re, im));
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (size_t t = 0; t < n; ++t) {
            // Each factor is computed afresh in double from k * t, so this sum shares no twiddle
            // rounding with the transform. The tolerance covers the float error of the latter.
            sum += static_cast<double>(x[t]) * std::polar(1.0, -2 * M_PI * double(k * t) / double(n));
        }
        EXPECT_NEAR(re[k], sum.real(), 2e-3) << k;
        EXPECT_NEAR(im[k], sum.imag(), 2e-3) << k;
    }
}

// Covers a length that is no power of two and two arrays of unequal length. A single value is
// valid and is its own transform.
TEST(FFT, RejectsBadLengthsUnchanged) {
    std::vector<float> re = {1, 2, 3};
    std::vector<float> im = {0, 0, 0};
    EXPECT_FALSE(FFT::forward(re, im));
    EXPECT_EQ(re, (std::vector<float>{1, 2, 3}));
    std::vector<float> re4 = {1, 2, 3, 4};
    std::vector<float> im2 = {0, 0};
    EXPECT_FALSE(FFT::forward(re4, im2));
    std::vector<float> one = {5};
    std::vector<float> oneIm = {-1};
    EXPECT_TRUE(FFT::forward(one, oneIm));
    EXPECT_EQ(one[0], 5);
    EXPECT_EQ(oneIm[0], -1);
}

TEST(FFTPlan, TableTwiddlesGiveTheSameSpectrum) {
    const size_t n = 1024;
    const FFTPlan plan = FFTPlan::withTableTwiddles(n);
    ASSERT_TRUE(plan.isValid());
    // With 1024 points an index has 10 bits, so bit 0 moves to bit 9 (512) and bit 1 to bit 8
    // (256); 3 therefore becomes 512 + 256 = 768.
    EXPECT_EQ(plan.reversed(1), 512u);
    EXPECT_EQ(plan.reversed(3), 768u);
    std::vector<float> re = randomSignal(n, 4);
    std::vector<float> im(n, 0);
    std::vector<float> re2 = re;
    std::vector<float> im2 = im;
    // Only pointers are passed, so both buffers must hold the n values the plan was made for.
    plan.forward(re.data(), im.data());
    FFT::forward(re2, im2);
    for (size_t k = 0; k < n; ++k) {
        // Table twiddles and the running product round differently, so the results are close but
        // need not be equal.
        EXPECT_NEAR(re[k], re2[k], 2e-3);
        EXPECT_NEAR(im[k], im2[k], 2e-3);
    }
    EXPECT_FALSE(FFTPlan(1000).isValid());
}
