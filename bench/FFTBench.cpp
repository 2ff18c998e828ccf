// FFT.forward at 1024 and 4096 points against FFTW's single-precision plan on the same split
// (separate real and imaginary arrays) in-place layout. Target: at most twice FFTW's time.

#include "PlayerCore/Analysis/FFT.h"
#include "PlayerCore/Analysis/FFTPlan.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <random>
#include <vector>

using namespace quarl;

namespace {

struct Signal {
    std::vector<float> re;
    std::vector<float> im;
};

Signal makeSignal(size_t n) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> dist(-1, 1);
    Signal s{std::vector<float>(n), std::vector<float>(n, 0.0f)};
    for (auto& v : s.re) {
        v = dist(rng);
    }
    return s;
}

// The player's transform with a prepared plan (how the chroma and spectrum analyses use it).
void BM_FFTPlan(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const Signal input = makeSignal(n);
    const FFTPlan plan(n);
    std::vector<float> re(n);
    std::vector<float> im(n);
    for (auto _ : state) {
        std::memcpy(re.data(), input.re.data(), n * sizeof(float));
        std::memcpy(im.data(), input.im.data(), n * sizeof(float));
        plan.forward(re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FFTPlan)->Arg(1024)->Arg(4096);

// FFT::forward as one call, with the shared plan of its size.
void BM_FFTForward(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    const Signal input = makeSignal(n);
    std::vector<float> re(n);
    std::vector<float> im(n);
    for (auto _ : state) {
        std::memcpy(re.data(), input.re.data(), n * sizeof(float));
        std::memcpy(im.data(), input.im.data(), n * sizeof(float));
        FFT::forward(re, im);
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FFTForward)->Arg(1024)->Arg(4096);

void BM_FFTW(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Signal input = makeSignal(static_cast<size_t>(n));
    float* re = fftwf_alloc_real(static_cast<size_t>(n));
    float* im = fftwf_alloc_real(static_cast<size_t>(n));
    fftw_iodim dim{n, 1, 1};
    // FFTW's split form takes (re, im) for the forward sign.
    fftwf_plan plan = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, re, im, re, im, FFTW_MEASURE);
    for (auto _ : state) {
        std::memcpy(re, input.re.data(), static_cast<size_t>(n) * sizeof(float));
        std::memcpy(im, input.im.data(), static_cast<size_t>(n) * sizeof(float));
        fftwf_execute_split_dft(plan, re, im, re, im);
        benchmark::DoNotOptimize(re);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(re);
    fftwf_free(im);
}
BENCHMARK(BM_FFTW)->Arg(1024)->Arg(4096);

} // namespace
