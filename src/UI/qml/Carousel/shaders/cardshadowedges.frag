// A carousel card's shadow without the ring's glows, premultiplied: a smoothstep ramp from each edge
// of the glow rectangle, their product taken through the spread and squared, as cardshadow.frag
// draws it. No branch and no division per pixel: a software renderer works out every branch of a
// shader on every pixel, and the shadow covers more pixels than anything else on a card.
#version 440
layout(location = 0) in vec4 edges;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;
    vec4 hole;
    vec4 shadowRect;
    float shadowRamp;
    vec2 shadowLevel;
    float shadowAlpha;
};

void main() {
    // Outside the rectangle the nearer edge's distance is below 0, and the ramp there is 0.
    vec2 d = clamp(min(edges.xy, edges.zw), 0.0, 1.0);
    vec2 s = d * d * (3.0 - 2.0 * d);
    float m = clamp(s.x * s.y * shadowLevel.x - shadowLevel.y, 0.0, 1.0);
    fragColor = vec4(0.0, 0.0, 0.0, shadowAlpha * qt_Opacity * m * m);
}
