/*
 * Turns float samples into a RIFF/WAVE file and back. `write` builds the whole file in one string,
 * header fields first and then the raw sample bytes, and saves it in one go. `read` loads the file
 * whole and walks its chunks, taking the format from "fmt " and returning at the first "data"
 * chunk. The byte helpers keep the header fields little-endian whatever the host's order.
 */
#pragma once
// TestWav: 32-bit float WAV files written for the engine tests.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quarl::testing {

// 32-bit float WAV files for the engine tests: interleaved samples with their channel count and rate.
struct Wav {
    int channels = 2;
    int rate = 48000;
    std::vector<float> samples;

    static void putU32(std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    }
    static void putU16(std::string& out, uint16_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>(v >> 8));
    }
    static uint32_t u32(const std::string& b, size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            // Goes from the highest byte down, so 44 AC 00 00 gives 0xAC44 = 44100. Without the
            // unsigned cast a byte such as AC could sign-extend and set all the bits above it.
            v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
        }
        return v;
    }
    static uint16_t u16(const std::string& b, size_t at) {
        return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                     (static_cast<unsigned char>(b[at + 1]) << 8));
    }

    bool write(const std::filesystem::path& path) const {
        std::string data(samples.size() * 4, '\0');
        std::memcpy(data.data(), samples.data(), data.size());
        std::string out = "RIFF";
        // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
        // header, then the samples. Two samples give 36 + 8 = 44.
        putU32(out, static_cast<uint32_t>(36 + data.size()));
        out += "WAVEfmt ";
        putU32(out, 16);
        putU16(out, 3); // IEEE float
        putU16(out, static_cast<uint16_t>(channels));
        putU32(out, static_cast<uint32_t>(rate));
        putU32(out, static_cast<uint32_t>(rate * channels * 4));
        putU16(out, static_cast<uint16_t>(channels * 4));
        putU16(out, 32);
        out += "data";
        putU32(out, static_cast<uint32_t>(data.size()));
        out += data;
        std::ofstream file(path, std::ios::binary);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        return static_cast<bool>(file);
    }

    // Reads a float WAV; a data chunk whose size was never filled in runs to the end of the file.
    static std::optional<Wav> read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
            return std::nullopt;
        }
        Wav wav;
        bool isFloat = false;
        size_t at = 12;
        while (at + 8 <= b.size()) {
            std::string id = b.substr(at, 4);
            uint32_t size = u32(b, at + 4);
            size_t body = at + 8;
            if (id == "fmt " && body + 16 <= b.size()) {
                uint16_t format = u16(b, body);
                wav.channels = u16(b, body + 2);
                wav.rate = static_cast<int>(u32(b, body + 4));
                uint16_t bits = u16(b, body + 14);
                // WAVE_FORMAT_EXTENSIBLE carries the real format in its sub-format GUID.
                isFloat = bits == 32 && (format == 3 || format == 0xFFFE);
            } else if (id == "data") {
                // A size reaching past the end of the file is cut there too, which keeps the copy
                // below within `b`.
                size_t end =
                    (size == 0 || size == 0xFFFFFFFFu || body + size > b.size()) ? b.size() : body + size;
                // The format chunk has to come before the data; otherwise `isFloat` is still false
                // here and the file is refused.
                if (!isFloat) {
                    return std::nullopt;
                }
                // Only whole samples count: 10 bytes give 2, and the last 2 bytes are dropped.
                size_t count = (end - body) / 4;
                wav.samples.resize(count);
                std::memcpy(wav.samples.data(), b.data() + body, count * 4);
                return wav;
            }
            // Chunks are padded to an even length that their size leaves out, so a size of 5 moves
            // 6 bytes past `body`.
            at = body + size + (size & 1);
        }
        return std::nullopt;
    }
};

} // namespace quarl::testing
