// A cover card's frosted body in one pass, premultiplied: the cover's frosted picture at 0.88 with
// white at 0.1 over it (or, without art, the theme's vertical gradient), the tint at 0.12, the gloss
// from the top-leading corner, the film grain at 0.05, all inside the card's rounded rectangle.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;        // points
    float radius;
    float pixel;      // points per device pixel
    float hasArt;     // 1: the frosted picture is the base; 0: the gradient
    vec4 crop;        // the part of the frosted picture shown (aspect fill): offset and size
    vec4 tint;        // opaque
    vec4 topColor;    // the gradient without art, opaque
    vec4 bottomColor;
    float grainTexels; // the grain tile's side in texels (two per point)
};
layout(binding = 1) uniform sampler2D frosted;
layout(binding = 2) uniform sampler2D grain;

vec4 over(vec4 top, vec4 below) { return top + below * (1.0 - top.a); }

void main() {
    vec2 p = qt_TexCoord0 * size;
    vec4 color;
    if (hasArt > 0.5) {
        color = texture(frosted, crop.xy + qt_TexCoord0 * crop.zw) * 0.88;
        color = over(vec4(0.1), color);
    } else {
        color = mix(topColor, bottomColor, qt_TexCoord0.y);
    }
    color = over(tint * 0.12, color);
    // The gloss: white at 0.12, 0.03 and 0 at 0, 0.35 and 0.6 of the way along the diagonal.
    float t = dot(p, size) / dot(size, size);
    float gloss = t < 0.35 ? mix(0.12, 0.03, t / 0.35) : mix(0.03, 0.0, clamp((t - 0.35) / 0.25, 0.0, 1.0));
    color = over(vec4(gloss), color);
    // The grain tile (white or black at the strength of its alpha) repeats every 512 points, one
    // texel per half point, unfiltered.
    vec2 texel = mod(floor(2.0 * p), grainTexels);
    color = over(texture(grain, (texel + 0.5) / grainTexels) * 0.05, color);
    // The rounded rectangle, with a soft one-pixel edge.
    vec2 h = size * 0.5;
    vec2 q = abs(p - h) - (h - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float inside = clamp(0.5 - d / max(pixel, 0.0001), 0.0, 1.0);
    fragColor = color * inside * qt_Opacity;
}
