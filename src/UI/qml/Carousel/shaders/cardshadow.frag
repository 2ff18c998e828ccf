// A carousel card's shadow with the breathing ring's two glows over it on the playing card, over
// the rectangle that holds them; the card's reflection and front are drawn over their own, smaller
// rectangles above it. Premultiplied, in the card's coordinates. Built twice: with RING defined it
// draws the shadow and the ring's glows (the cards without a ring draw their shadow alone, from
// cardshadowedges); with MASK defined it draws the breathing card's mask instead: the ring's inner
// and outer glows at full strength in red and green and the shadow's cover in blue (the shadow is
// black), opaque, so that each step of the breath only scales them (see breathcard.frag).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;          // this item's rectangle in the card's points (x, y, width, height)
    vec4 shadowRect;    // the shadow's glow rectangle, its margins included
    vec4 shadowColor;   // premultiplied; transparent when the shadow is drawn apart
    vec2 shadowFalloff; // the glow's relative ramp widths (horizontal, vertical)
    float shadowSpread;
    // The ring's glow at the breath's two extremes, each a rectangular glow (its rectangle with the
    // margins, its relative ramp widths), in the ring's colour at its opacity (0: not drawn).
    vec4 ringInnerRect;
    vec4 ringOuterRect;
    vec4 ringFalloff;   // inner (x, y), outer (x, y)
    vec4 ringColor;     // rgb, opaque
    vec2 ringOpacity;   // inner, outer
};

float linearstep(float e0, float e1, float x) { return clamp((x - e0) / (e1 - e0), 0.0, 1.0); }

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
#ifdef MASK
    fragColor = vec4(glowAt(p, ringInnerRect, ringFalloff.xy, 0.025), glowAt(p, ringOuterRect, ringFalloff.zw, 0.025),
                     shadowColor.a * glowAt(p, shadowRect, shadowFalloff, shadowSpread), 1.0);
#else
    vec4 color = vec4(0.0);
    if (shadowColor.a > 0.0) {
        color = shadowColor * glowAt(p, shadowRect, shadowFalloff, shadowSpread);
    }
#ifdef RING
    // The breathing ring's glow over the shadow: the narrow glow, then the wide one.
    if (ringOpacity.x > 0.0) {
        float a = ringOpacity.x * glowAt(p, ringInnerRect, ringFalloff.xy, 0.025);
        color = vec4(ringColor.rgb * a, a) + color * (1.0 - a);
    }
    if (ringOpacity.y > 0.0) {
        float a = ringOpacity.y * glowAt(p, ringOuterRect, ringFalloff.zw, 0.025);
        color = vec4(ringColor.rgb * a, a) + color * (1.0 - a);
    }
#endif
    fragColor = color * qt_Opacity;
#endif
}
