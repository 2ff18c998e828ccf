// Tests of ChorusFeatures, ChorusRuns, ChorusDetect and ChorusAnalysis.
#include "PlayerCore/Analysis/ChorusDetector.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace quarl;
using ChorusDetector::Chroma;

namespace {

Chroma oneHot(int c) {
    Chroma v{};
    v[static_cast<size_t>(c)] = 1;
    return v;
}

// Notes of 0.5 s each (a tone and its fifth) at 22050 Hz.
void appendMelody(std::vector<float>& out, const std::vector<int>& midiNotes, float amplitude) {
    for (const int note : midiNotes) {
        const double f = 440 * std::pow(2.0, (note - 69) / 12.0);
        for (int k = 0; k < 11025; ++k) {
            const double t = k / 22050.0;
            out.push_back(static_cast<float>(
                amplitude * (std::sin(2 * M_PI * f * t) + 0.5 * std::sin(3 * M_PI * f * t))));
        }
    }
}

// Frames that do not repeat: one pitch class at a time, held for a random 3 to 10 frames.
std::vector<Chroma> randomBackground(std::mt19937& rng, int frames) {
    std::vector<Chroma> out;
    while (static_cast<int>(out.size()) < frames) {
        const Chroma v = oneHot(static_cast<int>(rng() % 12));
        for (int k = 3 + static_cast<int>(rng() % 8); k > 0 && static_cast<int>(out.size()) < frames; --k) {
            out.push_back(v);
        }
    }
    return out;
}

std::vector<int> randomNotes(std::mt19937& rng, size_t count) {
    std::vector<int> notes(count);
    for (auto& n : notes) {
        n = 55 + static_cast<int>(rng() % 24);
    }
    return notes;
}

} // namespace

TEST(ChorusFeatures, FrameCounts) {
    for (const auto& [samples, frames] : std::vector<std::pair<size_t, size_t>>{
             {0, 0}, {4096, 0}, {4097, 1}, {6300, 1}, {6301, 2}, {6301 + 2205, 3}}) {
        const std::vector<float> x(samples, 0.1f);
        const auto f = ChorusDetector::features(x);
        EXPECT_EQ(f.chroma.size(), frames) << samples;
        EXPECT_EQ(f.energy.size(), frames) << samples;
    }
}

TEST(ChorusFeatures, ToneAndSilence) {
    std::vector<float> tone(22050);
    for (size_t k = 0; k < tone.size(); ++k) {
        tone[k] = 0.5f * std::sin(6.283185f * 440 * static_cast<float>(k) / 22050);
    }
    const auto f = ChorusDetector::features(tone);
    ASSERT_FALSE(f.chroma.empty());
    for (size_t t = 0; t < f.chroma.size(); ++t) {
        const auto& v = f.chroma[t];
        EXPECT_EQ(std::max_element(v.begin(), v.end()) - v.begin(), 9); // A
        float norm = 0;
        for (float x : v) {
            norm += x * x;
        }
        EXPECT_NEAR(norm, 1, 1e-5);
        EXPECT_NEAR(f.energy[t], 0.5 / std::sqrt(2.0), 0.01);
    }
    const auto silent = ChorusDetector::features(std::vector<float>(30000, 0.0f));
    for (size_t t = 0; t < silent.chroma.size(); ++t) {
        EXPECT_EQ(silent.chroma[t], Chroma{});
        EXPECT_EQ(silent.energy[t], 0);
    }
}

