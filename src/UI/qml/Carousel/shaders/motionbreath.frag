// The motion window's whole picture in one opaque pass: what the main window drew under the
// breathing card (read back texel for texel), with the card's breath laid over it as the card's
// own composite lays it (see breathcard.frag). The composite's kept textures lie on this window's
// pixels already (clear outside the composite's rectangle), so every read is one texel.
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 ringColor;     // rgb, opaque
    vec2 ringOpacity;   // inner, outer
};
layout(binding = 1) uniform sampler2D backdropLayer;
layout(binding = 2) uniform sampler2D maskLayer;
layout(binding = 3) uniform sampler2D frontLayer;

void main() {
    vec3 mask = texture(maskLayer, qt_TexCoord0).rgb;
    vec4 color = vec4(0.0, 0.0, 0.0, mask.b);
    vec2 glow = mask.rg * ringOpacity;
    color = vec4(ringColor.rgb * glow.x, glow.x) + color * (1.0 - glow.x);
    color = vec4(ringColor.rgb * glow.y, glow.y) + color * (1.0 - glow.y);
    vec4 front = texture(frontLayer, qt_TexCoord0);
    vec4 card = front + color * (1.0 - front.a);
    fragColor = vec4(card.rgb + texture(backdropLayer, qt_TexCoord0).rgb * (1.0 - card.a), 1.0);
}
