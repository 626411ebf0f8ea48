/*
 * Supplies the GLSL text of the scene passes as constant strings. Vertex stages pass results to
 * fragment stages through variables matched by name, so a change on one side needs the same change
 * on the other. The lit stages and the sky fragment call toLinear() or displayColor() without
 * defining them, so the text of kColour has to come before theirs. Light and fog are summed in
 * linear values with displayColor() last, while particle colours are written as they arrive.
 */
#include "engine/window/gl_scene_shaders.h"

namespace Kelvane::Engine::SceneShaders {

// Squaring and sqrt() undo each other, so a stored 0.5 becomes 0.25 and, being under the knee,
// returns as 0.5. Above it, x = 1 gives 0.6 + 0.4 / (1 + 0.4 / 0.4) = 0.8. Negative input is cut
// to 0 first because sqrt() is undefined there.
const char* const kColour = R"(
// Gamma 2: close to the screen's curve and far cheaper on a software rasteriser.
vec3 toLinear(vec3 c) { return c * c; }
vec3 toneMap(vec3 x) {
    // Linear to the knee, then a rational shoulder toward 1 (no exp: cheap
    // on a software rasteriser), with slope 1 where the two meet.
    const float knee = 0.6;
    vec3 over = max(x - vec3(knee), vec3(0.0));
    return min(x, vec3(knee)) + over / (vec3(1.0) + over / (1.0 - knee));
}
vec3 displayColor(vec3 linearColor) { return sqrt(toneMap(max(linearColor, vec3(0.0)))); }
)";

const char* const kLitVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in vec4 model0;
layout(location = 4) in vec4 model1;
layout(location = 5) in vec4 model2;
layout(location = 6) in vec4 model3;
layout(location = 7) in vec3 normal0;
layout(location = 8) in vec3 normal1;
layout(location = 9) in vec3 normal2;
layout(location = 10) in vec4 baseColor;
layout(location = 11) in vec4 emission;
layout(location = 12) in vec4 surface;
#ifdef SKINNED
layout(location = 13) in uvec4 joints;
layout(location = 14) in vec4 weights;
layout(std140) uniform Joints { mat4 jointMatrices[128]; };
#endif
uniform mat4 viewProjection;
out vec3 worldPosition;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 albedo;
out vec3 glow;
out vec2 highlight;  // shininess, strength
void main() {
    vec4 localPosition = vec4(position, 1.0);
    vec3 localNormal = normal;
#ifdef SKINNED
    mat4 skin = weights.x * jointMatrices[joints.x] + weights.y * jointMatrices[joints.y] +
                weights.z * jointMatrices[joints.z] + weights.w * jointMatrices[joints.w];
    localPosition = skin * localPosition;
    localNormal = mat3(skin) * localNormal;
#endif
    mat4 model = mat4(model0, model1, model2, model3);
    vec4 world = model * localPosition;
    gl_Position = viewProjection * world;
#ifndef SHADOW_PASS
    worldPosition = world.xyz;
    worldNormal = mat3(normal0, normal1, normal2) * localNormal;
    texCoord = uv * surface.yz;
    albedo = vec4(toLinear(baseColor.rgb), baseColor.a);
    glow = toLinear(emission.rgb) * emission.a;
    highlight = vec2(exp2(10.0 * surface.x + 1.0), 0.04 + 0.5 * surface.x * surface.x);
#endif
}
)";

// The shadow test moves the point along its normal so that a surface does not shadow itself, and
// treats points outside the map as lit. It compares with 0 to 1, so shadowMatrix must already
// include the shift from clip space. lightDirection must have unit length, and pointLightCount
// must not exceed 4. A point light fades to 0 at its range: halfway there the factor is (1 - 0.25)
// squared, about 0.56. Fog is mixed in before the tone curve, so fogColor is a linear colour.
const char* const kLitFragment = R"(
in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in vec4 albedo;
in vec3 glow;
in vec2 highlight;
uniform sampler2D baseTexture;
uniform sampler2DShadow shadowMap;
uniform int shadowsOn;
uniform mat4 shadowMatrix;
uniform vec2 shadowStep;          // one texel of the shadow map
uniform float shadowNormalOffset; // world units along the normal
uniform vec3 lightDirection;      // the way the light travels
uniform vec3 lightColor;
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
uniform vec3 cameraPosition;
uniform int pointLightCount;
uniform vec4 pointLights[4];      // position, range
uniform vec3 pointColors[4];
uniform vec3 fogColor;
uniform vec2 fogRange;            // start, end; no fog unless end > start
out vec4 fragColor;

float litByTheSun(vec3 p, vec3 n) {
    if (shadowsOn == 0) return 1.0;
    vec4 s = shadowMatrix * vec4(p + n * shadowNormalOffset, 1.0);
    vec3 c = s.xyz / s.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // Four filtered taps (each compares four texels) around the point.
    vec2 o = shadowStep * 0.75;
    float sum = texture(shadowMap, vec3(c.xy + vec2(-o.x, -o.y), c.z)) + texture(shadowMap, vec3(c.xy + vec2(o.x, -o.y), c.z)) +
                texture(shadowMap, vec3(c.xy + vec2(-o.x, o.y), c.z)) + texture(shadowMap, vec3(c.xy + vec2(o.x, o.y), c.z));
    return sum * 0.25;
}

