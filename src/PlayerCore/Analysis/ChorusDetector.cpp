// ChorusDetector: finds the repeated sections of a song, the chorus above all, from its audio alone.
#include "PlayerCore/Analysis/ChorusDetector.h"

#include "PlayerCore/Analysis/FFTPlan.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace quarl::ChorusDetector {

namespace {

// Finds repeated sections by comparing a song's harmony with itself at many time shifts. features
// turns mono samples into a 12-class chroma and an energy per frame; detect smooths the chroma,
// collects runs of high similarity at each lag, turns them into pairs of segments, scores these
// and keeps at most six. The best segment and its occurrences get the chorus label, the others a
// plain repeat label. analyzeWAV runs the whole chain, and detect relies on chroma and energy
// sharing one frame grid.
constexpr float twoPi = 6.283185f;

// One side of a hit, in frames. Each hit yields two of these, and each names the other's start as
// its partner.
struct Seg {
    int s = 0;       // start
    int e = 0;       // end (exclusive)
    float sim = 0;   // the hit's mean similarity
    int partner = 0; // start of the other occurrence
};

// rep counts the distinct places where the segment occurs, its own included.
struct Scored {
    Seg seg;
    int rep = 0;
    double score = 0;
};

int overlap(const Seg& a, const Seg& b) {
    return std::max(0, std::min(a.e, b.e) - std::max(a.s, b.s));
}
int length(const Seg& a) {
    return a.e - a.s;
}

// The pitch class of each FFT bin of the 4096-point frame, or −1.
std::vector<int> pitchClassMap() {
    std::vector<int> map(fftSize / 2 + 1, -1);
    for (int k = 1; k < fftSize / 2; ++k) {
        // Rate and frame length are written out here, so the map holds only for 4096-sample frames
        // at 22050 Hz. Bins are about 5.38 Hz apart, which makes 12 (64.6 Hz) the first and 928
        // (4995.7 Hz) the last one mapped.
        const double f = k * 22050.0 / 4096.0;
        if (f >= 60 && f <= 5000) {
            // This is the MIDI note number, 69 for 440 Hz. Bin 12 at 64.6 Hz rounds to note 36 and
            // so to class 0, bins an octave higher fold into the same class.
            const long long note = roundToInt<long long>(12 * std::log2(f / 440) + 69);
            map[static_cast<size_t>(k)] = static_cast<int>(((note % 12) + 12) % 12);
        }
    }
    return map;
}

// Mean energy over frames a … b − 1 divided by eMax; 0 for an empty range.
float meanEnergy(const std::vector<float>& energy, int a, int b, float eMax) {
    if (a >= b) {
        return 0;
    }
    float sum = 0;
    for (int t = a; t < b; ++t) {
        sum += energy[static_cast<size_t>(t)];
    }
    // eMax must be above 0; detect raises it to at least 1e-6 before calling.
    return sum / static_cast<float>(b - a) / eMax;
}

} // namespace

