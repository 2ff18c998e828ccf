// A carousel card's front over the card's rectangle: the cached picture with the captions at their own
// opacity, the sheen and the dim within the card's shape, premultiplied. The textures are drawn only
// when their content changes; moving the card changes uniforms.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;          // this item's rectangle in the card's points: the card (x, y, width, height)
    float radius;       // the card's corner radius
    float captionOpacity;
    float faceLod;      // blur: the level of detail the front's textures are read at
    vec3 sheenStops;    // the sheen's three stop positions along the card's diagonal
    float sheenPeak;
    float dim;
};
layout(binding = 1) uniform sampler2D face;
layout(binding = 2) uniform sampler2D captions;

// Coverage of a rounded rectangle at point p (points), smoothed over one point.
float roundedCoverage(vec2 p, vec4 rect, float r) {
    vec2 halfSize = rect.zw * 0.5;
    vec2 q = abs(p - (rect.xy + halfSize)) - (halfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    return clamp(0.5 - d, 0.0, 1.0);
}

// The sheen's ramp: up from the first stop to the second, down to the third.
float sheenAt(float t) {
    if (t <= sheenStops.x || t >= sheenStops.z) {
        return 0.0;
    }
    if (t < sheenStops.y) {
        return sheenStops.y > sheenStops.x ? (t - sheenStops.x) / (sheenStops.y - sheenStops.x) : 1.0;
    }
    return sheenStops.z > sheenStops.y ? (sheenStops.z - t) / (sheenStops.z - sheenStops.y) : 1.0;
}

void main() {
    vec2 p = quad.xy + qt_TexCoord0 * quad.zw;
    vec4 picture = textureLod(face, qt_TexCoord0, faceLod);
    vec4 words = textureLod(captions, qt_TexCoord0, faceLod) * captionOpacity;
    vec4 front = words + picture * (1.0 - words.a);
    float shape = roundedCoverage(p, quad, radius);
    vec2 diagonal = quad.zw;
    float t = dot(p - quad.xy, diagonal) / dot(diagonal, diagonal);
    float g = sheenPeak * sheenAt(t) * shape;
    float d = dim * shape;
    vec4 lit = vec4(vec3(g) + front.rgb * (1.0 - g), 1.0 - (1.0 - front.a) * (1.0 - g));
    lit = vec4(lit.rgb * (1.0 - d), 1.0 - (1.0 - lit.a) * (1.0 - d));
    fragColor = lit * qt_Opacity;
}
