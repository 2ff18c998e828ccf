// Motion: the named animations every view shares, as springs and eases with their progress curves.
#include "PlayerCore/ViewMath/Shared/Motion.h"

#include "PlayerCore/ViewMath/Shared/SurfaceMotion.h"

namespace quarl {

namespace {

struct MotionRow {
    MotionName name;
    std::string_view text;
    MotionCurve curve;
};

constexpr MotionCurve spring(double response, double damping) { return {true, {response, damping}, 0}; }
// The spring here is only a filler equal to the struct's default; isSpring is false, so duration
// and progress do not read it.
constexpr MotionCurve ease(double seconds) { return {false, {0.5, 1}, seconds}; }

// The one table of the shared animations.
constexpr std::array<MotionRow, 9> kTable{{
    {MotionName::tab, "tab", spring(0.42, 0.84)},
    {MotionName::press, "press", spring(0.22, 0.6)},
    {MotionName::hover, "hover", spring(0.32, 0.78)},
    {MotionName::lift, "lift", spring(0.52, 0.72)},
    {MotionName::panel, "panel", spring(0.5, 0.86)},
    {MotionName::toggle, "toggle", spring(0.34, 0.68)},
    {MotionName::palette, "palette", ease(1.1)},
    {MotionName::themeChange, "themeChange", ease(0.9)},
    {MotionName::symbol, "symbol", spring(0.36, 0.7)},
}};

// A value without a row falls back to the first one, tab. The reference stays valid because the
// table has static storage.
const MotionRow& row(MotionName name) {
    for (const auto& r : kTable) {
        if (r.name == name) {
            return r;
        }
    }
    return kTable[0];
}

// Tries each millisecond from rest at 0 toward 1 and returns the first settled one. Every try
// starts again from time 0, which the closed form allows, so no rounding error builds up. A spring
// with zero damping would never settle; the bound ends the search and gives 20 s.
double settlingTime(const SpringParameters& params) {
    constexpr double step = 1.0 / 1000;
    for (int n = 1; n < 20'000; ++n) {
        const double t = n * step;
        if (Spring::isSettled(Spring::step({0, 0}, 1, params, t), 1, 0.001)) {
            return t;
        }
    }
    return 20.0;
}

} // namespace

std::string_view toString(MotionName name) { return row(name).text; }

template <> std::optional<MotionName> fromString<MotionName>(std::string_view text) {
    for (const auto& r : kTable) {
        if (r.text == text) {
            return r.name;
        }
    }
    return std::nullopt;
}

namespace Motion {

MotionCurve curve(MotionName name) { return row(name).curve; }

double duration(MotionName name) {
    // The search can take thousands of spring evaluations per row, so all lengths are computed
    // once, on the first call. Entry i belongs to row i of the table.
    static const std::array<double, kTable.size()> durations = [] {
        std::array<double, kTable.size()> out{};
        for (std::size_t i = 0; i < kTable.size(); ++i) {
            const MotionCurve& c = kTable[i].curve;
            out[i] = c.isSpring ? settlingTime(c.spring) : c.easeDuration;
        }
        return out;
    }();
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (kTable[i].name == name) {
            return durations[i];
        }
    }
    // Unlike curve, an unlisted name gets no fallback row here but a length of 0.
    return 0;
}

double progress(MotionName name, double fraction) {
    // Written as a negation so that NaN also gives 0.
    if (!(fraction > 0)) {
        return 0;
    }
    // The spring at its full length is only within 0.001 of the target; returning 1 makes the
    // animation end exactly there.
    if (fraction >= 1) {
        return 1;
    }
    const MotionCurve c = curve(name);
    if (!c.isSpring) {
        return SurfaceMotion::blurProgress(fraction); // the standard ease-in-out curve
    }
    // The fraction is turned into seconds first: 0.5 evaluates the spring at half its settling
    // time.
    return Spring::step({0, 0}, 1, c.spring, fraction * duration(name)).value;
}

} // namespace Motion

} // namespace quarl
