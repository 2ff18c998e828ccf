// The breathing card's shadow and the ring's two glows at full strength over the card's rectangle:
// the inner glow in red, the outer in green, the shadow's cover in blue (the shadow is black). They
// depend only on the card's measures, so they are drawn once into a texture; each step of the
// breath only scales the glows (see breathcard.frag).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;          // this item's rectangle in the card's points (x, y, width, height)
    vec4 shadowRect;    // the shadow's glow rectangle, its margins included
    float shadowOpacity;
    vec2 shadowFalloff; // the glow's relative ramp widths (horizontal, vertical)
    float shadowSpread;
    vec4 ringInnerRect; // the ring's glows as in the card's pass
    vec4 ringOuterRect;
    vec4 ringFalloff;   // inner (x, y), outer (x, y)
};

float linearstep(float e0, float e1, float x) { return clamp((x - e0) / (e1 - e0), 0.0, 1.0); }

bool inside(vec2 uv) { return uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0; }

// A rectangular glow's strength at p, as in the card's pass (cardshadow.frag).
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
    // Opaque, so the texture holds the values as they are whatever it is drawn over.
    fragColor = vec4(glowAt(p, ringInnerRect, ringFalloff.xy, 0.025), glowAt(p, ringOuterRect, ringFalloff.zw, 0.025),
                     shadowOpacity * glowAt(p, shadowRect, shadowFalloff, shadowSpread), 1.0);
}