Features features(std::span<const float> mono) {
    Features out;
    const size_t limit = static_cast<size_t>(maxAnalysedSeconds * sampleRate);
    const std::span<const float> x = mono.first(std::min(mono.size(), limit));
    if (x.size() <= static_cast<size_t>(fftSize)) {
        return out;
    }
    std::vector<float> window(fftSize);
    for (int k = 0; k < fftSize; ++k) {
        window[static_cast<size_t>(k)] = 0.5f - 0.5f * std::cos(twoPi * static_cast<float>(k) / 4095.0f);
    }
    const std::vector<int> classes = pitchClassMap();
    // The bins of 60 … 5000 Hz, the ones that fold into a pitch class, form one range.
    size_t firstBin = 0;
    while (classes[firstBin] < 0) {
        ++firstBin;
    }
    size_t endBin = classes.size();
    while (classes[endBin - 1] < 0) {
        --endBin;
    }
    const FFTPlan plan(fftSize);
    // Only complete frames count; leftover samples at the end are dropped.
    const size_t frames = (x.size() - fftSize) / hop + 1;
    out.chroma.resize(frames);
    out.energy.resize(frames);
    std::vector<float> re(fftSize);
    std::vector<float> im(fftSize);
    for (size_t t = 0; t < frames; ++t) {
        const float* frame = x.data() + t * hop;
        float sumSquares = 0;
        // Windowed straight into bit-reversed order, so the transform needs only its butterflies.
        for (size_t k = 0; k < fftSize; ++k) {
            // The energy is summed before the window is applied, so it is the plain RMS level of
            // the frame.
            sumSquares += frame[k] * frame[k];
            re[plan.reversed(k)] = frame[k] * window[k];
        }
        // The butterflies work in place and leave values here, so the imaginary part is cleared
        // for each frame.
        std::fill(im.begin(), im.end(), 0.0f);
        out.energy[t] = std::sqrt(sumSquares / static_cast<float>(fftSize));
        plan.butterflies(re.data(), im.data());
        Chroma chroma{};
        for (size_t k = firstBin; k < endBin; ++k) {
            chroma[static_cast<size_t>(classes[k])] += re[k] * re[k] + im[k] * im[k];
        }
        float norm = 0;
        for (float& v : chroma) {
            // The logarithm flattens the power, so one loud pitch class does not drown the others
            // in the similarity.
            v = std::log1p(100.0f * v);
            norm += v * v;
        }
        norm = std::sqrt(norm);
        // A nearly silent frame keeps its tiny values instead of being divided by a norm close to
        // zero.
        if (norm > 1e-6f) {
            for (float& v : chroma) {
                v /= norm;
            }
        }
        out.chroma[t] = chroma;
    }
    return out;
}

namespace internal {

std::vector<float> smooth(const std::vector<Chroma>& chroma, size_t frames) {
    // One row per pitch class, frames side by side, so that runsAtLag can load eight consecutive
    // frames of a class at once.
    std::vector<float> out(12 * frames);
    for (size_t t = 0; t < frames; ++t) {
        Chroma sum{};
        // Five frames are summed, fewer at the ends: frame 0 takes frames 0 to 2.
        const size_t from = t >= 2 ? t - 2 : 0;
        const size_t to = std::min(t + 2, frames - 1);
        for (size_t u = from; u <= to; ++u) {
            for (size_t c = 0; c < 12; ++c) {
                sum[c] += chroma[u][c];
            }
        }
        float norm = 0;
        for (const float v : sum) {
            norm += v * v;
        }
        norm = std::sqrt(norm);
        for (size_t c = 0; c < 12; ++c) {
            // With unit length restored, the dot product of two frames is their cosine similarity.
            out[c * frames + t] = norm > 1e-6f ? sum[c] / norm : sum[c];
        }
    }
    return out;
}

void runsAtLag(const std::vector<float>& smoothed, size_t frames, int lag, int minF, std::vector<float>& sim,
               std::vector<Hit>& hits) {
    const size_t L = static_cast<size_t>(lag);
    // The lag must be below the frame count or this wraps around; detect's lag loop leaves at
    // least minF + 1 frames.
    const size_t n = frames - L;
    sim.resize(n);
    // sim_j = S_j · S_(j+L), summed over the classes in order; eight frames at a time.
    typedef float Vec8 __attribute__((vector_size(32)));
    size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        Vec8 acc = {};
        for (size_t c = 0; c < 12; ++c) {
            Vec8 a;
            Vec8 b;
            // memcpy allows loads from addresses that are not aligned to 32 bytes, which the shift
            // by L makes common.
            std::memcpy(&a, &smoothed[c * frames + j], sizeof a);
            std::memcpy(&b, &smoothed[c * frames + j + L], sizeof b);
            acc += a * b;
        }
        std::memcpy(&sim[j], &acc, sizeof acc);
    }
    for (; j < n; ++j) {
        float acc = 0;
        for (size_t c = 0; c < 12; ++c) {
            acc += smoothed[c * frames + j] * smoothed[c * frames + j + L];
        }
        sim[j] = acc;
    }
    float total = 0;
    for (size_t k = 0; k < n; ++k) {
        total += sim[k];
    }
    // The bar follows the average similarity at this lag but never drops below 0.8: a mean of 0.70
    // gives 0.80, a mean of 0.85 gives 0.89.
    const float threshold = std::max(total / static_cast<float>(n) + 0.04f, 0.8f);

