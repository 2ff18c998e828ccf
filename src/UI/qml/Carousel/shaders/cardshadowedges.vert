// A carousel card's shadow without the ring's glows: the rectangular glow of cardshadow.frag, worked
// out from each pixel's distances to the glow rectangle's four edges. Those distances are linear
// across the item, so they are worked out here per corner and only interpolated per pixel. The pass
// is a frame around a hole (the part of the shadow the card's front covers).
#version 440
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec4 edges;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 quad;         // this item's rectangle in the card's points (x, y, width, height)
    vec4 hole;         // the rectangle inside it left out, in the card's points
    vec4 shadowRect;   // the glow's rectangle, its margins included
    float shadowRamp;  // how far in from each edge the glow ramps up, in points
    vec2 shadowLevel;  // the spread, as the scale and offset that take the ramps' product to the cover
    float shadowAlpha; // the shadow's opacity (it is black)
};
out gl_PerVertex { vec4 gl_Position; };

void main() {
    // The mesh is a strip of four cells: along it the corners of the outer rectangle (its first
    // row) and of the hole (its second) from the top-left one clockwise and back to it.
    float corner = qt_MultiTexCoord0.x * 4.0;
    vec2 along = vec2(step(0.5, corner) - step(2.5, corner), step(1.5, corner) - step(3.5, corner));
    vec4 r = qt_MultiTexCoord0.y < 0.5 ? quad : hole;
    vec2 p = r.xy + along * r.zw;
    // In ramp widths: from the left and top edges, then from the right and bottom ones.
    edges = vec4(p - shadowRect.xy, shadowRect.xy + shadowRect.zw - p) / shadowRamp;
    gl_Position = qt_Matrix * vec4(p - quad.xy, 0.0, 1.0);
}