vec3 reflected(vec3 n, vec3 v, vec3 l, vec3 diffuse, float shininess, float strength) {
    float ndl = max(dot(n, l), 0.0);
    float highlight = pow(max(dot(n, normalize(l + v)), 0.0), shininess) * strength;
    return (diffuse + vec3(highlight)) * ndl;
}

void main() {
    vec3 n = normalize(worldNormal);
    vec4 t = texture(baseTexture, texCoord);
    vec3 diffuse = albedo.rgb * toLinear(t.rgb);
    vec3 v = normalize(cameraPosition - worldPosition);
    float shininess = highlight.x;
    float strength = highlight.y * (shininess + 8.0) / 25.13;
    vec3 rgb = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5) * diffuse;
    rgb += lightColor * reflected(n, v, -lightDirection, diffuse, shininess, strength) * litByTheSun(worldPosition, n);
#ifdef POINT_LIGHTS
    for (int i = 0; i < pointLightCount; ++i) {
        vec3 toLight = pointLights[i].xyz - worldPosition;
        float d = length(toLight);
        float fade = clamp(1.0 - (d * d) / (pointLights[i].w * pointLights[i].w), 0.0, 1.0);
        rgb += pointColors[i] * fade * fade * reflected(n, v, toLight / max(d, 1e-4), diffuse, shininess, strength);
    }
#endif
    rgb += glow;
    if (fogRange.y > fogRange.x) {
        float f = clamp((length(cameraPosition - worldPosition) - fogRange.x) / (fogRange.y - fogRange.x), 0.0, 1.0);
        rgb = mix(rgb, fogColor, f);
    }
    fragColor = vec4(displayColor(rgb), albedo.a * t.a);
}
)";

// Depth is written by the rasteriser, so the colour is a constant and no vertex output is read.
const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Needs no vertex attributes, just a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3), which covers the screen. With z equal to w the depth is 1, so a depth test against
// a buffer cleared to 1 must accept equal values.
const char* const kSkyVertex = R"(
out vec2 ndc;
void main() {
    // One triangle over the whole screen, on the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel's far-plane point is taken back to world space to get its view direction. pow() is
// undefined for negative bases, hence -y and max(s, 0.0). With sunCos = 0.999 the disc's edge
// fades in from 0.9986 to 0.999.
const char* const kSkyFragment = R"(
in vec2 ndc;
uniform mat4 inverseViewProjection;
uniform vec3 cameraPosition;
uniform vec3 topColor;
uniform vec3 horizonColor;
uniform vec3 groundColor;
uniform vec3 sunColor;
uniform vec3 sunDirection;  // toward the sun
uniform float sunCos;       // cosine of the disc's angular radius
uniform vec3 fogColor;
uniform float fogAmount;
out vec4 fragColor;
void main() {
    vec4 far = inverseViewProjection * vec4(ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - cameraPosition);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(horizonColor, topColor, pow(y, 0.45)) : mix(horizonColor, groundColor, pow(-y, 0.35));
    float s = dot(dir, sunDirection);
    float disc = smoothstep(sunCos - (1.0 - sunCos) * 0.4, sunCos, s);
    float halo = pow(max(s, 0.0), 300.0) * 0.6 + pow(max(s, 0.0), 8.0) * 0.12;
    c += sunColor * (disc * 6.0 + halo);
    c = mix(c, fogColor, fogAmount * pow(1.0 - abs(y), 8.0));
    fragColor = vec4(displayColor(c), 1.0);
}
)";

// The corner comes from gl_VertexID, so a particle takes six vertices and its attributes must
// advance per instance. The size is the full width, hence the half.
const char* const kParticleVertex = R"(
layout(location = 0) in vec4 centreAndSize;
layout(location = 1) in vec4 colour;
uniform mat4 viewProjection;
uniform vec3 cameraRight;
uniform vec3 cameraUp;
out vec2 corner;
out vec4 tint;
void main() {
    const vec2 corners[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(1.0, 1.0),
                                    vec2(-1.0, -1.0), vec2(1.0, 1.0), vec2(-1.0, 1.0));
    corner = corners[gl_VertexID];
    tint = colour;
    float halfSize = centreAndSize.w * 0.5;
    vec3 p = centreAndSize.xyz + (cameraRight * corner.x + cameraUp * corner.y) * halfSize;
    gl_Position = viewProjection * vec4(p, 1.0);
}
)";

// Alpha is full up to 0.35 from the centre and 0 from 1 outward, which hides the quad's corners.
// The colour is not multiplied by alpha, so blending has to do it.
const char* const kParticleFragment = R"(
in vec2 corner;
in vec4 tint;
out vec4 fragColor;
void main() {
    float a = 1.0 - smoothstep(0.35, 1.0, length(corner));
    fragColor = vec4(tint.rgb, tint.a * a);
}
)";

}  // namespace Kelvane::Engine::SceneShaders
