// LoopSeam: the search for a click-free loop seam.
#include "PlayerCore/Analysis/LoopSeam.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quarl::LoopSeam {

namespace {

// Decodes WAV bytes into interleaved float samples and finds the pair of frames at which two
// excerpts match best, so that a loop can jump between them with little audible step. The
// functions share no state: readWAV yields the Audio that align takes, and align has bestSplice
// search for the pair and seamJump measure the step before and after. Positions inside the search
// are frame indices relative to an excerpt; align turns them back into track seconds through
// excerptStart, so both excerpts must begin where that function says.
uint16_t u16(std::span<const uint8_t> d, uint64_t at) {
    return static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
}

uint32_t u32(std::span<const uint8_t> d, uint64_t at) {
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Reads four bytes without a bounds check; callers make sure they exist first.
bool idIs(std::span<const uint8_t> d, uint64_t at, const char* id) {
    return std::memcmp(&d[at], id, 4) == 0;
}

} // namespace

std::optional<Audio> readWAV(std::span<const uint8_t> data) {
    const uint64_t size = data.size();
    if (size <= 44 || !idIs(data, 0, "RIFF")) {
        return std::nullopt;
    }
    bool haveFormat = false;
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    std::optional<std::span<const uint8_t>> body;
    uint64_t offset = 12;
    // A chunk header takes 8 bytes, so fewer remaining bytes end the walk. The 64-bit offset
    // cannot wrap when a 32-bit chunk size is added.
    while (offset + 8 <= size) {
        const uint32_t chunkSize = u32(data, offset + 4);
        const uint64_t bodyStart = offset + 8;
        if (idIs(data, offset, "fmt ")) {
            // The fields lie in the first 16 bytes of the body; a shorter body is damaged data.
            if (chunkSize < 16 || bodyStart + 16 > size) {
                return std::nullopt;
            }
            formatTag = u16(data, bodyStart);
            channels = u16(data, bodyStart + 2);
            rate = u32(data, bodyStart + 4);
            bits = u16(data, bodyStart + 14);
            haveFormat = true;
        } else if (idIs(data, offset, "data")) {
            const uint64_t available = size - bodyStart;
            // A size of 0 or one past the end means everything up to the end: with 1000 bytes and
            // a body at 44, both give 956.
            const uint64_t length = chunkSize == 0 || chunkSize > available ? available : chunkSize;
            body = data.subspan(bodyStart, length);
            // The walk ends here, so a format chunk counts only if it came before the data.
            break;
        }
        // RIFF pads odd chunks to an even length: a 5-byte body at 20 puts the next header at 26.
        offset = bodyStart + chunkSize + (chunkSize & 1u);
    }
    if (!body || !haveFormat || channels == 0 || rate == 0 ||
        rate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    Audio audio;
    audio.channels = channels;
    audio.rate = static_cast<int>(rate);
    if (bits == 16) {
        const size_t count = body->size() / 2;
        audio.samples.resize(count);
        for (size_t k = 0; k < count; ++k) {
            const auto value = static_cast<int16_t>(u16(*body, 2 * k));
            // Maps −32768 to −1 and 32767 to just under 1.
            audio.samples[k] = static_cast<float>(value) * (1.0f / 32768.0f);
        }
    } else if (bits == 32 && (formatTag == 3 || formatTag == 0xFFFE)) {
        const size_t count = body->size() / 4;
        audio.samples.resize(count);
        // An empty vector may hand out a null pointer, which memcpy must not receive even for zero
        // bytes.
        if (count > 0) {
            std::memcpy(audio.samples.data(), body->data(), count * 4); // little-endian host
        }
    } else {
        return std::nullopt;
    }
    return audio;
}

// Exhaustive search: each start i in a is compared with each start j in b over matchLen frames, so
// the work grows with the product of both lengths.
std::optional<Splice> bestSplice(std::span<const float> a, std::span<const float> b, int channels) {
    if (channels <= 0) {
        return std::nullopt;
    }
    const size_t ch = static_cast<size_t>(channels);
    const size_t na = a.size() / ch;
    const size_t nb = b.size() / ch;
    // The upper limits let the frame indices fit the int fields of Splice.
    if (na < 6 || nb < 6 || na > static_cast<size_t>(std::numeric_limits<int>::max()) ||
        nb > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    const float centreA = static_cast<float>(na) / 2;
    const float centreB = static_cast<float>(nb) / 2;
    const size_t span = static_cast<size_t>(matchLen) * ch;
    std::optional<Splice> best;
    float bestCost = 0;
    for (size_t i = 0; i + matchLen < na; ++i) {
        const float* pa = a.data() + i * ch;
        const float offA = std::fabs(static_cast<float>(i) - centreA);
        for (size_t j = 0; j + matchLen < nb; ++j) {
            const float* pb = b.data() + j * ch;
            float error = 0;
            for (size_t k = 0; k < span; ++k) {
                const float d = pa[k] - pb[k];
                error += d * d;
            }
            // The tiny distance term decides between nearly equal matches in favour of the middle.
            // In silence with 100 frames each, (50, 50) costs 0 and (40, 50) about 1e-8.
            const float cost = error + 1e-9f * (offA + std::fabs(static_cast<float>(j) - centreB));
            if (!best || cost < bestCost) {
                best = Splice{static_cast<int>(i), static_cast<int>(j), cost};
                bestCost = cost;
            }
        }
    }
    return best;
}

// Compares frame i of a with frame j − 1 of b, the last one heard before the jump, and returns the
// largest difference in one channel. With j = 0 there is no such frame, and the result is 0.
float seamJump(std::span<const float> a, std::span<const float> b, int channels, int i, int j) {
    if (j <= 0 || channels <= 0 || i < 0) {
        return 0;
    }
    const size_t ch = static_cast<size_t>(channels);
    const size_t ia = static_cast<size_t>(i) * ch;
    const size_t ib = (static_cast<size_t>(j) - 1) * ch;
    if (ia + ch > a.size() || ib + ch > b.size()) {
        return 0;
    }
    float jump = 0;
    for (size_t c = 0; c < ch; ++c) {
        jump = std::max(jump, std::fabs(a[ia + c] - b[ib + c]));
    }
    return jump;
}

double excerptStart(double point) {
    return std::max(point - window, 0.0);
}

std::optional<LoopSeamResult> align(const Audio& excerptA, const Audio& excerptB, double a, double b) {
    if (excerptA.channels != excerptB.channels || excerptA.rate != excerptB.rate || excerptA.channels <= 0 ||
        excerptA.rate <= 0 || !std::isfinite(a) || !std::isfinite(b)) {
        return std::nullopt;
    }
    const auto splice = bestSplice(excerptA.samples, excerptB.samples, excerptA.channels);
    if (!splice) {
        return std::nullopt;
    }
    const int channels = excerptA.channels;
    const double rate = excerptA.rate;
    const double sA = excerptStart(a);
    const double sB = excerptStart(b);
    const long long framesA = static_cast<long long>(excerptA.samples.size()) / channels;
    const long long framesB = static_cast<long long>(excerptB.samples.size()) / channels;
    // The user's points as frame indices, clamped before they index anything.
    const long long iA = std::clamp(roundToInt<long long>(rate * (a - sA)), 0LL, framesA - 1);
    // The limit is framesB, not framesB − 1, because seamJump reads the frame before j.
    const long long iB = std::clamp(roundToInt<long long>(rate * (b - sB)), 0LL, framesB);
    const float jumpBefore =
        seamJump(excerptA.samples, excerptB.samples, channels, static_cast<int>(iA), static_cast<int>(iB));
    const float jumpAfter = seamJump(excerptA.samples, excerptB.samples, channels, splice->i, splice->j);
    // At 22050 Hz, i = 2205 lies 0.1 s after the excerpt's start.
    const double newA = sA + splice->i / rate;
    const double newB = sB + splice->j / rate;
    // The shifts are in milliseconds, positive when a point moved later: from 10 s to 10.002 s
    // gives 2.
    return LoopSeamResult{newA, newB, (newA - a) * 1000, (newB - b) * 1000, jumpBefore, jumpAfter};
}

} // namespace quarl::LoopSeam
