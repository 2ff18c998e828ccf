// The viewer's cover: the picture filling its rectangle (cropped to keep its aspect) inside a
// rounded rectangle with a soft one-pixel edge (premultiplied).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 crop;   // the part of the picture shown: offset (xy) and size (zw) in texture coordinates
    vec2 size;   // points
    float radius;
    float pixel; // points per device pixel
};
layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 p = qt_TexCoord0 * size;
    vec2 h = size * 0.5;
    vec2 q = abs(p - h) - (h - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float inside = clamp(0.5 - d / max(pixel, 0.0001), 0.0, 1.0);
    fragColor = texture(source, crop.xy + qt_TexCoord0 * crop.zw) * inside * qt_Opacity;
}
