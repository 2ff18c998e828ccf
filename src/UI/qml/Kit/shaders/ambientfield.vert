// The ambient field's quad: where it samples the field's grid of colours, and the grain tile's
// coordinates from the position.
#version 440
layout(location = 0) in vec4 vertexCoord;
layout(location = 1) in vec2 vertexFieldCoord;
layout(location = 0) out vec2 fieldCoord;
layout(location = 1) out vec2 grainCoord;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float grainOpacity;
    vec2 tileSize; // points
};
out gl_PerVertex { vec4 gl_Position; };
void main() {
    fieldCoord = vertexFieldCoord;
    // A quarter point in: at one pixel per point each pixel centre samples the middle of a texel.
    grainCoord = (vertexCoord.xy + vec2(0.25)) / tileSize;
    gl_Position = qt_Matrix * vertexCoord;
}