    size_t k = 0;
    while (k < n) {
        if (sim[k] < threshold) {
            ++k;
            continue;
        }
        const size_t start = k;
        size_t last = k;
        float sumAbove = sim[k];
        int countAbove = 1;
        int below = 0;
        size_t next = n; // where the scan resumes
        // A run survives up to six weak frames in a row and ends at the seventh. If frame 199 is
        // the last strong one and 200 to 206 are weak, the run that began at 100 has length 100
        // and the scan resumes at 207.
        for (size_t q = k + 1; q < n; ++q) {
            if (sim[q] >= threshold) {
                last = q;
                sumAbove += sim[q];
                ++countAbove;
                below = 0;
            } else if (++below == 7) {
                next = q + 1;
                break;
            }
        }
        const size_t len = last + 1 - start;
        if (len >= static_cast<size_t>(minF)) {
            hits.push_back({static_cast<int>(start), static_cast<int>(len), lag,
                            sumAbove / static_cast<float>(std::max(countAbove, 1))});
        }
        k = next;
    }
}

} // namespace internal

std::vector<Section> detect(const std::vector<Chroma>& chroma, const std::vector<float>& energy,
                            double frameSec, double minLen, double maxLen, std::optional<double> duration) {
    // The negated comparison also rejects a frame length that is not a number.
    if (!(frameSec > 0) || !std::isfinite(frameSec)) {
        return {};
    }
    const size_t maxFrames = clampToInt<size_t>(maxAnalysedSeconds / frameSec);
    const int X = clampToInt<int>(static_cast<double>(std::min(chroma.size(), maxFrames)));
    const int minF = clampToInt<int>(minLen / frameSec);
    // Two minimum-length sections plus a small margin must fit: with 0.1 s frames and 8 s, minF is
    // 80 and at least 165 frames are needed.
    if (minF < 1 || static_cast<long long>(X) <= 2LL * minF + 4) {
        return {};
    }
    const size_t frames = static_cast<size_t>(X);
    const std::vector<float> S = internal::smooth(chroma, frames);

    std::vector<internal::Hit> hits;
    std::vector<float> sim;
    // Lags start at minF, so two occurrences of the minimum length cannot overlap each other.
    for (int L = minF; L <= X - minF - 1; ++L) {
        internal::runsAtLag(S, frames, L, minF, sim, hits);
    }
    if (hits.empty()) {
        return {};
    }

    const int maxF = clampToInt<int>(maxLen / frameSec);
    const int cnt = clampToInt<int>(static_cast<double>(energy.size()));
    float eMax = energy.empty() ? 1.0f : *std::max_element(energy.begin(), energy.end());
    eMax = std::max(eMax, 1e-6f);

    // Strongest first by mean times length, so the duplicate filter below keeps the stronger of
    // two similar hits.
    std::stable_sort(hits.begin(), hits.end(), [](const internal::Hit& a, const internal::Hit& b) {
        return a.mean * static_cast<float>(a.len) > b.mean * static_cast<float>(b.len);
    });
    std::vector<internal::Hit> kept;
    for (const auto& hit : hits) {
        // Neighbouring lags report the same repetition again. Starts 100 and 110 with lags 300 and
        // 305 count as one hit.
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const internal::Hit& k) {
            return std::abs(k.i - hit.i) < 20 && std::abs(k.lag - hit.lag) < 15;
        });
        if (!duplicate) {
            kept.push_back(hit);
        }
    }

    std::vector<Seg> segs;
    segs.reserve(kept.size() * 2);
    for (const auto& hit : kept) {
        // The cap applies to both sides of the pair, so they keep equal lengths.
        const int len = std::min(hit.len, maxF);
        segs.push_back({hit.i, hit.i + len, hit.mean, hit.i + hit.lag});
        segs.push_back({hit.i + hit.lag, hit.i + hit.lag + len, hit.mean, hit.i});
    }

    const int halfMin = minF / 2;
    std::vector<Scored> scored;
    scored.reserve(segs.size());
    std::vector<int> occurrences;
    for (const Seg& A : segs) {
        occurrences.assign(1, A.s);
        float simSum = 0;
        int matches = 0;
        for (const Seg& B : segs) {
            // B counts as the same passage when the overlap reaches 60% of the longer one. For 0
            // to 100 and 30 to 130 the overlap is 70 and it counts; for 0 to 100 and 0 to 50 it
            // does not. A also matches itself, so its own partner is considered and rep is at
            // least 2.
            if (static_cast<long long>(overlap(A, B)) * 10 <
                static_cast<long long>(std::max(length(A), length(B))) * 6) {
                continue;
            }
            ++matches;
            simSum += B.sim;
            // Partners starting less than half a minimum length apart are taken as one occurrence,
            // so slightly shifted hits do not inflate rep.
            const bool near = std::any_of(occurrences.begin(), occurrences.end(),
                                          [&](int v) { return std::abs(v - B.partner) < halfMin; });
            if (!near) {
                occurrences.push_back(B.partner);
            }
        }
        const int rep = static_cast<int>(occurrences.size());
        const float meanSim = simSum / static_cast<float>(std::max(matches, 1));
        // Length beyond 30 s earns no further score.
        const double dur = std::min(frameSec * (A.e - A.s), 30.0);
        const float energyWeight = 0.4f + meanEnergy(energy, A.s, std::min(A.e, cnt), eMax);
        // Loudness, length, repeats and similarity multiply. The 0.4 keeps quiet passages in play,
        // and the power 0.7 dampens repeats: going from 2 to 4 raises the factor from about 1.62
        // to 2.64, not to double.
        const double score = static_cast<double>(energyWeight) * dur *
                             std::pow(static_cast<double>(rep), 0.7) * static_cast<double>(meanSim);
        scored.push_back({A, rep, score});
    }
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.score > b.score; });

    std::vector<Scored> selected;
    for (const Scored& candidate : scored) {
        const bool taken = std::any_of(selected.begin(), selected.end(), [&](const Scored& s) {
            // The share is measured against the candidate's own length: of 100 frames, 30 may be
            // shared with a chosen segment, 31 may not.
            return static_cast<long long>(overlap(candidate.seg, s.seg)) * 10 >
                   static_cast<long long>(length(candidate.seg)) * 3;
        });
        if (taken) {
            continue;
        }
        selected.push_back(candidate);
        if (selected.size() == 6) {
            break;
        }
    }

    // The chorus group: the best segment and the selected segments that are its occurrences.
    const Seg& T = selected.front().seg;
    std::vector<bool> member(selected.size(), false);
    member[0] = true;
    for (size_t m = 1; m < selected.size(); ++m) {
        const Seg& C = selected[m].seg;
        // The link is tried in both directions: a segment covering C whose partner starts near T,
        // or one covering T whose partner starts near C. Either suffices, since duplicates were
        // dropped and only one of them may remain.
        member[m] = std::any_of(segs.begin(), segs.end(), [&](const Seg& B) {
            return (static_cast<long long>(overlap(B, C)) * 10 >= static_cast<long long>(length(C)) * 6 &&
                    std::abs(B.partner - T.s) < halfMin) ||
                   (static_cast<long long>(overlap(B, T)) * 10 >= static_cast<long long>(length(T)) * 6 &&
                    std::abs(B.partner - C.s) < halfMin);
        });
    }
    std::vector<size_t> groupOrder;
    for (size_t m = 0; m < selected.size(); ++m) {
        if (member[m]) {
            groupOrder.push_back(m);
        }
    }
    // Chorus numbers follow song order, not score: a best segment at frame 900 and a member at 300
    // become 2 and 1.
    std::stable_sort(groupOrder.begin(), groupOrder.end(),
                     [&](size_t a, size_t b) { return selected[a].seg.s < selected[b].seg.s; });
    std::vector<int> groupNumber(selected.size(), 0);
    for (size_t p = 0; p < groupOrder.size(); ++p) {
        groupNumber[groupOrder[p]] = static_cast<int>(p) + 1;
    }

    const int W = clampToInt<int>(2 / frameSec);
    const int R = clampToInt<int>(3 / frameSec);
    // Looks up to 3 s either side of the start for the largest jump in energy, comparing the 2 s
    // after a frame with the 2 s before it.
    auto refineStart = [&](int s) {
        // A full 2 s must fit on both sides. If that leaves no frame to try, the start stays as it
        // was.
        const int from = std::max(W, s - R);
        const int to = std::min(s + R, X - W - 1);
        int best = s;
        float bestRise = 0;
        for (int i = from; i <= to; ++i) {
            const float rise = meanEnergy(energy, i, std::min(i + W, cnt), eMax) -
                               meanEnergy(energy, std::max(0, i - W), std::min(i, cnt), eMax);
            if (rise > bestRise) {
                best = i;
                bestRise = rise;
            }
        }
        const float local = meanEnergy(energy, std::max(0, s - W), std::min(s + W, cnt), eMax);
        // The jump must exceed 15% of the level around the start, so 0.4 asks for more than 0.06.
        // Near silence the fixed 0.00015 takes over, which equals 15% of the 0.001 limit.
        const bool accepted = local <= 0.001f ? bestRise > 0.00015f : bestRise > 0.15f * local;
        return accepted ? best : s;
    };

    std::vector<Section> sections;
    int otherNumber = 0;
    for (size_t m = 0; m < selected.size(); ++m) {
        const Seg& seg = selected[m].seg;
        Section section;
        if (member[m]) {
            section.label = groupOrder.size() == 1 ? "副歌" : "副歌 " + numtext::integer(groupNumber[m]);
        } else {
            section.label = "重复段 " + numtext::integer(++otherNumber);
        }
        const int refined = refineStart(seg.s);
        // The end follows by half the shift: a start moved from 100 to 110 takes an end at 300 to
        // 305.
        const int endFrame = seg.e + (refined - seg.s) / 2;
        section.start = frameSec * refined;
        section.end = frameSec * endFrame;
        if (duration) {
            section.end = std::min(section.end, *duration);
        }
        section.repeats = selected[m].rep;
        section.score = selected[m].score;
        sections.push_back(std::move(section));
    }
    return sections;
}

