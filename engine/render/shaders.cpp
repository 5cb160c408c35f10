/*
 * Holds the GLSL text that the renderer's programs are built from. The scene's pair is assembled
 * on request, with switches choosing the inputs, the lighting and whether colour is computed at
 * all; the sky, HUD and overlay sources are whole strings with their own version line. Vertex
 * outputs must match fragment inputs by name and type, so a change to one side needs the same
 * change on the other. The scene and sky shaders work in linear light and take a square root only
 * at the end.
 */
#include "engine/render/shaders.hpp"

namespace ph::render::shaders {
namespace {

// Places a vertex and, unless DEPTH is set, prepares its lighting. a_surface packs the texture
// layer (x), texture size (y), baked sun (z) and ambient occlusion (w); x and y are scaled back up
// by 255. A size of 32 gives 16 / 32 = 0.5 repeats per metre, and 0 counts as 1 to avoid dividing
// by zero. Lamp light is doubled, so a_light.rgb can hold values up to 2. Fog with start 20 and
// factor 0.01 is 0.5 at 70 metres, and stops at 0.85 so that distant shapes still show. u_shadow's
// result is not divided by w, so it must be a projection without perspective.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
#ifdef STATIC
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_surface;
layout(location = 4) in vec4 a_light;
#else
layout(location = 2) in vec4 i_row0;
layout(location = 3) in vec4 i_row1;
layout(location = 4) in vec4 i_row2;
layout(location = 5) in vec4 a_color;
layout(location = 6) in vec4 a_surface;
layout(location = 7) in vec4 a_light;
#endif
uniform mat4 u_view_projection;
#ifndef DEPTH
uniform vec3 u_sun;
uniform vec3 u_sun_color;
uniform vec3 u_sky_up;
uniform vec3 u_sky_down;
uniform vec3 u_eye;
uniform vec2 u_fog;  // start, 1 / its depth
out float v_fog;
out float v_alpha;
flat out float v_layer;
#ifdef HIGH
uniform mat4 u_shadow;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_albedo;
out vec3 v_fill;  // ambient and lamps
out vec4 v_shadow;  // shadow-map coordinates; w: the baked sun
out float v_scale;
#else
out highp vec2 v_uv;
out vec3 v_lit;
#endif
#endif
void main() {
#ifdef STATIC
  vec3 world = a_position;
  vec3 normal = a_normal;
#else
  vec4 p = vec4(a_position, 1.0);
  vec3 world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  // Normals go through the cofactors of the model's 3x3 (its inverse
  // transposed, up to scale), so stretched boxes keep square-on normals;
  // a mirroring scale flips them back out.
  vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
  vec3 x = cross(c1, c2);
  vec3 normal = (x * a_normal.x + cross(c2, c0) * a_normal.y + cross(c0, c1) * a_normal.z) *
                sign(dot(c0, x));
#endif
  gl_Position = u_view_projection * vec4(world, 1.0);
#ifndef DEPTH
  vec3 n = normalize(normal);
  // Colours are sRGB; light adds up in linear terms (gamma 2, near enough).
  vec3 albedo = a_color.rgb * a_color.rgb;
  float per_metre = 16.0 / max(a_surface.y * 255.0, 1.0);
  float sky = a_light.w;
  float ao = a_surface.w;
  vec3 ambient = mix(u_sky_down, u_sky_up, 0.5 + 0.5 * n.y) * ao * (0.3 + 0.7 * sky);
  vec3 lamps = a_light.rgb * 2.0 * (0.6 + 0.4 * ao);
  v_fog = clamp((length(world - u_eye) - u_fog.x) * u_fog.y, 0.0, 0.85);
  v_alpha = a_color.a;
  v_layer = a_surface.x * 255.0;
#ifdef HIGH
  v_world = world;
  v_normal = n;
  v_albedo = albedo;
  v_fill = ambient + lamps;
  vec4 s = u_shadow * vec4(world, 1.0);
  v_shadow = vec4(s.xyz * 0.5 + 0.5, a_surface.z);
  v_scale = per_metre;
#else
  // One plane of the material per face: the one the face looks along.
  vec3 a = abs(n);
  vec2 uv = a.x >= a.y && a.x >= a.z ? world.zy : (a.y >= a.z ? world.xz : world.xy);
  v_uv = uv * per_metre;
  float sun = max(dot(n, u_sun), 0.0) * a_surface.z;
  v_lit = albedo * (ambient + lamps + sun * u_sun_color);
#endif
#endif
}
)";

const char* const kSceneFragment = R"(
#ifdef DEPTH
precision mediump float;
void main() {}
#else
#ifdef HIGH
precision highp float;
precision highp sampler2DArray;
precision highp sampler2DShadow;
#else
precision mediump float;
precision mediump sampler2DArray;
#endif
uniform sampler2DArray u_materials;
uniform vec3 u_fog_color;
in float v_fog;
in float v_alpha;
flat in float v_layer;
#ifdef HIGH
uniform sampler2DShadow u_shadow_map;
uniform vec3 u_sun;
uniform vec3 u_sun_color;
uniform vec3 u_eye;
uniform float u_texel;
in vec3 v_world;
in vec3 v_normal;
in vec3 v_albedo;
in vec3 v_fill;
in vec4 v_shadow;
in float v_scale;
#else
in highp vec2 v_uv;
in vec3 v_lit;
#endif
out vec4 o_color;
void main() {
#ifdef HIGH
  vec3 n = normalize(v_normal);
  // All three planes, weighted by how square the surface is to each.
  vec3 w = n * n;
  w *= w;
  w /= w.x + w.y + w.z;
  vec3 p = v_world * v_scale;
  vec3 tex = texture(u_materials, vec3(p.zy, v_layer)).rgb * w.x +
             texture(u_materials, vec3(p.xz, v_layer)).rgb * w.y +
             texture(u_materials, vec3(p.xy, v_layer)).rgb * w.z;
  float facing = dot(n, u_sun);
  float sun = 0.0;
  if (facing > 0.0) {
    vec3 s = v_shadow.xyz;
    if (s.x > 0.0 && s.x < 1.0 && s.y > 0.0 && s.y < 1.0 && s.z < 1.0) {
      float bias = u_texel * (1.5 + 2.0 * (1.0 - facing));
      sun = 0.25 * (texture(u_shadow_map, vec3(s.xy + vec2(-0.5, -0.5) * u_texel, s.z - bias)) +
                    texture(u_shadow_map, vec3(s.xy + vec2(0.5, -0.5) * u_texel, s.z - bias)) +
                    texture(u_shadow_map, vec3(s.xy + vec2(-0.5, 0.5) * u_texel, s.z - bias)) +
                    texture(u_shadow_map, vec3(s.xy + vec2(0.5, 0.5) * u_texel, s.z - bias)));
    } else {
      sun = v_shadow.w;
    }
    sun *= facing;
  }
  vec3 v = normalize(u_eye - v_world);
  float shine = pow(max(dot(n, normalize(v + u_sun)), 0.0), 40.0) * 0.12 * sun;
  vec3 c = v_albedo * tex * (v_fill + sun * u_sun_color) + shine * u_sun_color;
#else
  vec3 c = v_lit * texture(u_materials, vec3(v_uv, v_layer)).rgb;
#endif
  c = mix(c, u_fog_color, v_fog);
  o_color = vec4(sqrt(c), v_alpha);
}
#endif
)";

