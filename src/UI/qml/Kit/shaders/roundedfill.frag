// One colour in a rounded rectangle, the edge smoothed over one pixel (premultiplied output).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;        // straight rgba
    vec2 size;         // points
    float cornerRadius;
};
void main() {
    vec2 p = qt_TexCoord0 * size;
    vec2 half_ = size * 0.5;
    vec2 q = abs(p - half_) - (half_ - vec2(cornerRadius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
    float mask = clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(color.rgb * color.a, color.a) * (mask * qt_Opacity);
}
