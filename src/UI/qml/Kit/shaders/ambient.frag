// The ambient field in one pass: the palette's primary colour (unless a picture lies under it),
// three radial blobs, the vertical shade, the vignette and the grain (premultiplied).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 primary;     // rgb; a = 1 to paint it, 0 when a picture lies underneath
    vec4 blob1;       // rgb, opacity at the centre
    vec4 blob2;
    vec4 blob3;
    vec4 centres12;   // blob 1 and 2 centres, points
    vec4 centre3;     // blob 3 centre (xy), points
    vec4 radii;       // half sides of the three blobs, points
    vec4 shade;       // black at 0, 0.6 and 1 of the height (xyz)
    vec2 size;        // points
    vec2 grainScale;  // the size in grain tiles
    float vignette;   // black at the rim
    float grainOpacity;
};
layout(binding = 1) uniform sampler2D grain;

vec4 over(vec4 src, vec4 dst) { return src + dst * (1.0 - src.a); }

// A radial gradient of alpha 1 at the centre, 0.4 halfway and 0 at the rim, times the opacity.
vec4 blob(vec2 p, vec2 centre, float radius, vec4 c) {
    float r = length(p - centre) / max(radius, 1.0);
    float a = r < 0.5 ? mix(1.0, 0.4, r / 0.5) : mix(0.4, 0.0, clamp((r - 0.5) / 0.5, 0.0, 1.0));
    a *= c.a;
    return vec4(c.rgb * a, a);
}

void main() {
    vec2 p = qt_TexCoord0 * size;
    vec4 acc = vec4(primary.rgb * primary.a, primary.a);
    acc = over(blob(p, centres12.xy, radii.x, blob1), acc);
    acc = over(blob(p, centres12.zw, radii.y, blob2), acc);
    acc = over(blob(p, centre3.xy, radii.z, blob3), acc);

    float y = qt_TexCoord0.y;
    float s = y < 0.6 ? mix(shade.x, shade.y, y / 0.6) : mix(shade.y, shade.z, (y - 0.6) / 0.4);
    acc = over(vec4(0.0, 0.0, 0.0, s), acc);

    float side = max(size.x, size.y);
    float d = length(p - size * 0.5);
    float v = vignette * clamp((d - 0.35 * side) / (0.5 * side), 0.0, 1.0);
    acc = over(vec4(0.0, 0.0, 0.0, v), acc);

    vec4 g = texture(grain, fract(qt_TexCoord0 * grainScale));
    float signedLight = 2.0 * g.r - g.a;
    vec3 toward = signedLight > 0.0 ? (vec3(acc.a) - acc.rgb) : acc.rgb;
    acc.rgb = clamp(acc.rgb + grainOpacity * signedLight * toward, 0.0, 1.0);

    fragColor = acc * qt_Opacity;
}