// GLSL ES 3.0 wants the version on the very first line, and the switches must come before the body
// that tests them. Merged and high gives the version, STATIC, HIGH, then the body.
std::string with(const char* body, bool merged, bool high, bool depth) {
  std::string s = "#version 300 es\n";
  if (merged) s += "#define STATIC\n";
  if (high) s += "#define HIGH\n";
  if (depth) s += "#define DEPTH\n";
  return s + body;
}

}  // namespace

// Link it with a fragment source made with the same `high` and `depth`, or their variables will
// not match. With `depth` set, `high` changes nothing in the code that is compiled.
std::string scene_vertex(bool merged, bool high, bool depth) {
  return with(kSceneVertex, merged, high, depth);
}

// The fragment source does not test STATIC, so one version serves both merged and instanced
// vertices.
std::string scene_fragment(bool high, bool depth) {
  return with(kSceneFragment, false, high, depth);
}

// The sky: a square over the whole view at the far plane, so only what
// nothing else covered is shaded. Each corner carries its ray.
const char* const kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;
uniform vec3 u_forward;
uniform vec3 u_right;
uniform vec3 u_up;
uniform float u_bottom;  // where the square starts, -1 at the bottom of the view
out vec3 v_ray;
void main() {
  vec2 c = vec2(a_corner.x, a_corner.y < 0.0 ? u_bottom : 1.0);
  v_ray = u_forward + u_right * c.x + u_up * c.y;
  gl_Position = vec4(c, 1.0, 1.0);
}
)";

