// Tests of WAVReader.
#include "PlayerCore/Analysis/LoopSeam.h"
#include "PlayerCore/Analysis/WAVWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace quarl;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits of v, low byte first, as RIFF fields are stored. The casts drop anything
// higher, so 0x12345678 gives the bytes 78 56. put32 builds on this by passing the low half first.
void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putId(Bytes& b, const char* id) {
    for (int k = 0; k < 4; ++k) {
        b.push_back(uint8_t(id[k]));
    }
}

// Writes 24 bytes: id, declared size and a 16-byte body. `size` changes only the declared length,
// never the body, so a test can make the header lie. Byte rate and frame size are derived: 2
// channels of 16 bits at 8000 Hz give 32000 and 4.
Bytes fmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size = 16) {
    Bytes b;
    putId(b, "fmt ");
    put32(b, size);
    put16(b, tag);
    put16(b, channels);
    put32(b, rate);
    put32(b, rate * channels * bits / 8);
    put16(b, uint16_t(channels * bits / 8));
    put16(b, bits);
    return b;
}

// The body is written whole whatever `size` declares. No pad byte follows an odd body, so a test
// that needs one appends it itself.
Bytes chunk(const char* id, const Bytes& body, std::optional<uint32_t> size = std::nullopt) {
    Bytes b;
    putId(b, id);
    put32(b, size.value_or(uint32_t(body.size())));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The RIFF size field stays 0, so the files below that read successfully also show that the reader
// does not depend on it. The first chunk starts at offset 12.
Bytes riff(std::initializer_list<Bytes> chunks) {
    Bytes b;
    putId(b, "RIFF");
    put32(b, 0);
    putId(b, "WAVE");
    for (const auto& c : chunks) {
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}

// The cast to uint16_t keeps the two's complement bits: -32768 becomes 0x8000 and is stored as 00
// 80.
Bytes pcmBody(std::initializer_list<int16_t> values) {
    Bytes b;
    for (int16_t v : values) {
        put16(b, uint16_t(v));
    }
    return b;
}

} // namespace

TEST(WAVReader, ReadsWrittenFloatAndPcmData) {
    const std::vector<float> samples = {0.5f, -0.25f, 1.0f, -1.0f, 0.0f, 0.125f};
    const auto f = LoopSeam::readWAV(WAVWriter::float32(samples, 2, 48000));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->channels, 2);
    EXPECT_EQ(f->rate, 48000);
    EXPECT_EQ(f->samples, samples);
    const auto p = LoopSeam::readWAV(WAVWriter::pcm16(samples, 1, 22050));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->channels, 1);
    EXPECT_EQ(p->rate, 22050);
    ASSERT_EQ(p->samples.size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // One step of tolerance is needed at full scale: the reader divides by 32768, so the
        // largest 16-bit value, 32767, comes back one step below 1.0.
        EXPECT_NEAR(p->samples[i], samples[i], 1.0 / 32768);
    }
}

TEST(WAVReader, ChunkWalk) {
    // Exactly 44 bytes is too short even with a valid header.
    const Bytes exact = riff({fmtChunk(1, 1, 8000, 16), chunk("data", {})});
    // 12 bytes of RIFF header, 24 of "fmt " and 8 of an empty data chunk.
    ASSERT_EQ(exact.size(), 44u);
    EXPECT_FALSE(LoopSeam::readWAV(exact));

    // An odd-sized LIST chunk before "fmt " is skipped with its pad byte.
    Bytes list = chunk("LIST", {1, 2, 3});
    // The pad byte makes the chunk 8 + 3 + 1 = 12 bytes, so "fmt " starts at offset 24. A walk
    // that trusted the size of 3 alone would look for it at 23.
    list.push_back(0);
    const auto padded =
        LoopSeam::readWAV(riff({list, fmtChunk(1, 2, 8000, 16), chunk("data", pcmBody({1, 2, 3, 4, 5}))}));
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->samples.size(), 5u); // 10 bytes: 2 stereo frames plus one sample
    EXPECT_FLOAT_EQ(padded->samples[4], 5.0f / 32768);

    // The odd last byte of an 11-byte body is ignored.
    Bytes eleven = pcmBody({1, 2, 3, 4, -32768});
    eleven.push_back(0x7f);
    const auto odd = LoopSeam::readWAV(riff({fmtChunk(1, 2, 8000, 16), chunk("data", eleven)}));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->samples.size(), 5u);
    // -32768 / 32768 is exact in a float, so plain equality holds.
    EXPECT_EQ(odd->samples[4], -1.0f);

    // 32-bit: float only with tag 3 or 0xFFFE.
    Bytes floats(8);
    const float two[2] = {0.75f, -2.5f};
    // Copies the floats in the host's byte order, which matches the little-endian file format on a
    // little-endian host.
    std::memcpy(floats.data(), two, 8);
    EXPECT_FALSE(LoopSeam::readWAV(riff({fmtChunk(1, 1, 8000, 32), chunk("data", floats)})));
    for (uint16_t tag : {uint16_t(3), uint16_t(0xFFFE)}) {
        const auto read = LoopSeam::readWAV(riff({fmtChunk(tag, 1, 8000, 32), chunk("data", floats)}));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->samples, (std::vector<float>{0.75f, -2.5f}));
    }
    // 8 and 24 bits are not read.
    EXPECT_FALSE(LoopSeam::readWAV(riff({fmtChunk(1, 1, 8000, 8), chunk("data", pcmBody({1, 2, 3}))})));
    // Both files have 12 + 24 + 8 + 6 = 50 bytes, more than the 44 refused above, so it is the bit
    // depth that rejects them.
    EXPECT_FALSE(LoopSeam::readWAV(riff({fmtChunk(1, 1, 8000, 24), chunk("data", pcmBody({1, 2, 3}))})));

    // A data size of 0, or one running past the end, reads to the end.
    for (uint32_t size : {0u, 1000u, 0xFFFFFFFFu}) {
        // The body holds three samples whatever the header declares. 0xFFFFFFFF is the hard case:
        // added to an offset in 32 bits it would wrap around and look like a small end position.
        const auto read =
            LoopSeam::readWAV(riff({fmtChunk(1, 1, 8000, 16), chunk("data", pcmBody({7, 8, 9}), size)}));
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(read->samples.size(), 3u) << size;
    }
    // A body too short for one sample: an empty sample list with the format.
    const auto empty = LoopSeam::readWAV(
        riff({fmtChunk(3, 2, 8000, 32), chunk("data", {1, 2, 3}), chunk("pad ", {0, 0, 0, 0})}));
    // Three bytes hold no whole 4-byte float, and the bytes of the next chunk must not be borrowed
    // to complete one. The read still succeeds, unlike a damaged header.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->samples.empty());
    EXPECT_EQ(empty->channels, 2);
}

