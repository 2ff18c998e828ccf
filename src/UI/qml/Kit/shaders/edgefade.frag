// A texture faded out towards the edges of its rectangle: over the last `fade` points of each side
// it falls smoothly to clear, so what it holds never ends in a hard edge (premultiplied); clear
// inside a rounded hole (none while its size is zero).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;  // points
    float fade; // points
    vec4 hole;  // the hole's rectangle in points (x, y, width, height)
    float holeRadius;
};
layout(binding = 1) uniform sampler2D source;
void main() {
    vec2 p = qt_TexCoord0 * size;
    vec2 edge = min(p, size - p);
    float k = smoothstep(0.0, fade, min(edge.x, edge.y));
    if (hole.z > 0.0 && hole.w > 0.0) {
        vec2 halfSize = 0.5 * hole.zw;
        vec2 q = abs(p - hole.xy - halfSize) - (halfSize - vec2(holeRadius));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - holeRadius;
        k *= step(0.0, d);
    }
    fragColor = texture(source, qt_TexCoord0) * (k * qt_Opacity);
}
