// EQPreset: a named equalizer curve.
#include "PlayerCore/Audio/EQPreset.h"

#include "PlayerCore/Audio/MonotoneCubic.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/Uuid.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace quarl {

namespace {

// Reads equalizer gains at arbitrary frequencies from a few stored points, and supplies the
// built-in and user presets that hold such points. The constructor sorts the points, and custom()
// goes through it, because LogCurve takes the first and last points as the ends of its range. Each
// reading builds a LogCurve: gain() uses it for one frequency, gains() for a whole band layout.
// The built-ins are one shared list, and the hashes at the end cover the members that equality
// compares.
void sortByFrequency(std::vector<EQPreset::Point>& points) {
    // Points at the same frequency keep their given order: 100 Hz/2 dB, 50 Hz/1 dB, 100 Hz/3 dB
    // becomes 50/1, 100/2, 100/3.
    std::stable_sort(points.begin(), points.end(),
                     [](const EQPreset::Point& a, const EQPreset::Point& b) { return a.hz < b.hz; });
}

// The points over log2 frequency with their tangents, prepared once for reading many frequencies.
class LogCurve {
public:
    explicit LogCurve(const std::vector<EQPreset::Point>& points) {
        xs_.reserve(points.size());
        ys_.reserve(points.size());
        for (const auto& point : points) {
            // On a log2 axis every octave is equally wide, so 100 to 200 Hz takes as much room as
            // 10000 to 20000 Hz.
            xs_.push_back(std::log2(point.hz));
            ys_.push_back(point.db);
        }
        m_ = MonotoneCubic::tangents(xs_, ys_);
    }

    // The end gains outside the points, 0 without points.
    double gain(double hz) const {
        if (ys_.empty()) {
            return 0;
        }
        if (ys_.size() == 1) {
            return ys_.front();
        }
        const double x = std::log2(hz);
        // The end checks are needed because interpolate() would extend the end segment's cubic
        // beyond the points. A frequency of 0 has a log2 of minus infinity and so takes the first
        // gain.
        if (x <= xs_.front()) {
            return ys_.front();
        }
        if (x >= xs_.back()) {
            return ys_.back();
        }
        return MonotoneCubic::interpolate(xs_, ys_, m_, x);
    }

private:
    std::vector<double> xs_;
    std::vector<double> ys_;
    std::vector<double> m_;
};

// "flat" must stay first, since flat() returns the front element, and its id must match the preset
// id that a default EQState holds.
std::vector<EQPreset> makeBuiltIns() {
    using P = EQPreset::Point;
    return {
        {"flat", "平直", {P{20, 0}, P{20000, 0}}, true},
        {"pop",
         "流行",
         {P{20, -1}, P{60, 1.5}, P{150, 3}, P{400, 1.5}, P{1000, -0.5}, P{2500, 1.5}, P{6000, 3},
          P{14000, 3.5}, P{20000, 2.5}},
         true},
        {"rock",
         "摇滚",
         {P{20, 3}, P{70, 4.5}, P{200, 2}, P{600, -1.5}, P{1500, -0.5}, P{3500, 2.5}, P{8000, 4},
          P{16000, 4.5}, P{20000, 4}},
         true},
        {"vocal",
         "人声",
         {P{20, -3}, P{100, -2}, P{250, -0.5}, P{800, 1.5}, P{2000, 3.5}, P{4000, 3}, P{8000, 1},
          P{16000, -0.5}, P{20000, -1}},
         true},
        {"bass",
         "低音增强",
         {P{20, 6}, P{45, 6.5}, P{90, 5}, P{180, 2.5}, P{400, 0.5}, P{1000, 0}, P{20000, 0}},
         true},
        {"treble",
         "高音增强",
         {P{20, 0}, P{1500, 0}, P{4000, 2}, P{8000, 4.5}, P{14000, 5.5}, P{20000, 5}},
         true},
        {"classical",
         "古典",
         {P{20, 2}, P{80, 2.5}, P{250, 1}, P{1000, 0}, P{3000, -0.5}, P{8000, 1.5}, P{16000, 2.5},
          P{20000, 2}},
         true},
        {"jazz",
         "爵士",
         {P{20, 2}, P{80, 3}, P{250, 1.5}, P{700, -1}, P{2000, 0.5}, P{5000, 2}, P{12000, 3}, P{20000, 2.5}},
         true},
        {"electronic",
         "电子",
         {P{20, 5}, P{60, 5.5}, P{150, 2.5}, P{500, -1.5}, P{1500, 0}, P{4000, 2}, P{10000, 4.5},
          P{20000, 5}},
         true},
        {"acoustic",
         "原声",
         {P{20, 1.5}, P{100, 2.5}, P{300, 1}, P{1000, 0.5}, P{3000, 2}, P{7000, 2.5}, P{15000, 1.5},
          P{20000, 1}},
         true},
        {"night",
         "夜间柔和",
         {P{20, -2}, P{80, 1}, P{300, 1.5}, P{1500, 0}, P{4000, -2}, P{9000, -3.5}, P{20000, -4.5}},
         true},
        {"loudness",
         "响度补偿",
         {P{20, 6}, P{60, 5}, P{150, 2}, P{500, 0}, P{2000, 0}, P{6000, 2}, P{12000, 4}, P{20000, 4.5}},
         true},
    };
}

} // namespace