TEST(ChorusRuns, GapsOfSixAreBridgedAndSevenEndARun) {
    // Frames with distinct classes match nothing at lag 100; a passage at 10 … 99 returns at 110.
    const int X = 300;
    const int lag = 100;
    auto makeChroma = [&](int gapStart, int gapLength) {
        std::vector<Chroma> c(X);
        for (int t = 0; t < X; ++t) {
            c[t] = oneHot(1 + t % 11);
        }
        for (int j = 10; j < 100; ++j) {
            c[j] = oneHot(0);
            c[j + lag] = j >= gapStart && j < gapStart + gapLength ? oneHot(6) : oneHot(0);
        }
        return c;
    };
    auto runs = [&](const std::vector<Chroma>& c) {
        // Smoothing would blur the one-hot frames: feed the vectors as they are.
        std::vector<float> s(12 * X);
        for (int t = 0; t < X; ++t) {
            for (int k = 0; k < 12; ++k) {
                s[k * X + t] = c[t][k];
            }
        }
        std::vector<float> sim;
        std::vector<ChorusDetector::internal::Hit> hits;
        ChorusDetector::internal::runsAtLag(s, X, lag, 30, sim, hits);
        return hits;
    };
    const auto bridged = runs(makeChroma(50, 6));
    ASSERT_EQ(bridged.size(), 1u);
    EXPECT_EQ(bridged[0].i, 10);
    EXPECT_EQ(bridged[0].len, 90);
    EXPECT_EQ(bridged[0].lag, lag);
    EXPECT_FLOAT_EQ(bridged[0].mean, 1);

    const auto split = runs(makeChroma(50, 7));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].i, 10);
    EXPECT_EQ(split[0].len, 40);
    EXPECT_EQ(split[1].i, 57);
    EXPECT_EQ(split[1].len, 43);

    // A run still open at the last compared frame (n − 1 = 199) ends one past its last match.
    std::vector<Chroma> tail(X);
    for (int t = 0; t < X; ++t) {
        tail[t] = oneHot(1 + t % 11);
    }
    for (int j = 150; j < 197; ++j) {
        tail[j] = oneHot(0);
        tail[j + lag] = oneHot(0);
    }
    const auto open = runs(tail);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].i, 150);
    EXPECT_EQ(open[0].len, 47);
}

TEST(ChorusDetect, TooShortGivesNothing) {
    const std::vector<Chroma> chroma(164, oneHot(3));
    const std::vector<float> energy(164, 0.5f);
    EXPECT_TRUE(ChorusDetector::detect(chroma, energy, 0.1, 8, 40, std::nullopt).empty());
    // Nothing repeats: every frame is unlike every other at the lags scanned.
    std::mt19937 rng(3);
    std::vector<Chroma> noise(400);
    for (auto& v : noise) {
        for (auto& x : v) {
            x = static_cast<float>(rng() % 1000) / 1000;
        }
        float n = 0;
        for (float x : v) {
            n += x * x;
        }
        for (auto& x : v) {
            x /= std::sqrt(n);
        }
    }
    EXPECT_TRUE(
        ChorusDetector::detect(noise, std::vector<float>(400, 0.5f), 0.1, 8, 40, std::nullopt).empty());
    EXPECT_TRUE(ChorusDetector::detect(noise, std::vector<float>(400, 0.5f), 0, 8, 40, std::nullopt).empty());
}

