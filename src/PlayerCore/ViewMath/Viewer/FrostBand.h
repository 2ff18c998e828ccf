#pragma once
// FrostBand: the pixel maths of the cover viewer's frosted backdrop: the wide band cut from a
// cover, the column brightness that finds its black bars, and the blur.

#include <cstdint>
#include <vector>

namespace quarl::FrostBand {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The mean brightness (0.2126 R + 0.7152 G + 0.0722 B of the stored 8-bit values, 0 … 1) of each
// pixel column of an RGBA picture (4 bytes a pixel, no row gaps).
std::vector<double> columnMeans(const std::vector<uint8_t>& rgba, int width, int height);

// The band of the backdrop: the columns between the black bars at the left and right, then their
// vertically centred part of at most 16:9. Pictures under 3 × 3 pixels are taken whole.
PixelRect wideBand(const std::vector<double>& columnMeans, int width, int height);

// A blur close to a Gaussian of `sigma` pixels (three box passes), edges repeating outward, in
// place on an RGBA picture.
void blur(std::vector<uint8_t>& rgba, int width, int height, double sigma);

} // namespace quarl::FrostBand