EQPreset::EQPreset(std::string id, std::string name, std::vector<Point> points, bool isBuiltIn)
    : id(std::move(id)), name(std::move(name)), points(std::move(points)), isBuiltIn(isBuiltIn) {
    sortByFrequency(this->points);
}

EQPreset EQPreset::custom(std::string name, const std::vector<double>& frequencies,
                          const std::vector<double>& gains) {
    std::vector<Point> points;
    // Surplus entries of the longer list are dropped: 16 frequencies with 10 gains give 10 points.
    const size_t n = std::min(frequencies.size(), gains.size());
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        points.push_back({frequencies[i], gains[i]});
    }
    // The id comes from a new UUID and not from the name, so user presets may share a name.
    return EQPreset("custom-" + makeUuid(), std::move(name), std::move(points), false);
}

double EQPreset::gain(double hz) const {
    // Prepares the whole curve for a single reading; for several bands gains() does that work only
    // once.
    return LogCurve(points).gain(hz);
}

std::vector<double> EQPreset::gains(EQBandCount count) const {
    const LogCurve curve(points);
    std::vector<double> result;
    result.reserve(count.frequencies().size());
    for (const double f : count.frequencies()) {
        // Scales to tenths, rounds and scales back: 1.25 becomes 12.5, then 13, then 1.3, and
        // -1.25 becomes -1.3.
        result.push_back(roundHalfAway(curve.gain(f) * 10) / 10);
    }
    return result;
}

const EQPreset& EQPreset::flat() {
    return builtIns().front();
}

const std::vector<EQPreset>& EQPreset::builtIns() {
    // Built on the first call, with initialization that the language makes thread-safe. The list
    // is never changed afterwards, so references from here and from flat() stay valid until the
    // program's static objects are destroyed.
    static const std::vector<EQPreset> presets = makeBuiltIns();
    return presets;
}

} // namespace quarl

namespace {

void combine(size_t& seed, size_t value) {
    // The old seed also enters through its shifts, so the order of calls matters: equal objects
    // must feed their parts in the same order.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

size_t std::hash<quarl::EQPreset::Point>::operator()(const quarl::EQPreset::Point& point) const noexcept {
    size_t seed = std::hash<double>{}(point.hz);
    combine(seed, std::hash<double>{}(point.db));
    return seed;
}

size_t std::hash<quarl::EQPreset>::operator()(const quarl::EQPreset& preset) const noexcept {
    // Hashing only members that operator== compares keeps equal presets on equal hashes, which
    // unordered containers require.
    size_t seed = std::hash<std::string>{}(preset.id);
    combine(seed, std::hash<std::string>{}(preset.name));
    for (const auto& point : preset.points) {
        combine(seed, std::hash<quarl::EQPreset::Point>{}(point));
    }
    combine(seed, std::hash<bool>{}(preset.isBuiltIn));
    return seed;
}
