/*
 * Holds the GLSL text of the surface, shadow and sky programs. None of the strings has a version
 * line, so one must be put in front when a stage is compiled. A surface fragment stage is the
 * prelude followed by a main, either the built-in body or a custom one, so renaming something in
 * the prelude can break custom shaders too. The built-in body clips first, then lights, tone maps
 * and fogs; without LIT it goes from the plain colour straight to fog.
 */
#include "platform/render/ShaderSources_internal.h"

// The normal is divided by the squared scale before the matrix multiplies it: at scale 2 along x,
// a normal x of 1 becomes 2 * 1 / 4 = 0.5. The result is not unit length, so the fragment stage
// normalises it. The 1e-8 floor avoids a division by zero when an axis is scaled to nothing.
// Texture coordinates are tiled, then shifted: u = 0.5 with tiling 2 and offset 0.25 gives 1.25.
const char* const kSurfaceVertexSource = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;

uniform mat4 u_ViewProj;
uniform vec4 u_MainTex_ST;

out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;

void main() {
  mat4 model = mat4(a_Model0, a_Model1, a_Model2, a_Model3);
  vec4 world = model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  // The inverse transpose of a rotation-and-scale matrix, without an inverse per vertex:
  // M S^-2 = R S^-1. Right for any placement but a sheared one.
  mat3 m = mat3(model);
  vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  v_Normal = m * (a_Normal / max(scale2, vec3(1e-8)));
  v_UV = a_UV * u_MainTex_ST.xy + u_MainTex_ST.zw;
  v_Color = a_Color;
  gl_Position = u_ViewProj * world;
}
)";

// An all-zero clip plane gives 0, which is not below 0, so nothing is discarded. Shadow treats
// points outside the map as lit; at strength 0.6 with two of four taps lit it returns 1 - 0.6 *
// 0.5 = 0.7. Tonemap turns a peak of 1.0 into 0.9 and approaches 1 without reaching it. Fog from
// 100 to 256 is half mixed in at distance 178, and the 0.001 floor covers an end equal to the
// start.
const char* const kSurfaceFragmentPrelude = R"(
precision highp float;
precision highp sampler2DShadow;

in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;

uniform vec4 u_Color;
uniform sampler2D u_MainTex;
uniform float u_Metallic;
uniform float u_Glossiness;
uniform vec3 u_Emission;
uniform float u_Time;

uniform vec3 u_CameraPos;
uniform vec4 u_ViewportRect;
uniform vec4 u_ClipPlane;
uniform float u_FullPath;

uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_AmbientSky;
uniform vec3 u_AmbientEquator;
uniform vec3 u_AmbientGround;

uniform sampler2DShadow u_ShadowMap;
uniform mat4 u_ShadowMatrix;
uniform float u_ShadowStrength;
uniform float u_ShadowTexel;
uniform float u_ShadowNormalBias;

uniform samplerCube u_ReflCube;
uniform float u_HasReflCube;
uniform samplerCube u_FogCube;
uniform float u_HasFogCube;
uniform vec3 u_FogColor;
uniform vec3 u_Fog;  // on, start, end

uniform sampler2D u_ReflectionTex;
uniform float u_ReflectionStrength;

// Below the clip plane (planar reflections) nothing is drawn.
void ClipToPlane() {
  if (dot(vec4(v_WorldPos, 1.0), u_ClipPlane) < 0.0) discard;
}

vec3 Ambient(vec3 n) {
  return n.y >= 0.0 ? mix(u_AmbientEquator, u_AmbientSky, n.y)
                    : mix(u_AmbientEquator, u_AmbientGround, -n.y);
}

// 1 lit, down to 1 - strength in shadow. Four filtered taps half a texel off centre blend
// a 3 x 3 texel footprint: soft edges at under half the lookups of nine.
float Shadow(vec3 n) {
  if (u_ShadowStrength <= 0.0) return 1.0;
  vec4 p = u_ShadowMatrix * vec4(v_WorldPos + n * u_ShadowNormalBias, 1.0);
  vec3 s = p.xyz / p.w;
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float d = 0.5 * u_ShadowTexel;
  float lit = texture(u_ShadowMap, vec3(s.xy + vec2(-d, -d), s.z)) +
              texture(u_ShadowMap, vec3(s.xy + vec2(d, -d), s.z)) +
              texture(u_ShadowMap, vec3(s.xy + vec2(-d, d), s.z)) +
              texture(u_ShadowMap, vec3(s.xy + vec2(d, d), s.z));
  return 1.0 - u_ShadowStrength * (1.0 - lit / 4.0);
}

// A soft shoulder above 0.8 on the brightest channel, scaling all three alike: a lit light
// surface keeps its hue instead of clipping to white.
vec3 Tonemap(vec3 color) {
  const float knee = 0.8;
  float peak = max(max(color.r, color.g), color.b);
  if (peak <= knee) return color;
  float over = (peak - knee) / (1.0 - knee);
  float mapped = knee + (1.0 - knee) * over / (1.0 + over);
  return color * (mapped / peak);
}

