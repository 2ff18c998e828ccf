// WAVWriter: builds RIFF/WAVE data from interleaved samples.
#include "PlayerCore/Analysis/WAVWriter.h"

#include <cmath>
#include <cstring>
#include <string_view>

namespace quarl::WAVWriter {

namespace {

// Assembles WAV data in memory as a 44-byte header followed by the sample bytes. Multi-byte header
// fields go out low byte first, built from 16-bit pieces. Both public writers compute the body
// size up front, because the header states it before any sample is appended.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putId(std::vector<uint8_t>& out, std::string_view id) {
    out.insert(out.end(), id.begin(), id.end());
}

std::vector<uint8_t> header(uint16_t tag, int channels, int rate, int bits, uint64_t bodySize) {
    // A channel count or rate that is not positive becomes 1, so the derived block size and byte
    // rate are not zero.
    const auto ch = static_cast<uint32_t>(channels > 0 ? channels : 1);
    const auto hz = static_cast<uint32_t>(rate > 0 ? rate : 1);
    const uint32_t blockAlign = ch * static_cast<uint32_t>(bits / 8);
    const auto body = static_cast<uint32_t>(bodySize > 0xFFFFFFF0u ? 0xFFFFFFF0u : bodySize);
    std::vector<uint8_t> out;
    out.reserve(44 + body);
    putId(out, "RIFF");
    // The RIFF size leaves out its own 8-byte prefix: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's prefix make 36.
    put32(out, 36 + body);
    putId(out, "WAVE");
    putId(out, "fmt ");
    put32(out, 16);
    put16(out, tag);
    put16(out, ch);
    put32(out, hz);
    put32(out, hz * blockAlign);
    put16(out, blockAlign);
    put16(out, static_cast<uint32_t>(bits));
    putId(out, "data");
    put32(out, body);
    return out;
}

} // namespace

std::vector<uint8_t> float32(std::span<const float> samples, int channels, int rate) {
    auto out = header(3, channels, rate, 32, samples.size() * 4);
    const size_t at = out.size();
    out.resize(at + samples.size() * 4);
    if (!samples.empty()) {
        std::memcpy(out.data() + at, samples.data(), samples.size() * 4); // little-endian host
    }
    return out;
}

std::vector<uint8_t> pcm16(std::span<const float> samples, int channels, int rate) {
    auto out = header(1, channels, rate, 16, samples.size() * 2);
    for (const float s : samples) {
        // NaN needs its own test because both range comparisons are false for it and would let it
        // through to the rounding.
        const float clamped = std::isnan(s) ? 0.0f : (s < -1 ? -1.0f : (s > 1 ? 1.0f : s));
        // 0.5 becomes 16384 and -1 becomes -32767, so -32768 is not produced.
        const auto value = static_cast<int16_t>(std::lround(clamped * 32767.0f));
        put16(out, static_cast<uint16_t>(value));
    }
    return out;
}

} // namespace quarl::WAVWriter
