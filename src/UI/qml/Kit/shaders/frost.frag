// The frosted surface in one pass: blurred backdrop as material, tint, wash, highlight, the brand
// body and glint of the varel theme, grain and a rounded well over them, all clipped to a rounded
// rectangle (premultiplied).
#version 440
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 backdropRect;   // the surface's rectangle in the backdrop's texture coordinates
    vec4 materialFill;   // material colour (rgb) and how much of it lies over the blur (a)
    vec4 tintColor;      // rgb, opacity
    vec4 washColor;      // rgb, opacity
    vec4 highlightColor; // rgb, opacity
    vec2 size;           // points
    float radius;
    float hasBackdrop;
    float materialOpacity;
    float grainOpacity;
    float varelBody;
    float glint;         // opacity of the varel radial highlight; 0 without the varel theme
    vec4 well;           // the well's rectangle in points (x, y, width, height)
    float wellRadius;
    vec4 wellColor;      // straight rgba; clear without a well
};
layout(binding = 1) uniform sampler2D backdrop;
layout(binding = 2) uniform sampler2D grain;

vec4 over(vec4 src, vec4 dst) { return src + dst * (1.0 - src.a); }
vec4 premul(vec3 c, float a) { return vec4(c * a, a); }

// The coverage of a rounded rectangle (centre, half size, radius) at a point, smoothed over a pixel.
float roundedCover(vec2 p, vec2 centre, vec2 halfSize, float r) {
    vec2 q = abs(p - centre) - (halfSize - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    return clamp(0.5 - d, 0.0, 1.0);
}

vec4 brandBody(float t, float k) {
    // yuebai 0.1k at 0, jingtai 0.14k at 0.45, tiantan blue 0.26k at 1
    vec4 a = vec4(238.0, 247.0, 242.0, 0.10 * 255.0) / 255.0;
    vec4 b = vec4(39.0, 117.0, 182.0, 0.14 * 255.0) / 255.0;
    vec4 c = vec4(59.0, 65.0, 96.0, 0.26 * 255.0) / 255.0;
    vec4 s = t < 0.45 ? mix(a, b, t / 0.45) : mix(b, c, (t - 0.45) / 0.55);
    return premul(s.rgb, s.a * k);
}

void main() {
    vec2 p = qt_TexCoord0 * size;
    float mask = roundedCover(p, size * 0.5, size * 0.5, radius);

    vec4 acc = vec4(0.0);
    if (materialOpacity > 0.0) {
        vec4 m;
        if (hasBackdrop > 0.5) {
            vec3 blur = texture(backdrop, backdropRect.xy + qt_TexCoord0 * backdropRect.zw).rgb;
            m = vec4(mix(blur, materialFill.rgb, materialFill.a), 1.0);
        } else {
            m = premul(materialFill.rgb, materialFill.a);
        }
        acc = m * materialOpacity;
    }
    acc = over(premul(tintColor.rgb, tintColor.a), acc);
    acc = over(premul(washColor.rgb, washColor.a), acc);
    acc = over(premul(highlightColor.rgb, highlightColor.a), acc);
    if (varelBody > 0.0) {
        acc = over(brandBody(clamp((qt_TexCoord0.x + qt_TexCoord0.y) * 0.5, 0.0, 1.0), varelBody), acc);
    }
    if (glint > 0.0) {
        float r = clamp(length(p - vec2(0.18 * size.x, 0.0)) / 260.0, 0.0, 1.0);
        acc = over(premul(vec3(1.0), glint * (1.0 - r)), acc);
    }
    // Grain as an overlay over mid tones: the tile holds signed light (2·rgb − alpha). The tile
    // spans 512 points in two texels each; a quarter point in, each pixel centre samples the middle
    // of a texel rather than the border between two, which rounding would decide one way drawn
    // into a layer and the other drawn straight into the window.
    vec4 g = texture(grain, fract((p + vec2(0.25)) / 512.0));
    float signedLight = 2.0 * g.r - g.a;
    vec3 toward = signedLight > 0.0 ? (vec3(acc.a) - acc.rgb) : acc.rgb;
    acc.rgb = clamp(acc.rgb + grainOpacity * signedLight * toward, 0.0, 1.0);
    if (wellColor.a > 0.0) {
        float cover = roundedCover(p, well.xy + 0.5 * well.zw, 0.5 * well.zw, wellRadius);
        acc = over(premul(wellColor.rgb, wellColor.a * cover), acc);
    }

    fragColor = acc * mask * qt_Opacity;
}