TEST(ChorusDetect, ThreeReturnsOfOnePassageFormANumberedChorus) {
    // A passage P of 12 s at 20 s, 50 s and 80 s in a 100 s track of distinct frames; flat energy.
    const int X = 1000;
    std::mt19937 rng(5);
    std::vector<Chroma> chroma = randomBackground(rng, X);
    std::vector<Chroma> passage(120);
    for (auto& v : passage) {
        v = oneHot(static_cast<int>(rng() % 12));
        v[(rng() % 12)] += 0.5f;
    }
    for (int start : {200, 500, 800}) {
        for (int k = 0; k < 120; ++k) {
            chroma[start + k] = passage[k];
        }
    }
    const std::vector<float> energy(X, 0.3f);
    const auto sections = ChorusDetector::detect(chroma, energy, 0.1, 8, 40, 99.5);
    ASSERT_GE(sections.size(), 3u);
    std::vector<ChorusDetector::Section> chorus;
    for (const auto& s : sections) {
        if (s.label.rfind("副歌", 0) == 0) {
            chorus.push_back(s);
        }
    }
    ASSERT_EQ(chorus.size(), 3u);
    std::sort(chorus.begin(), chorus.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    const double starts[] = {20, 50, 80};
    for (size_t p = 0; p < 3; ++p) {
        EXPECT_EQ(chorus[p].label, "副歌 " + std::to_string(p + 1));
        // Flat energy: the start stays where the repetition put it, the end moves by nothing.
        EXPECT_NEAR(chorus[p].start, starts[p], 1.0); // the smoothing blurs the edges by a few frames
        EXPECT_NEAR(chorus[p].end - chorus[p].start, 12, 1.5);
        EXPECT_EQ(chorus[p].repeats, 3);
    }
    EXPECT_GE(sections[0].score, sections.back().score);
}

TEST(ChorusDetect, EndsAreCappedByTheDuration) {
    const int X = 400;
    std::mt19937 rng(9);
    std::vector<Chroma> chroma = randomBackground(rng, X);
    for (int k = 0; k < 100; ++k) {
        chroma[100 + k] = chroma[300 + k] = oneHot(k % 3 == 0 ? 0 : 4 + k % 5);
    }
    const std::vector<float> energy(X, 0.3f);
    const auto free = ChorusDetector::detect(chroma, energy, 0.1, 8, 40, std::nullopt);
    ASSERT_FALSE(free.empty());
    double last = 0;
    for (const auto& s : free) {
        last = std::max(last, s.end);
    }
    ASSERT_GT(last, 35.0);
    const auto capped = ChorusDetector::detect(chroma, energy, 0.1, 8, 40, 35.0);
    ASSERT_EQ(capped.size(), free.size());
    for (size_t k = 0; k < capped.size(); ++k) {
        EXPECT_EQ(capped[k].end, std::min(free[k].end, 35.0));
        EXPECT_EQ(capped[k].start, free[k].start);
    }
}

TEST(ChorusDetect, VerseChorusTrackFindsTheChorus) {
    // Intro, then three verses with different melodies, each followed by the same louder chorus.
    std::mt19937 rng(11);
    const auto chorusNotes = randomNotes(rng, 24); // 12 s
    std::vector<float> track;
    std::vector<double> chorusStarts;
    appendMelody(track, randomNotes(rng, 8), 0.2f);
    for (int verse = 0; verse < 3; ++verse) {
        appendMelody(track, randomNotes(rng, 24), 0.2f);
        chorusStarts.push_back(track.size() / 22050.0);
        appendMelody(track, chorusNotes, 0.4f);
    }
    const double duration = track.size() / 22050.0;
    const auto analysis =
        ChorusDetector::analyzeWAV(WAVWriter::float32(track, 1, ChorusDetector::sampleRate), duration);
    ASSERT_FALSE(analysis.failed());
    ASSERT_FALSE(analysis.sections.empty());
    const auto& best = analysis.sections.front();
    EXPECT_EQ(best.label.rfind("副歌", 0), 0u) << best.label;
    EXPECT_EQ(best.repeats, 3);
    const bool onAChorus = std::any_of(chorusStarts.begin(), chorusStarts.end(), [&](double s) {
        return std::min(best.end, s + 12) - std::max(best.start, s) >= 0.8 * (best.end - best.start);
    });
    EXPECT_TRUE(onAChorus) << best.start << " – " << best.end;
}

TEST(ChorusAnalysis, FailuresAreNotEmptyResults) {
    using ChorusDetector::Failure;
    const std::vector<uint8_t> garbage(100, 7);
    EXPECT_EQ(ChorusDetector::analyzeWAV(garbage, std::nullopt).failure, Failure::unreadableAudio);
    const std::vector<float> second(44100, 0.1f);
    EXPECT_EQ(ChorusDetector::analyzeWAV(WAVWriter::float32(second, 1, 44100), std::nullopt).failure,
              Failure::wrongRate);
    auto empty = WAVWriter::float32(std::vector<float>{}, 1, 22050);
    empty.push_back(0); // longer than a bare header, no whole sample
    EXPECT_EQ(ChorusDetector::analyzeWAV(empty, std::nullopt).failure, Failure::noAudio);
    const auto shortRender = ChorusDetector::analyzeWAV(WAVWriter::float32(second, 2, 22050), std::nullopt);
    EXPECT_FALSE(shortRender.failed());
    EXPECT_TRUE(shortRender.sections.empty());
}

TEST(ChorusAnalysis, MixDownDropsTheIncompleteFrame) {
    LoopSeam::Audio audio;
    audio.channels = 2;
    audio.rate = 22050;
    audio.samples = {1, 3, 0.5f, -0.5f, 2, 4, 9};
    EXPECT_EQ(ChorusDetector::mixDown(audio), (std::vector<float>{2, 0, 3}));
}

TEST(ChorusDetect, OnlyTheFirstTwentyMinutesAreCompared) {
    // A passage returns only after the 20-minute mark: past the cap it is not found.
    const int cap = static_cast<int>(ChorusDetector::maxAnalysedSeconds / 0.1);
    const int X = cap + 300;
    std::vector<Chroma> chroma(X, Chroma{});
    for (int k = 0; k < 150; ++k) {
        chroma[cap - 400 + k] = chroma[cap + 100 + k] = oneHot(k % 12);
    }
    const std::vector<float> energy(X, 0.3f);
    EXPECT_TRUE(ChorusDetector::detect(chroma, energy, 0.1, 8, 40, std::nullopt).empty());
    // The same return inside the cap is found.
    std::vector<Chroma> inside(chroma.begin() + 1000, chroma.end());
    EXPECT_FALSE(ChorusDetector::detect(inside, energy, 0.1, 8, 40, std::nullopt).empty());
}

// A passage that returns while it is still playing (9 s of music played 2.8 times in a row): the
// two occurrences overlap by more than the 30 % a further section may share with a chosen one,
// so the chorus group has one member, labelled without a number.
TEST(ChorusDetect, OneMemberChorusIsLabelledWithoutANumber) {
    const int X = 800;
    std::mt19937 rng(11);
    std::vector<Chroma> chroma = randomBackground(rng, X);
    std::vector<Chroma> passage(90);
    for (auto& v : passage) {
        v = oneHot(static_cast<int>(rng() % 12));
        v[(rng() % 12)] += 0.5f;
    }
    for (int k = 0; k < 252; ++k) {
        chroma[300 + k] = passage[static_cast<size_t>(k % 90)];
    }
    const std::vector<float> energy(X, 0.3f);
    const auto sections = ChorusDetector::detect(chroma, energy, 0.1, 8, 40, std::nullopt);
    ASSERT_EQ(sections.size(), 1u) << sections.back().label << " " << sections.back().start;
    EXPECT_EQ(sections[0].label, "副歌");
    EXPECT_NEAR(sections[0].end - sections[0].start, 16.2, 1.5);
}

namespace {

// A passage of `period` frames played over and over for 185 frames at frame 300 of distinct
// frames: one run at the lag `period` (sections of 5 s to 10 s), its two segments capped at 10 s
// and so overlapping by 100 - period frames.
std::vector<ChorusDetector::Section> periodicPassage(int period) {
    const int X = 800;
    std::mt19937 rng(13);
    std::vector<Chroma> chroma = randomBackground(rng, X);
    std::vector<Chroma> passage(static_cast<size_t>(period));
    for (auto& v : passage) {
        v = oneHot(static_cast<int>(rng() % 12));
        v[(rng() % 12)] += 0.5f;
    }
    for (int k = 0; k < 185; ++k) {
        chroma[static_cast<size_t>(300 + k)] = passage[static_cast<size_t>(k % period)];
    }
    return ChorusDetector::detect(chroma, std::vector<float>(X, 0.3f), 0.1, 5, 10, std::nullopt);
}

} // namespace

// A further section may share up to 30 % of its length with a chosen one: at exactly 30 % both
// segments are kept, at 31 % the second is left out.
TEST(ChorusDetect, ThirtyPercentOverlapIsTheLimit) {
    const auto atLimit = periodicPassage(70); // 30 of 100 frames shared
    ASSERT_EQ(atLimit.size(), 2u);
    EXPECT_NEAR(atLimit[0].end - atLimit[0].start, 10, 1e-9);
    EXPECT_NEAR(std::abs(atLimit[1].start - atLimit[0].start), 7, 1e-9);
    EXPECT_EQ(periodicPassage(69).size(), 1u); // 31 of 100 frames shared
}
