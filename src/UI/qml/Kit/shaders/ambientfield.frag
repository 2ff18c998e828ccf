// The ambient field with its film grain laid over it in the same pass (premultiplied colours).
#version 440
layout(location = 0) in vec4 color;
layout(location = 1) in vec2 grainCoord;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float grainOpacity;
    vec2 tileSize;
};
layout(binding = 1) uniform sampler2D grain;
void main() {
    vec4 g = texture(grain, grainCoord) * grainOpacity;
    fragColor = (g + color * (1.0 - g.a)) * qt_Opacity;
}