// The square root makes the colour leave the horizon quickly: a ray with d.y of 0.25 is already
// halfway to the zenith. The glow is the twelfth power of the cosine to the sun, built by
// multiplying; the disc is full within about 1.6 degrees and gone by 2.6. The haze is mixed in
// last so that it also covers the sun, completely once d.y reaches -0.125.
const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
uniform vec3 u_sun;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_sun_color;
in vec3 v_ray;
out vec4 o_color;
void main() {
  vec3 d = normalize(v_ray);
  float up = max(d.y, 0.0);
  vec3 c = mix(u_horizon, u_zenith, sqrt(up));
  float s = max(dot(d, u_sun), 0.0);
  float s4 = s * s;
  s4 *= s4;
  // A glow round the sun and its disc, without pow().
  c += u_sun_color * (s4 * s4 * s4 * 0.15 + smoothstep(0.9990, 0.9996, s) * 4.0);
  // Below the horizon, a haze the colour of the fog.
  c = mix(c, u_horizon, clamp(-d.y * 8.0, 0.0, 1.0));
  o_color = vec4(sqrt(c), 1.0);
}
)";

// The HUD's picture laid over the frame; its colours are already weighted
// by their cover.
const char* const kCompositeVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;  // 0..1, y down
out vec2 v_uv;
void main() {
  v_uv = vec2(a_position.x, 1.0 - a_position.y);
  gl_Position = vec4(a_position.x * 2.0 - 1.0, 1.0 - a_position.y * 2.0, 0.0, 1.0);
}
)";

// Passes colour and cover on untouched. Blending has to take the source colour at a factor of one,
// since weighting it by alpha again would darken soft edges.
const char* const kCompositeFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_hud;
in vec2 v_uv;
out vec4 o_color;
void main() {
  o_color = texture(u_hud, v_uv);
}
)";

// The scene's smaller picture stretched over the window with the HUD laid
// on it in the same pass: one full-window fill instead of two, and no
// blending (the HUD's colour is already weighted by its cover).
const char* const kStretchAndLayFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_scene;
uniform sampler2D u_hud;
in vec2 v_uv;
out vec4 o_color;
void main() {
  vec4 hud = texture(u_hud, v_uv);
  o_color = vec4(hud.rgb + texture(u_scene, v_uv).rgb * (1.0 - hud.a), 1.0);
}
)";

// Positions are in u_screen's units with y down: on a width of 800, x = 200 becomes -0.5, and y =
// 0 becomes 1, the top.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_soft;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_soft;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_soft = a_soft;
  gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0,
                     0.0, 1.0);
}
)";

// Red is the shape's cover and green darkens the colour, down to 22% at full strength. v_soft is
// half the width of the edge ramp and must be above zero: at 0.1, a sample of 0.45 gives -0.05 /
// 0.2 + 0.5 = 0.25. The colour leaves here not weighted by its alpha, unlike the finished HUD
// picture.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_atlas;
in vec2 v_uv;
in vec4 v_color;
in float v_soft;
out vec4 o_color;
void main() {
  // Distance fields: 0.5 on the edge, smoothed over about a pixel (the
  // vertex knows how large it is drawn, so no derivatives are needed).
  vec2 d = clamp((texture(u_atlas, v_uv).rg - 0.5) / (2.0 * v_soft) + 0.5, 0.0, 1.0);
  o_color = vec4(v_color.rgb * (1.0 - 0.78 * d.g), v_color.a * d.r);
}
)";

}  // namespace ph::render::shaders
