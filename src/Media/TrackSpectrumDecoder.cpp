// TrackSpectrumDecoder: a file's whole-track spectrum, measured part by part as the decoder gives it.
#include "Media/TrackSpectrumDecoder.h"

#include "Media/PCMDecoder.h"
#include "PlayerCore/Analysis/SpectrumFrames.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quarl::TrackSpectrumDecoder {

namespace {

constexpr size_t bandCount = AudioSpectrum::bandCount;
constexpr size_t frameSize = SpectrumFrames::frameSize;

// Each part's frames are measured on that part's thread as its samples arrive, keeping only the
// samples that frames still to come need; the few frames across two parts are measured at the end
// from the parts' first and last samples.
class SpectrumSink final : public PCMDecoder::PartSink {
public:
    explicit SpectrumSink(const SpectrumFrames& frames) : frames_(frames) {}

    void begin(size_t parts) override { parts_.assign(parts, Part{}); }

    void samples(size_t index, size_t first, std::span<const float> samples) override {
        Part& p = parts_[index];
        if (!p.started) {
            p.started = true;
            p.first = first;
            p.pendingFirst = first;
            p.nextFrame = (first + frames_.hop() - 1) / frames_.hop();
        }
        if (p.head.size() < frameSize - 1) {
            const size_t take = std::min(samples.size(), frameSize - 1 - p.head.size());
            p.head.insert(p.head.end(), samples.begin(), samples.begin() + static_cast<ptrdiff_t>(take));
        }
        p.pending.insert(p.pending.end(), samples.begin(), samples.end());
        p.count += samples.size();
        // Every frame that now lies wholly within the part.
        const size_t available = p.pendingFirst + p.pending.size();
        if (p.nextFrame * frames_.hop() + frameSize > available) {
            return;
        }
        const size_t end = (available - frameSize) / frames_.hop() + 1;
        const size_t at = p.values.size();
        p.values.resize(at + (end - p.nextFrame) * bandCount);
        p.largest =
            std::max(p.largest, frames_.measure(p.pending, p.pendingFirst, p.nextFrame, end, &p.values[at]));
        p.nextFrame = end;
        // Samples before the next frame are needed no more (the head keeps the part's start).
        const size_t drop = std::min(p.pending.size(), p.nextFrame * frames_.hop() - p.pendingFirst);
        p.pending.erase(p.pending.begin(), p.pending.begin() + static_cast<ptrdiff_t>(drop));
        p.pendingFirst += drop;
    }

    void end(size_t total) override {
        const size_t frames = frames_.frameCount(total);
        values_.assign(frames * bandCount, 0.0f);
        largest_ = 0;
        std::vector<bool> done(frames, false);
        for (const Part& p : parts_) {
            if (!p.started) {
                continue;
            }
            const size_t begin = (p.first + frames_.hop() - 1) / frames_.hop();
            const size_t end = std::min(begin + p.values.size() / bandCount, frames);
            if (begin < end) {
                std::copy_n(p.values.begin(), (end - begin) * bandCount,
                            values_.begin() + static_cast<ptrdiff_t>(begin * bandCount));
                std::fill(done.begin() + static_cast<ptrdiff_t>(begin),
                          done.begin() + static_cast<ptrdiff_t>(end), true);
                largest_ = std::max(largest_, p.largest);
            }
        }
        // The frames across part boundaries, from a copy of their samples.
        std::array<float, frameSize> frame{};
        for (size_t f = 0; f < frames; ++f) {
            if (done[f]) {
                continue;
            }
            const size_t from = f * frames_.hop();
            for (size_t i = 0; i < frameSize; ++i) {
                frame[i] = sampleAt(from + i);
            }
            largest_ = std::max(largest_, frames_.measure(frame, from, f, f + 1, &values_[f * bandCount]));
        }
        frameTotal_ = frames;
    }

    AudioSpectrum result() const { return frames_.finish(values_, frameTotal_, largest_); }

private:
    struct Part {
        bool started = false;
        size_t first = 0;           // the part's first output sample
        size_t count = 0;           // samples given
        std::vector<float> head;    // its first 1023 samples
        std::vector<float> pending; // the samples from `pendingFirst` on
        size_t pendingFirst = 0;
        size_t nextFrame = 0;      // the first frame not measured yet
        std::vector<float> values; // the measured frames' band values
        float largest = 0;
    };

    // Output sample g, which lies near a part boundary: in the head of the part holding it or in
    // what that part kept for its last frames.
    float sampleAt(size_t g) const {
        for (const Part& p : parts_) {
            if (p.started && g >= p.first && g < p.first + p.count) {
                const size_t offset = g - p.first;
                if (offset < p.head.size()) {
                    return p.head[offset];
                }
                return g >= p.pendingFirst ? p.pending[g - p.pendingFirst] : 0.0f;
            }
        }
        return 0.0f;
    }

    const SpectrumFrames& frames_;
    std::vector<Part> parts_;
    std::vector<float> values_;
    size_t frameTotal_ = 0;
    float largest_ = 0;
};

} // namespace

std::optional<AudioSpectrum> decode(const std::string& path, int sampleRate, double fps, double limitSeconds,
                                    const std::function<bool()>& isCancelled, int parts) {
    const SpectrumFrames frames(sampleRate, fps);
    if (!frames.isValid()) {
        return std::nullopt;
    }
    SpectrumSink sink(frames);
    if (!PCMDecoder::decodeMonoInParts(path, sampleRate, limitSeconds, isCancelled, parts, sink)) {
        return std::nullopt;
    }
    return sink.result();
}

std::optional<AudioSpectrum> decode(const std::string& path, int sampleRate, double fps, double limitSeconds,
                                    const std::function<bool()>& isCancelled) {
    return decode(path, sampleRate, fps, limitSeconds, isCancelled, PCMDecoder::defaultParts());
}

} // namespace quarl::TrackSpectrumDecoder
