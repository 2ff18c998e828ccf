// The content behind an open card, blurred in one pass: nine bilinear taps of its quarter-size
// copy in a 1-2-1 tent, `spread` apart (premultiplied).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 spread; // the outer taps' distance, in texture coordinates
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 p = qt_TexCoord0;
    vec2 dx = vec2(spread.x, 0.0);
    vec2 dy = vec2(0.0, spread.y);
    vec4 c = texture(source, p) * 4.0;
    c += (texture(source, p + dx) + texture(source, p - dx) + texture(source, p + dy) + texture(source, p - dy)) * 2.0;
    c += texture(source, p + dx + dy) + texture(source, p - dx - dy) + texture(source, p + dx - dy) +
         texture(source, p - dx + dy);
    fragColor = c * (qt_Opacity / 16.0);
}
