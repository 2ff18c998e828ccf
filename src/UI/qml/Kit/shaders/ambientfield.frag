// The ambient field with its film grain laid over it in the same pass (premultiplied colours): the
// field's colours at its grid points, blended between them by the texture's linear filtering.
#version 440
layout(location = 0) in vec2 fieldCoord;
layout(location = 1) in vec2 grainCoord;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float grainOpacity;
    vec2 tileSize;
};
layout(binding = 1) uniform sampler2D grain;
layout(binding = 2) uniform sampler2D field;
void main() {
    vec4 color = texture(field, fieldCoord);
    vec4 g = texture(grain, grainCoord) * grainOpacity;
    fragColor = (g + color * (1.0 - g.a)) * qt_Opacity;
}
