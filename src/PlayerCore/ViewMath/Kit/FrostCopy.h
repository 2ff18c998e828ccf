#pragma once
// FrostCopy: the blurred small copy of the ambient field that frosted surfaces sample, worked out
// from the field's maths instead of grabbing what the window drew.

#include "PlayerCore/ViewMath/Kit/AmbientField.h"

#include <cstddef>
#include <vector>

// The copy is the background at a fraction of its size: each texel the background at the texel's
// centre (the field, its grain's average, the layers of a palette's cross-fade over their ground),
// then blurred with a Gaussian whose edges repeat the border texels. Colours are premultiplied,
// each channel 0 … 1.
namespace quarl::FrostCopy {

using AmbientField::Rgba;

// A grid of premultiplied colours, row by row from the top left.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba> texels;

    Image() = default;
    Image(int w, int h, Rgba fill = {});
    Rgba& at(int x, int y) { return texels[index(x, y)]; }
    const Rgba& at(int x, int y) const { return texels[index(x, y)]; }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// The film grain laid over the field, by its average: the tile's mean premultiplied grey and
// alpha, and the strength it is drawn with. Over a colour c the grain gives on average
// grey · strength + c · (1 − alpha · strength).
struct Grain {
    double grey = 0;
    double alpha = 0;
    double strength = 0;
};

// One layer of the background: the field it shows (plain black instead when `plainBlack`), its
// grain, and the opacity it is drawn with.
struct Layer {
    AmbientField::Field field;
    Grain grain;
    bool plainBlack = false;
    double opacity = 1;
};

// The weights of a Gaussian blur reaching `radius` texels either side, its deviation
// (radius + 1) / 3.3333 as the usual Gaussian blur takes it, summing to 1; 2 · radius + 1 of
// them, the centre in the middle. A radius under 1 gives the single weight 1.
std::vector<double> gaussianWeights(int radius);

// The image blurred along its rows, then its columns, with the given weights (odd in number,
// centred); texels beyond an edge repeat the edge's texel.
Image blur(const Image& image, const std::vector<double>& weights);

// The background of `width` × `height` points drawn into `columns` × `rows` texels: each texel is
// the ground (opaque white if `lightGround`, else opaque black), then each layer in turn over it at
// its opacity, at the texel's centre.
Image backdrop(const std::vector<Layer>& layers, bool lightGround, double width, double height, int columns,
               int rows);

} // namespace quarl::FrostCopy
