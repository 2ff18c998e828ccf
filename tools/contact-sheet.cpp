// Writes a contact sheet of all eighteen default-cover styles for one seed as a PNG:
//   contact-sheet OUT.png [SEED] [TILE]
// Tiles run left to right, top to bottom in raw-value order, six to a row.

#include "PlayerCore/Covers/DefaultCoverRenderer.h"
#include "Support/ThreadRowExecutor.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

using namespace quarl;

namespace {

// PNG stores its integers with the highest byte first: the shifts 24, 16, 8 and 0 turn 0x01020304
// into 01 02 03 04.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why start is taken after the length is written. For IHDR that means a
// length of 13 and a CRC over 17 bytes.
void chunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
    putBigEndian(png, static_cast<uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, png.data() + start, static_cast<uInt>(png.size() - start));
    putBigEndian(png, static_cast<uint32_t>(crc));
}

// A minimal PNG: 8-bit RGBA, no filtering, one zlib stream.
std::optional<std::vector<uint8_t>> encodePng(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (static_cast<std::size_t>(width) * 4 + 1));
    for (int y = 0; y < height; ++y) {
        // Every PNG row begins with a filter byte, 0 for none; it is the extra 1 in the reserved
        // size.
        raw.push_back(0);
        const auto* row = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        raw.insert(raw.end(), row, row + static_cast<std::size_t>(width) * 4);
    }
    // compressBound gives the worst case for the buffer; compress2 then overwrites packedSize with
    // the real length, and the resize below cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) {
        return std::nullopt;
    }
    packed.resize(packedSize);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA), then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: contact-sheet OUT.png [SEED] [TILE]\n";
        return 2;
    }
    const std::string outPath = argv[1];
    const std::string seed = argc > 2 ? argv[2] : "album|Contact Sheet|丹霓";
    // atoi gives 0 for text that is not a number, which the range check then rejects.
    const int tile = argc > 3 ? std::atoi(argv[3]) : 320;
    if (tile < 3 || tile > 4096) {
        std::cerr << "contact-sheet: TILE must be between 3 and 4096\n";
        return 2;
    }
    constexpr int columns = 6;
    constexpr int rows = 3;
    constexpr int gap = 12;
    // Gaps also run along the outer edges, so there is one more than there are tiles: at 320 the
    // sheet is 6 × 320 + 7 × 12 = 2004 wide and 3 × 320 + 4 × 12 = 1008 high.
    const int width = columns * tile + (columns + 1) * gap;
    const int height = rows * tile + (rows + 1) * gap;
    std::vector<uint8_t> sheet(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (std::size_t i = 0; i < sheet.size(); i += 4) {
        sheet[i] = sheet[i + 1] = sheet[i + 2] = 24;
        sheet[i + 3] = 255;
    }

    // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
    // for.
    const ThreadRowExecutor executor(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    const auto spec = DefaultCoverSpec::make(seed);
    for (auto style : coverstyle::allCases()) {
        // The raw value picks the cell, so it must stay within 0 to 17; a larger one would land
        // below the sheet's last row.
        const int k = coverstyle::rawValue(style);
        const auto bytes = DefaultCoverRenderer::render(spec, style, tile, executor);
        // Style 8 at tile 320 falls in column 2, row 1: x0 = 12 + 2 × 332 = 676 and y0 = 12 + 332
        // = 344.
        const int x0 = gap + (k % columns) * (tile + gap);
        const int y0 = gap + (k / columns) * (tile + gap);
        for (int y = 0; y < tile; ++y) {
            const auto* from =
                bytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(tile) * 4;
            // Copied row by row, because a tile's rows lie next to each other in its own buffer
            // but a whole sheet width apart here.
            auto* to = sheet.data() + (static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x0)) *
                                          4;
            std::copy(from, from + static_cast<std::size_t>(tile) * 4, to);
        }
        std::cout << k << " " << coverstyle::name(style)
                  << (coverstyle::isLight(style, spec) ? " (light)" : "") << "\n";
    }

    const auto png = encodePng(sheet, width, height);
    if (!png) {
        std::cerr << "contact-sheet: compression failed\n";
        return 1;
    }
    std::ofstream file(outPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this check
    // reports that too.
    if (!file) {
        std::cerr << "contact-sheet: cannot write " << outPath << "\n";
        return 1;
    }
    std::cout << "wrote " << outPath << " (" << width << "×" << height << ")\n";
    return 0;
}
