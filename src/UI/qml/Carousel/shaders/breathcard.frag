// The playing card at rest while its ring breathes: its front (reflection, picture, captions, sheen
// and dim) and a mask of its shadow and the ring's two glows at full strength drawn once into two
// textures; on every step of the breath the glows are scaled and laid over the shadow, under the
// front, in the order the card's own pass draws them. Reading them instead of working them out
// spares a software renderer most of a step's work. While a motion window draws the card over
// `heldRect` (texture coordinates; empty otherwise), the pixels under it are left out here.
// Built again with MOTION as the motion window's whole picture in one opaque pass: what the main
// window drew under the card (read back texel for texel) with the same breath over it; there the
// kept textures lie on the window's own pixels already (clear outside the composite's rectangle),
// so every read is one texel.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 ringColor;     // rgb, opaque
    vec2 ringOpacity;   // inner, outer
#ifndef MOTION
    vec4 heldRect;      // left, top, right, bottom
#endif
};
#ifdef MOTION
layout(binding = 1) uniform sampler2D backdropLayer;
layout(binding = 2) uniform sampler2D maskLayer;
layout(binding = 3) uniform sampler2D frontLayer;
#else
layout(binding = 1) uniform sampler2D maskLayer;
layout(binding = 2) uniform sampler2D frontLayer;
#endif

void main() {
#ifndef MOTION
    if (all(greaterThanEqual(qt_TexCoord0, heldRect.xy)) && all(lessThan(qt_TexCoord0, heldRect.zw)))
        discard;
#endif
    vec3 mask = texture(maskLayer, qt_TexCoord0).rgb;
    vec4 color = vec4(0.0, 0.0, 0.0, mask.b);
    vec2 glow = mask.rg * ringOpacity;
    color = vec4(ringColor.rgb * glow.x, glow.x) + color * (1.0 - glow.x);
    color = vec4(ringColor.rgb * glow.y, glow.y) + color * (1.0 - glow.y);
    vec4 front = texture(frontLayer, qt_TexCoord0);
    vec4 card = front + color * (1.0 - front.a);
#ifdef MOTION
    fragColor = vec4(card.rgb + texture(backdropLayer, qt_TexCoord0).rgb * (1.0 - card.a), 1.0);
#else
    fragColor = card * qt_Opacity;
#endif
}