TEST(WAVReader, RejectsDamagedHeaders) {
    // 8 + 16 bytes, which keeps the files built with it well above 44 bytes, so that each case
    // fails for its named reason and not for its length.
    const Bytes data = chunk("data", pcmBody({1, 2, 3, 4, 5, 6, 7, 8}));
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes notRiff = riff({fmtChunk(1, 1, 8000, 16), data});
    notRiff[0] = 'X';
    // Declares 12 bytes although all 16 follow, so only the declared size can cause the rejection.
    Bytes shortFmt = fmtChunk(1, 1, 8000, 16, 12);
    // In the last case the junk body starts at offset 20, and 20 + 0xFFFFFFFE wraps to 18 in 32
    // bits. A walk that wrapped would go back into the file instead of stopping, although valid
    // chunks follow the junk.
    const std::vector<Case> cases = {
        {"not RIFF", notRiff},
        {"no data chunk", riff({fmtChunk(1, 1, 8000, 16), chunk("junk", pcmBody({1, 2, 3, 4, 5, 6}))})},
        {"data before fmt", riff({data, fmtChunk(1, 1, 8000, 16)})},
        {"zero channels", riff({fmtChunk(1, 0, 8000, 16), data})},
        {"zero rate", riff({fmtChunk(1, 1, 0, 16), data})},
        {"rate beyond int", riff({fmtChunk(1, 1, 0x80000000u, 16), data})},
        {"short fmt size", riff({shortFmt, data})},
        {"fmt cut off by the end",
         [] {
             // After 60 valid bytes comes a "fmt " chunk that promises 16 bytes and holds 4, so
             // reading the rate would run past the buffer.
             Bytes b = riff({chunk("junk", Bytes(40, 0))});
             putId(b, "fmt ");
             put32(b, 16);
             put16(b, 1);
             put16(b, 1);
             return b;
         }()},
        {"chunk size past the end",
         riff({chunk("junk", pcmBody({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}),
                     0xFFFFFFFEu),
               fmtChunk(1, 1, 8000, 16), data})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LoopSeam::readWAV(c.bytes)) << c.what;
    }
}

// Every truncation and random corruption of valid files must be read safely (run under the
// sanitizers or valgrind to catch reads past the buffer; here the results must at least be sane).
TEST(WAVReader, TruncatedAndCorruptedDataIsReadSafely) {
    std::vector<float> samples(64);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = float(i) / 64;
    }
    Bytes list = chunk("LIST", {1, 2, 3});
    list.push_back(0);
    Bytes wav = WAVWriter::float32(samples, 2, 44100);
    // Offset 12 is just behind "WAVE", so every cut and corruption below also exercises the step
    // over an odd-sized chunk.
    wav.insert(wav.begin() + 12, list.begin(), list.end());
    // Both ends count: the empty file and the complete one.
    for (size_t len = 0; len <= wav.size(); ++len) {
        const Bytes cut(wav.begin(), wav.begin() + long(len));
        const auto read = LoopSeam::readWAV(cut);
        if (read) {
            EXPECT_EQ(read->channels, 2);
            // A float sample takes 4 bytes, so more samples than len / 4 would mean reading beyond
            // the cut.
            EXPECT_LE(read->samples.size() * 4, len);
        }
    }
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20000; ++round) {
        Bytes bad = wav;
        const int flips = 1 + int(rng() % 4);
        for (int f = 0; f < flips; ++f) {
            // Only the first 60 bytes are hit, which aims the damage at headers and chunk sizes
            // rather than at the 256 bytes of samples.
            bad[rng() % 60] = uint8_t(rng());
        }
        // The + 1 lets the full length be drawn as well as 0.
        bad.resize(rng() % (bad.size() + 1));
        const auto read = LoopSeam::readWAV(bad);
        if (read) {
            EXPECT_GE(read->channels, 1);
            EXPECT_GE(read->rate, 1);
            // The factor is 2 here and not 4, because a corrupted tag and bit depth can turn the
            // float file into a 16-bit one.
            EXPECT_LE(read->samples.size() * 2, bad.size());
        }
    }
}
