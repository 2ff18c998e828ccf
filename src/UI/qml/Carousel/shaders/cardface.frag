// A carousel card in one pass: its shadow, the breathing ring's glow of the playing card, its
// reflection, the cached picture of its front with the captions at their own opacity, the sheen and
// the dim, all premultiplied, in the card's coordinates. The front's textures are drawn only when
// their content changes; moving the card or a step of the breath changes uniforms.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;          // this item's rectangle in the card's points (x, y, width, height)
    vec4 cardRect;      // the card (x, y, width, height)
    vec4 shadowRect;    // the shadow's glow rectangle, its margins included
    vec4 shadowColor;   // premultiplied; transparent when the shadow is drawn apart
    vec2 shadowFalloff; // the glow's relative ramp widths (horizontal, vertical)
    float shadowSpread;
    float radius;       // the card's corner radius
    vec4 reflectionRect;
    float reflectionRadius;
    float reflectionOpacity;
    float faceOpacity;  // 0 while the live faces draw instead (a flipping card)
    float captionOpacity;
    float faceLod;      // blur: the level of detail the front's textures are read at
    vec3 sheenStops;    // the sheen's three stop positions along the card's diagonal
    float sheenPeak;
    float dim;
    // The ring's glow at the breath's two extremes, each a rectangular glow (its rectangle with the
    // margins, its relative ramp widths), in the ring's colour at its opacity (0: not drawn).
    vec4 ringInnerRect;
    vec4 ringOuterRect;
    vec4 ringFalloff;   // inner (x, y), outer (x, y)
    vec4 ringColor;     // rgb, opaque
    vec2 ringOpacity;   // inner, outer
};
layout(binding = 1) uniform sampler2D face;
layout(binding = 2) uniform sampler2D captions;
layout(binding = 3) uniform sampler2D reflectionTexture;

// Coverage of a rounded rectangle at point p (points), smoothed over one point.
float roundedCoverage(vec2 p, vec4 rect, float r) {
    vec2 halfSize = rect.zw * 0.5;
    vec2 q = abs(p - (rect.xy + halfSize)) - (halfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    return clamp(0.5 - d, 0.0, 1.0);
}

float linearstep(float e0, float e1, float x) { return clamp((x - e0) / (e1 - e0), 0.0, 1.0); }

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

bool inside(vec2 uv) { return uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0; }

// A rectangular glow's strength at p: the ramps of its rectangle (margins included) and its spread.
float glowAt(vec2 p, vec4 rect, vec2 falloff, float spread) {
    vec2 s = (p - rect.xy) / rect.zw;
    if (!inside(s)) {
        return 0.0;
    }
    float a = smoothstep(0.0, falloff.x, 0.5 - abs(0.5 - s.x)) *
              smoothstep(0.0, falloff.y, 0.5 - abs(0.5 - s.y));
    float m = linearstep(spread, 1.0 - spread, a);
    return m * m;
}

void main() {
    vec2 p = quad.xy + qt_TexCoord0 * quad.zw;

    // The shadow: the glow of a rounded rectangle (the same ramps as a rectangular glow).
    vec4 color = vec4(0.0);
    if (shadowColor.a > 0.0) {
        color = shadowColor * glowAt(p, shadowRect, shadowFalloff, shadowSpread);
    }

    // The breathing ring's glow over the shadow: the narrow glow, then the wide one.
    if (ringOpacity.x > 0.0) {
        float a = ringOpacity.x * glowAt(p, ringInnerRect, ringFalloff.xy, 0.025);
        color = vec4(ringColor.rgb * a, a) + color * (1.0 - a);
    }
    if (ringOpacity.y > 0.0) {
        float a = ringOpacity.y * glowAt(p, ringOuterRect, ringFalloff.zw, 0.025);
        color = vec4(ringColor.rgb * a, a) + color * (1.0 - a);
    }

    // The reflection over it, fading out downwards within its rounded rectangle.
    vec2 r = (p - reflectionRect.xy) / reflectionRect.zw;
    if (reflectionOpacity > 0.0 && inside(r)) {
        float mask = roundedCoverage(p, reflectionRect, reflectionRadius) * 0.32 * (1.0 - r.y);
        vec4 mirrored = texture(reflectionTexture, r) * (mask * reflectionOpacity);
        color = mirrored + color * (1.0 - mirrored.a);
    }

    // The front: the picture, the captions over it, then the sheen and the dim within the card's shape.
    vec2 c = (p - cardRect.xy) / cardRect.zw;
    if (faceOpacity > 0.0 && inside(c)) {
        vec4 picture = textureLod(face, c, faceLod);
        vec4 words = textureLod(captions, c, faceLod) * captionOpacity;
        vec4 front = words + picture * (1.0 - words.a);
        float shape = roundedCoverage(p, cardRect, radius);
        vec2 diagonal = cardRect.zw;
        float t = dot(p - cardRect.xy, diagonal) / dot(diagonal, diagonal);
        float g = sheenPeak * sheenAt(t) * shape;
        float d = dim * shape;
        vec4 lit = vec4(vec3(g) + front.rgb * (1.0 - g), 1.0 - (1.0 - front.a) * (1.0 - g));
        lit = vec4(lit.rgb * (1.0 - d), 1.0 - (1.0 - lit.a) * (1.0 - d));
        lit *= faceOpacity;
        color = lit + color * (1.0 - lit.a);
    }
    fragColor = color * qt_Opacity;
}
