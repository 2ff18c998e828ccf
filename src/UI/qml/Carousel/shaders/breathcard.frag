// The playing card at rest while its ring breathes: the card's shadow, its front (reflection,
// picture, captions, sheen and dim) and the ring's two glows at full strength drawn once into
// three textures; on every step of the breath the glows are scaled and laid between the shadow
// and the front, in the order the card's own pass draws them. Reading the glows instead of working
// them out halves the cost of a step on a software renderer.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 ringColor;     // rgb, opaque
    vec2 ringOpacity;   // inner, outer
};
layout(binding = 1) uniform sampler2D shadowLayer;
layout(binding = 2) uniform sampler2D frontLayer;
layout(binding = 3) uniform sampler2D glowLayer;

void main() {
    vec4 color = texture(shadowLayer, qt_TexCoord0);
    vec2 glow = texture(glowLayer, qt_TexCoord0).rg * ringOpacity;
    color = vec4(ringColor.rgb * glow.x, glow.x) + color * (1.0 - glow.x);
    color = vec4(ringColor.rgb * glow.y, glow.y) + color * (1.0 - glow.y);
    vec4 front = texture(frontLayer, qt_TexCoord0);
    fragColor = (front + color * (1.0 - front.a)) * qt_Opacity;
}