vec3 ApplyFog(vec3 color) {
  if (u_Fog.x < 0.5) return color;
  vec3 toFragment = v_WorldPos - u_CameraPos;
  float f = clamp((length(toFragment) - u_Fog.y) / max(u_Fog.z - u_Fog.y, 0.001), 0.0, 1.0);
  vec3 fogColor = (u_FullPath > 0.5 && u_HasFogCube > 0.5)
                      ? textureLod(u_FogCube, normalize(toFragment), 0.0).rgb
                      : u_FogColor;
  return mix(color, fogColor, f);
}
)";

// Glossiness sets both the highlight and the cube's blur: 0 gives power 2 and mip level 6, 1 gives
// power 2048 and level 0. A full metal has no diffuse part and reflects in its albedo colour. With
// a reflection strength of 0.35 the mirror weighs 0.175 seen head on and 0.35 at grazing angles,
// and where its alpha is 0 the surface stays as lit. Fog comes after tone mapping, so far surfaces
// reach the exact fog colour.
const char* const kSurfaceFragmentBody = R"(
void main() {
  ClipToPlane();
  vec4 albedo = u_Color * texture(u_MainTex, v_UV) * v_Color;
#ifdef LIT
  vec3 n = normalize(v_Normal);
  vec3 v = normalize(u_CameraPos - v_WorldPos);
  float nl = max(dot(n, u_LightDir), 0.0);
  // Faces turned away from the sun get no direct light to shadow.
  float shadow = nl > 0.0 ? Shadow(n) : 1.0;
  vec3 diffuse = albedo.rgb * (1.0 - u_Metallic);
  vec3 f0 = mix(vec3(0.04), albedo.rgb, u_Metallic);
  // Blinn-Phong highlight, normalised so glossy spots stay about as bright overall.
  float power = exp2(10.0 * u_Glossiness + 1.0);
  vec3 h = normalize(u_LightDir + v);
  float highlight = pow(max(dot(n, h), 0.0), power) * (power + 8.0) / 25.0;
  vec3 direct = u_LightColor * nl * shadow;
  vec3 color = diffuse * (Ambient(n) + direct) + f0 * highlight * direct;
  float nv = max(dot(n, v), 0.0);
  float grazing = pow(1.0 - nv, 5.0);
  vec3 fresnel = f0 + (max(vec3(u_Glossiness), f0) - f0) * grazing;
  vec3 env = (u_FullPath > 0.5 && u_HasReflCube > 0.5)
                 ? textureLod(u_ReflCube, reflect(-v, n), (1.0 - u_Glossiness) * 6.0).rgb
                 : Ambient(reflect(-v, n));
  // Metals show the surroundings' brightness in their own colour, so gold stays gold under a
  // blue sky.
  env = mix(env, vec3(dot(env, vec3(0.299, 0.587, 0.114))), 0.8 * u_Metallic);
  color += env * fresnel;
  if (u_ReflectionStrength > 0.0) {
    // Half strength looking down, full at grazing angles: the floor keeps its own colour
    // under the camera and mirrors more towards the far end.
    vec2 screen = (gl_FragCoord.xy - u_ViewportRect.xy) / u_ViewportRect.zw;
    float mirror = u_ReflectionStrength * (0.5 + 0.5 * grazing);
    vec4 mirrored = texture(u_ReflectionTex, screen);
    color = mix(color, mirrored.rgb, mirror * mirrored.a);
  }
  color = Tonemap(color + u_Emission);
#else
  vec3 color = albedo.rgb;
#endif
  o_Color = vec4(ApplyFog(color), albedo.a);
}
)";

// Position and matrix use the same attribute locations as in the surface vertex stage, so one
// vertex layout can serve both; change them together.
const char* const kShadowVertexSource = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 4) in vec4 a_Model0;
layout(location = 5) in vec4 a_Model1;
layout(location = 6) in vec4 a_Model2;
layout(location = 7) in vec4 a_Model3;
uniform mat4 u_ViewProj;
void main() {
  gl_Position = u_ViewProj * mat4(a_Model0, a_Model1, a_Model2, a_Model3) * vec4(a_Position, 1.0);
}
)";

// Depth is written without any code here, and no colour is needed. The stage must still exist,
// because GL ES 3.0 does not link a program without one.
const char* const kShadowFragmentSource = R"(
precision mediump float;
void main() {}
)";

// A triangle over the whole viewport at the far plane; each pixel looks the cube up along its
// view direction.
const char* const kSkyVertexSource = R"(
uniform mat4 u_InverseViewProj;
out vec3 v_Direction;
void main() {
  vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vec4 nearPoint = u_InverseViewProj * vec4(corner, -1.0, 1.0);
  vec4 farPoint = u_InverseViewProj * vec4(corner, 1.0, 1.0);
  v_Direction = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// Interpolation leaves the direction at varying lengths, so it is normalised per pixel. Alpha 1
// lets sky drawn into a reflection texture count fully where the surface body weighs the mirror by
// its alpha.
const char* const kSkyFragmentSource = R"(
precision highp float;
in vec3 v_Direction;
uniform samplerCube u_Sky;
out vec4 o_Color;
void main() {
  o_Color = vec4(textureLod(u_Sky, normalize(v_Direction), 0.0).rgb, 1.0);
}
)";
