#pragma once
// RowExecutor: the concurrent loop the cover renderers hand their rows to, and its serial default.

#include <functional>

namespace quarl {

// A concurrent loop: runs body(0) … body(count − 1), possibly on several threads, and returns when all
// have run. The cover renderers hand it their rows; every row writes only its own pixels, so the
// pictures are the same whichever executor runs them. The core has no threads of its own: the
// application passes its thread pool, and the default runs everything on the calling thread.
class RowExecutor {
public:
    virtual ~RowExecutor() = default;
    virtual void forEach(int count, const std::function<void(int)>& body) const = 0;
};

// Runs the iterations one after another on the calling thread.
class SerialExecutor final : public RowExecutor {
public:
    void forEach(int count, const std::function<void(int)>& body) const override {
        for (int i = 0; i < count; ++i) {
            body(i);
        }
    }
};

// The shared serial executor, the default of every renderer.
inline const RowExecutor& serialExecutor() {
    static const SerialExecutor executor;
    return executor;
}

// Below this many iterations the renderers stay on the calling thread.
inline constexpr int parallelRowThreshold = 512;

// Runs `count` iterations through `executor` when there are enough of them, else serially.
template <typename Body> void forEachRow(const RowExecutor& executor, int count, Body&& body) {
    if (count >= parallelRowThreshold) {
        executor.forEach(count, [&body](int i) { body(i); });
    } else {
        for (int i = 0; i < count; ++i) {
            body(i);
        }
    }
}

// Runs body(i) for i = 0 … count − 1 a band of `band` rows at a time, each band as forEachRow would
// run `count` rows, and calls bandDone(end) after each band with the first row not yet run.
template <typename Body, typename BandDone>
void forEachBand(const RowExecutor& executor, int count, int band, Body&& body, BandDone&& bandDone) {
    for (int first = 0; first < count; first += band) {
        const int rows = band < count - first ? band : count - first;
        if (count >= parallelRowThreshold) {
            executor.forEach(rows, [&body, first](int k) { body(first + k); });
        } else {
            for (int k = 0; k < rows; ++k) {
                body(first + k);
            }
        }
        bandDone(first + rows);
    }
}

} // namespace quarl
