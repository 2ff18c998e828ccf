// FrostCopy: the background's texels and their separable blur.
#include "PlayerCore/ViewMath/Kit/FrostCopy.h"

#include <algorithm>
#include <cmath>

namespace quarl::FrostCopy {

namespace {

// src at `opacity` over dst, both premultiplied.
Rgba over(Rgba src, double opacity, Rgba dst) {
    // The source colour is already multiplied by its alpha, so the opacity scales colour and alpha
    // alike. A source alpha of 0.5 at opacity 0.5 hides a quarter of dst and keeps 0.75 of it.
    const double keep = 1 - src.a * opacity;
    return {src.r * opacity + dst.r * keep, src.g * opacity + dst.g * keep, src.b * opacity + dst.b * keep,
            src.a * opacity + dst.a * keep};
}

// The grain is laid over c as a premultiplied grey, so an opaque colour stays opaque: with alpha 1
// and strength 0.1 the result's alpha is 0.1 + 1 · 0.9 = 1.
Rgba withGrain(Rgba c, const Grain& grain) {
    const double add = grain.grey * grain.strength;
    const double keep = 1 - grain.alpha * grain.strength;
    return {add + c.r * keep, add + c.g * keep, add + c.b * keep, grain.alpha * grain.strength + c.a * keep};
}

// One pass of the blur along rows (`alongRows`) or columns: each line is copied with its edge
// texels repeated `reach` times either side, then weighed in one straight run.
Image blurPass(const Image& image, const std::vector<double>& weights, bool alongRows) {
    Image out(image.width, image.height);
    // The weights are odd in number, so the integer division gives the texels on either side of
    // the centre: 5 weights reach 2.
    const int reach = static_cast<int>(weights.size() / 2);
    const int length = alongRows ? image.width : image.height;
    const int lines = alongRows ? image.height : image.width;
    // One buffer serves all lines; the loop below overwrites every entry, so nothing carries over
    // from the line before.
    std::vector<Rgba> padded(static_cast<size_t>(length + 2 * reach));
    for (int line = 0; line < lines; ++line) {
        for (int i = -reach; i < length + reach; ++i) {
            // The clamp needs a length of at least 1, which blur ensures by returning empty images
            // before any pass.
            const int j = std::clamp(i, 0, length - 1);
            padded[static_cast<size_t>(i + reach)] = alongRows ? image.at(j, line) : image.at(line, j);
        }
        for (int i = 0; i < length; ++i) {
            // padded is shifted by `reach`, so t[0] is texel i − reach and t[reach] is texel i
            // itself; the last read, at i + 2 · reach, still lies inside the buffer.
            const Rgba* t = padded.data() + i;
            Rgba sum;
            for (size_t k = 0; k < weights.size(); ++k) {
                const double w = weights[k];
                sum.r += t[k].r * w;
                sum.g += t[k].g * w;
                sum.b += t[k].b * w;
                sum.a += t[k].a * w;
            }
            (alongRows ? out.at(i, line) : out.at(line, i)) = sum;
        }
    }
    return out;
}

} // namespace

// The texels are sized from the members, not the arguments: width and height are declared before
// texels and so are already clamped, and a negative size gives an empty image.
Image::Image(int w, int h, Rgba fill)
    : width(std::max(0, w)), height(std::max(0, h)),
      texels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

std::vector<double> gaussianWeights(int radius) {
    if (radius < 1) {
        return {1.0};
    }
    // For radius 1 the deviation is about 0.6, the raw weights are 0.249, 1 and 0.249, and after
    // the division by their total they are about 0.166, 0.667 and 0.166.
    const double deviation = (radius + 1) / 3.3333;
    std::vector<double> weights(static_cast<size_t>(2 * radius + 1));
    double total = 0;
    for (int k = -radius; k <= radius; ++k) {
        const double w = std::exp(-(k * k) / (2 * deviation * deviation));
        weights[static_cast<size_t>(k + radius)] = w;
        total += w;
    }
    // With a sum of 1 an evenly coloured area keeps its colour and alpha through the blur.
    for (double& w : weights) {
        w /= total;
    }
    return weights;
}

Image blur(const Image& image, const std::vector<double>& weights) {
    // An even number of weights has no centre texel, so such a blur leaves the image as it is.
    if (image.width == 0 || image.height == 0 || weights.size() % 2 == 0) {
        return image;
    }
    // Two passes weigh 2 · n texels for each result instead of the n · n of a square kernel with
    // the same outcome.
    return blurPass(blurPass(image, weights, true), weights, false);
}

Image backdrop(const std::vector<Layer>& layers, bool lightGround, double width, double height, int columns,
               int rows) {
    const double groundLevel = lightGround ? 1 : 0;
    Image image(columns, rows, Rgba{groundLevel, groundLevel, groundLevel, 1});
    // This return also keeps the divisions by rows and columns below away from zero.
    if (columns <= 0 || rows <= 0) {
        return image;
    }
    for (const Layer& layer : layers) {
        const double opacity = std::clamp(layer.opacity, 0.0, 1.0);
        if (opacity <= 0) {
            continue;
        }
        if (layer.plainBlack) {
            for (Rgba& t : image.texels) {
                t = over({0, 0, 0, 1}, opacity, t);
            }
            continue;
        }
        // A copy, because the size passed in replaces the one the layer's field carries.
        AmbientField::Field field = layer.field;
        field.width = width;
        field.height = height;
        // The placement depends on the field alone, so it is worked out once per layer and not per
        // texel.
        const AmbientField::Placement placement = AmbientField::place(field);
        for (int y = 0; y < rows; ++y) {
            // The half moves the sample to the texel's centre: a height of 100 in 4 rows is
            // sampled at 12.5, 37.5, 62.5 and 87.5.
            const double py = height * (y + 0.5) / rows;
            for (int x = 0; x < columns; ++x) {
                const double px = width * (x + 0.5) / columns;
                // The grain goes on before the layer's opacity, so it fades together with its
                // layer.
                const Rgba c = withGrain(AmbientField::colourAt(field, placement, {px, py}), layer.grain);
                image.at(x, y) = over(c, opacity, image.at(x, y));
            }
        }
    }
    return image;
}

} // namespace quarl::FrostCopy
