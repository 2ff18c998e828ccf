// A carousel card's reflection over its own rectangle: the mirrored cover fading out downwards within
// its rounded corners, premultiplied.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;          // the reflection's rectangle in the card's points (x, y, width, height)
    float reflectionRadius;
    float reflectionOpacity;
};
layout(binding = 1) uniform sampler2D reflectionTexture;

// Coverage of a rounded rectangle at point p (points), smoothed over one point.
float roundedCoverage(vec2 p, vec4 rect, float r) {
    vec2 halfSize = rect.zw * 0.5;
    vec2 q = abs(p - (rect.xy + halfSize)) - (halfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    return clamp(0.5 - d, 0.0, 1.0);
}

void main() {
    vec2 p = quad.xy + qt_TexCoord0 * quad.zw;
    float mask = roundedCoverage(p, quad, reflectionRadius) * 0.32 * (1.0 - qt_TexCoord0.y);
    fragColor = texture(reflectionTexture, qt_TexCoord0) * (mask * reflectionOpacity * qt_Opacity);
}