std::vector<float> mixDown(LoopSeam::Audio audio) {
    // Mono samples are handed on by move, without a copy or averaging.
    if (audio.channels <= 1) {
        return std::move(audio.samples);
    }
    const size_t ch = static_cast<size_t>(audio.channels);
    const size_t frames = audio.samples.size() / ch;
    std::vector<float> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (size_t c = 0; c < ch; ++c) {
            sum += audio.samples[f * ch + c];
        }
        mono[f] = sum / static_cast<float>(ch);
    }
    return mono;
}

Analysis analyzeWAV(std::span<const uint8_t> wav, std::optional<double> duration) {
    Analysis analysis;
    auto audio = LoopSeam::readWAV(wav);
    if (!audio) {
        analysis.failure = Failure::unreadableAudio;
        return analysis;
    }
    // The pitch map and the frame timing assume one fixed rate, and nothing here resamples.
    if (audio->rate != sampleRate) {
        analysis.failure = Failure::wrongRate;
        return analysis;
    }
    // Less than one sample per channel leaves nothing to mix.
    if (audio->samples.size() < static_cast<size_t>(audio->channels)) {
        analysis.failure = Failure::noAudio;
        return analysis;
    }
    const Features f = features(mixDown(std::move(*audio)));
    // The 0.1 s must match the hop of features, as detect derives every time from it. Audio too
    // short for a result gives empty sections with no failure set here.
    analysis.sections = detect(f.chroma, f.energy, 0.1, 8, 40, duration);
    return analysis;
}

} // namespace quarl::ChorusDetector
