// The playing card at rest while its ring breathes: the card's shadow and its front (reflection,
// picture, captions, sheen and dim) drawn once into two textures, with the ring's two glows laid
// between them on every step of the breath, in the order the card's own pass draws them.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;          // this item's rectangle in the card's points (x, y, width, height)
    vec4 ringInnerRect; // the ring's glows as in the card's pass
    vec4 ringOuterRect;
    vec4 ringFalloff;
    vec4 ringColor;
    vec2 ringOpacity;
};
layout(binding = 1) uniform sampler2D shadowLayer;
layout(binding = 2) uniform sampler2D frontLayer;

float linearstep(float e0, float e1, float x) { return clamp((x - e0) / (e1 - e0), 0.0, 1.0); }

bool inside(vec2 uv) { return uv.x >= 0.0 && uv.y >= 0.0 && uv.x <= 1.0 && uv.y <= 1.0; }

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
    vec4 color = texture(shadowLayer, qt_TexCoord0);
    float inner = ringOpacity.x * glowAt(p, ringInnerRect, ringFalloff.xy, 0.025);
    color = vec4(ringColor.rgb * inner, inner) + color * (1.0 - inner);
    float outer = ringOpacity.y * glowAt(p, ringOuterRect, ringFalloff.zw, 0.025);
    color = vec4(ringColor.rgb * outer, outer) + color * (1.0 - outer);
    vec4 front = texture(frontLayer, qt_TexCoord0);
    fragColor = (front + color * (1.0 - front.a)) * qt_Opacity;
}
