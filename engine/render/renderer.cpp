/*
 * Draws a frame in two layers, the 3D scene and the HUD, and keeps the picture of each so that an
 * unchanged one need not be drawn again. Renderer::draw brings the merged static meshes up to
 * date, builds the view, culls, and hashes what would show; comparing that hash with the last one
 * decides whether the scene is drawn. The HUD is painted into its own texture and laid over the
 * scene, which in low quality may be a smaller picture stretched to the window. The passes share
 * GL state, so their order and the state each leaves behind matter.
 */
#include "engine/render/renderer.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <span>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/byte_hash.hpp"
#include "engine/render/font.hpp"
#include "engine/render/frame_view.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/hud.hpp"
#include "engine/render/hud_cover.hpp"
#include "engine/render/materials.hpp"
#include "engine/render/occlusion.hpp"
#include "engine/render/shaders.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/static_meshes.hpp"
#include "engine/render/ui_batch.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph::render {
namespace {

// Texels along each side of the one atlas that the sprite sheet and the font share, so the 2D
// layer draws with a single texture bound.
constexpr int kAtlasSize = 1024;
// Over a square of 2 * kShadowReach = 52 metres, 2048 texels make each one about 0.025 metres
// wide.
constexpr int kShadowSize = 2048;
constexpr float kShadowReach = 26;  // metres from the eye the shadow map covers
constexpr GLsizei kInstanceStride = sizeof(Instance);

// Linear light (gamma 2, as the shaders take it).
constexpr float kSunColor[3] = {1.55f, 1.42f, 1.22f};
constexpr float kSkyUp[3] = {0.30f, 0.40f, 0.55f};
constexpr float kSkyDown[3] = {0.26f, 0.23f, 0.20f};
constexpr float kZenith[3] = {0.16f, 0.34f, 0.72f};
constexpr float kHorizon[3] = {0.62f, 0.74f, 0.86f};
// The shader is sent the start and 1 / kFogDepth, so the depth must not be zero. The fog's colour
// is kHorizon, which the sky is given too, so distant shapes fade towards the sky's own colour.
constexpr float kFogStart = 40, kFogDepth = 170;

// One shape on the GPU, shared by the instances that use its MeshKey. Its own buffers feed
// attributes 0 and 1; attributes 2 to 7 come from the shared instance buffer and are pointed at it
// before each draw.
struct Mesh {
  GlBuffer vertices, indices;
  GlVertexArray vao;
  GLsizei index_count = 0;
  Vec3 lo, hi;  // the shape's own bounds
};

// The GPU copy of the StaticMesh at the same index in statics.meshes(). The version is that of the
// data last uploaded, which is how upload_merged tells a stale copy.
struct MergedMesh {
  GlBuffer vertices, indices;
  GlVertexArray vao;
  GLsizei index_count = 0;
  std::uint64_t version = 0;
};

// Builds the vertices on the processor, with no GL. A box leaves the switch rather than returning
// in it, so a value that matches no case ends as a box too.
MeshData mesh_data(MeshKey key) {
  switch (mesh_shape(key)) {
    case Shape::sphere:
      return sphere_mesh();
    case Shape::capsule:
      return capsule_mesh(capsule_cap(key));
    case Shape::cylinder:
      return cylinder_mesh();
    case Shape::quad:
      return quad_mesh();
    case Shape::rounded:
      return rounded_mesh();
    case Shape::box:
      break;
  }
  return box_mesh();
}

// The uniforms a scene program may have; -1 where it has not.
struct SceneProgram {
  // Owns the linked program; the locations below belong to it alone and are looked up again
  // whenever make() links another.
  GlProgram program;
  GLint view_projection = -1, sun = -1, sun_color = -1, sky_up = -1, sky_down = -1, eye = -1,
        fog = -1, fog_color = -1, materials = -1, shadow = -1, shadow_map = -1, texel = -1;

  // A name the linked program does not use gives -1, and GL ignores a uniform sent to -1. That
  // lets one list of names serve the lit and the depth-only variants. On false, `error` is what
  // make_program left there.
  bool make(bool merged, bool high, bool depth, std::string& error) {
    program = make_program(shaders::scene_vertex(merged, high, depth).c_str(),
                           shaders::scene_fragment(high, depth).c_str(), error);
    if (!program.get()) return false;
    GLuint p = program.get();
    view_projection = glGetUniformLocation(p, "u_view_projection");
    sun = glGetUniformLocation(p, "u_sun");
    sun_color = glGetUniformLocation(p, "u_sun_color");
    sky_up = glGetUniformLocation(p, "u_sky_up");
    sky_down = glGetUniformLocation(p, "u_sky_down");
    eye = glGetUniformLocation(p, "u_eye");
    fog = glGetUniformLocation(p, "u_fog");
    fog_color = glGetUniformLocation(p, "u_fog_color");
    materials = glGetUniformLocation(p, "u_materials");
    shadow = glGetUniformLocation(p, "u_shadow");
    shadow_map = glGetUniformLocation(p, "u_shadow_map");
    texel = glGetUniformLocation(p, "u_texel");
    return true;
  }
};

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// An orthographic view from the sun over a square around `centre`.
Mat4 sun_view_projection(Vec3 sun, Vec3 centre, float reach, float top) {
  // The sun must not stand exactly along world up: the cross product below would then be zero and
  // give no sideways axis.
  Vec3 f = -sun;  // the way the light goes
  Vec3 r = normalized(cross(Vec3{0, 1, 0}, f));
  Vec3 u = cross(f, r);
  // Snap the centre to whole texels so still shadows do not crawl as the eye moves.
  float texel = 2 * reach / kShadowSize;
  // Rounded down to a multiple of the texel: with a texel of 0.0254 a centre at 1.00 becomes 39 *
  // 0.0254 = 0.99. The map then moves in whole-texel steps, and small moves of the eye often leave
  // the matrix, and so the map's key, as it was.
  float cr = std::floor(dot(centre, r) / texel) * texel;
  float cu = std::floor(dot(centre, u) / texel) * texel;
  // Not snapped, since moving along the light shifts depths but not which texel a point falls in.
  float cf = dot(centre, f);
  // Half the depth range, measured from the centre both ways. With a reach of 26 and a top of 6 it
  // is 52 metres, so casters up to the highest occluder stay inside the map.
  float depth = reach + top + 20;
  Mat4 m;
  for (int c = 0; c < 3; ++c) {
    // Each row is an axis divided by its half extent, so a point `reach` metres sideways of the
    // centre lands on 1. The last row leaves w at 1, as a view without perspective needs.
    m.at(0, c) = r[c] / reach;
    m.at(1, c) = u[c] / reach;
    m.at(2, c) = f[c] / depth;
  }
  m.at(0, 3) = -cr / reach;
  m.at(1, 3) = -cu / reach;
  m.at(2, 3) = -cf / depth;
  m.at(3, 3) = 1;
  return m;
}

}  // namespace

// The match is exact and minds case; any other word gives nullopt, which leaves the fallback to
// the caller. The two words are those quality_name gives back.
std::optional<Quality> quality_named(std::string_view name) {
  if (name == "low") return Quality::low;
  if (name == "high") return Quality::high;
  return std::nullopt;
}

const char* quality_name(Quality q) {
  return q == Quality::high ? "high" : "low";
}

// The size the scene is drawn at, before any stretching. High quality, an empty window, or a scale
// that is 1 or more (or not a number, hence the negated test) keeps the window's own size. In low
// quality 1280 x 720 at 0.5 gives 640 x 360.
PixelSize scene_size(Quality q, float low_scale, int width, int height) {
  if (q == Quality::high || width <= 0 || height <= 0 || !(low_scale < 1)) return {width, height};
  auto scaled = [low_scale](int n) {
    // Rounded to the nearest pixel and held to at least 1, so a tiny window or scale still gives a
    // texture that can be made.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(n) * low_scale)));
  };
  return {scaled(width), scaled(height)};
}

// Goes by pieces of the driver's renderer string, minding case. A string with none of them, an
// empty one included, is taken for a real GPU and gets high.
Quality default_quality(std::string_view gl_renderer) {
  bool software = contains(gl_renderer, "llvmpipe") || contains(gl_renderer, "softpipe") ||
                  contains(gl_renderer, "swrast") || contains(gl_renderer, "Software");
  return software ? Quality::low : Quality::high;
}

// Everything that lives as long as the renderer. It sits on the heap and is not moved, because the
// view holds a pointer to `materials` and other members refer to `atlas`; the order of declaration
// also matters, since members are destroyed in reverse.
struct Renderer::Impl {
  Quality quality = Quality::low;
  float low_scale = kLowSceneScale;
  // [merged][high]
  SceneProgram scene[2][2];
  // Indexed by merged: [0] draws instanced shapes and [1] the merged meshes, both into the shadow
  // map only.
  SceneProgram depth[2];
  GlProgram ui_program, sky_program, composite_program, stretch_and_lay_program;
  GLint u_screen = -1, u_atlas = -1, u_hud = -1;
  GLint sky_forward = -1, sky_right = -1, sky_up = -1, sky_sun = -1, sky_zenith = -1,
        sky_horizon = -1, sky_sun_color = -1, sky_bottom = -1;
  GlBuffer instance_buffer;
  // In bytes, as ui_capacity is. It grows to twice what is needed and never shrinks.
  std::size_t instance_capacity = 0;
  // Filled on first use by mesh(). References to the entries stay good while others are added, as
  // an unordered_map does not move its elements.
  std::unordered_map<MeshKey, Mesh> meshes;
  GlBuffer ui_buffer;
  GlVertexArray ui_vao;
  std::size_t ui_capacity = 0;
  GlTexture atlas_texture;
  GlTexture material_textures;
  GlBuffer quad_buffer;  // a square -1..1 for the sky
  GlVertexArray sky_vao;
  GlBuffer cover_buffer;
  GlVertexArray cover_vao;
  GlBuffer window_buffer;  // the whole window as the cover squares give it
  GlVertexArray window_vao;

  // The HUD's own picture.
  GlFramebuffer hud_fbo;
  GlTexture hud_texture;
  int hud_w = 0, hud_h = 0;
  std::uint64_t hud_hash = 0;
  // `hud_valid` says the texture holds the HUD described by hud_hash; `hud_seen` says the last
  // frame had a HUD at all, so that its vanishing counts as a change.
  bool hud_valid = false, hud_seen = false;
  // What the HUD's picture was last drawn from.
  std::vector<UiVertex> hud_vertices;
  std::vector<UiDraw> hud_draws;
  std::vector<float> cover;  // squares (0..1, y down) where the HUD has something

  // The scene's own picture where it is drawn smaller than the window.
  GlFramebuffer scene_fbo;
  GlTexture scene_texture;
  GlRenderbuffer scene_depth;
  // The size last tried, whether or not it worked; see make_scene_target.
  PixelSize scene_target;
  bool make_scene_target(PixelSize size);
  // The scene's picture stretched over the whole window.
  // Whether the HUD was laid on in the same pass.
  bool stretch_scene(int width, int height);
  GLint u_stretch_scene = -1, u_stretch_hud = -1;

  // The sun's shadow map (high quality).
  GlFramebuffer shadow_fbo;
  GlTexture shadow_texture;
  Mat4 shadow_matrix;

  // Must be declared before the sprites, font and batch, which are built on it and so have to be
  // destroyed first.
  Atlas atlas{kAtlasSize, kAtlasSize};
  std::unique_ptr<SpriteSheet> sprites;
  std::unique_ptr<Font> font;
  std::unique_ptr<HudPainter> hud;
  MaterialTable materials;
  FrameView view;
  UiBatch batch{atlas};
  StaticMeshes statics{FrameView::sun()};
  std::vector<MergedMesh> merged;
  // Indices into both `merged` and statics.meshes(), nearest first. After cull_merged it holds
  // just what the eye's view draws.
  std::vector<std::size_t> merged_order;
  // The large still faces in sight, to leave out what they hide, and what
  // it was drawn for.
  OcclusionBuffer occlusion;
  std::uint64_t occlusion_key = 0;
  bool occlusion_valid = false;
  // The list the last full occlusion pass ended with, put back while its key still matches.
  std::vector<std::size_t> occluded_order;
  // Whether the shadow texture may be reused when shadow_key matches. Changes to the static meshes
  // are not part of that key, so sync_statics clears this flag instead.
  bool sun_map_ready = false;
  std::uint64_t shadow_key = 0;

  Mesh& mesh(MeshKey key);
  void point_instances(std::uint32_t first) const;
  // Every instance of the batches but `skip`.
  void draw_batches(const std::vector<Batch>& batches,
                    std::optional<std::uint32_t> skip = std::nullopt);
  // The runs of `batches` whose shapes show in the view, so those out of
  // sight are not sent at all (the shadow map still takes every caster).
  const std::vector<Batch>& in_sight(const std::vector<Batch>& batches, std::vector<Batch>& out);
  // Kept between frames only to reuse their memory; in_sight gives back a reference to the one it
  // filled.
  std::vector<Batch> opaque_in_sight, transparent_in_sight;
  void upload_atlas();
  void upload_materials();
  bool make_targets(std::string& error);
  void sync_statics(Scene& scene);
  void upload_merged();
  std::size_t draw_merged(const Mat4& vp, bool depth_only, bool cull_storeys);
  void set_scene_uniforms(const SceneProgram& p);
  void draw_shadow_map();
  void draw_sky(float aspect);
  // The 2D layer; with `only`, just that part of the window.
  void draw_ui(int width, int height, std::optional<ScreenRect> only = std::nullopt);
  bool draw_hud(int width, int height);
  void lay_hud();
  void cull_merged();
  void select_merged(const Mat4& vp, bool near_view, std::vector<std::size_t>& out);
  // Separate from merged_order because the shadow pass runs before draw_merged, which still needs
  // the eye's list untouched.
  std::vector<std::size_t> shadow_order;
  std::size_t merged_triangles = 0;  // drawn in the last frame
  void draw_merged();
  // Into `target` (0: the window), `size` pixels.
  void draw_scene(bool high, float aspect, GLuint target, PixelSize size);
  std::uint64_t scene_key(bool shown, int width, int height) const;

  // What the last frame showed, so a frame like it need not be drawn again
  // where the window keeps its back buffer between swaps.
  std::uint64_t scene_hash = 0;
  // `scene_valid` says scene_hash holds a real key, `frame_valid` that the last draw's result may
  // still stand in the window, and `back_buffer_kept` is the caller's word that a swap leaves that
  // buffer as it was. A frame is skipped only when all three hold and nothing changed.
  bool scene_valid = false, frame_valid = false, back_buffer_kept = false;
  // What the scene's smaller picture holds, while it holds a whole one.
  std::uint64_t picture_key = 0;
  bool picture_valid = false;
};

// Makes and uploads the shape the first time its key is asked for. It can therefore upload in the
// middle of a frame, also from in_sight's bounds lookup, and it leaves no vertex array bound when
// it does.
Mesh& Renderer::Impl::mesh(MeshKey key) {
  if (auto it = meshes.find(key); it != meshes.end()) return it->second;
  MeshData data = mesh_data(key);
  Mesh m;
  m.vertices = make_buffer();
  m.indices = make_buffer();
  m.vao = make_vertex_array();
  m.index_count = static_cast<GLsizei>(data.indices.size());
  // Starting from a real vertex keeps the origin out of the bounds of a shape that does not
  // contain it.
  if (!data.vertices.empty()) m.lo = m.hi = data.vertices[0].position;
  for (const MeshData::Vertex& v : data.vertices) {
    m.lo = {std::min(m.lo.x, v.position.x), std::min(m.lo.y, v.position.y),
            std::min(m.lo.z, v.position.z)};
    m.hi = {std::max(m.hi.x, v.position.x), std::max(m.hi.y, v.position.y),
            std::max(m.hi.z, v.position.z)};
  }
  glBindVertexArray(m.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<const void*>(offsetof(MeshData::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshData::Vertex),
                        reinterpret_cast<const void*>(offsetof(MeshData::Vertex, normal)));
  // The index buffer's binding is recorded in the vertex array, so this has to happen while that
  // array is bound; the vertex buffer's was recorded by the attribute calls above.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Advanced once an instance rather than once a vertex. They get no pointers here, so a draw is
  // only valid after point_instances.
  for (GLuint a = 2; a <= 7; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return meshes.emplace(key, std::move(m)).first->second;
}

// The pointers land in whichever vertex array is bound, so the shape's own must be bound first.
void Renderer::Impl::point_instances(std::uint32_t first) const {
  // ES 3.0 has no base instance: each batch points the per-instance
  // attributes at its own run of the buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
  std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
  // The first 48 bytes of an Instance are read as three rows of four floats, at offsets 0, 16 and
  // 32 for attributes 2, 3 and 4. Reordering Instance's fields means changing this too.
  for (GLuint row = 0; row < 3; ++row)
    glVertexAttribPointer(
        2 + row, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
        reinterpret_cast<const void*>(base + std::size_t{row} * 4 * sizeof(float)));
  // Normalised bytes: 0..255 arrives in the shader as 0..1.
  glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, kInstanceStride,
                        reinterpret_cast<const void*>(base + offsetof(Instance, color)));
  glVertexAttribPointer(6, 4, GL_UNSIGNED_BYTE, GL_TRUE, kInstanceStride,
                        reinterpret_cast<const void*>(base + offsetof(Instance, surface)));
  glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, kInstanceStride,
                        reinterpret_cast<const void*>(base + offsetof(Instance, light)));
}

// One instanced draw for each batch, or two for the batch that holds `skip`. The instance buffer
// must already hold view.instances(), as the batches are ranges of it.
void Renderer::Impl::draw_batches(const std::vector<Batch>& batches,
                                  std::optional<std::uint32_t> skip) {
  auto run = [this](MeshKey key, std::uint32_t first, std::uint32_t count) {
    if (count == 0) return;
    Mesh& m = mesh(key);
    glBindVertexArray(m.vao.get());
    point_instances(first);
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(count));
  };
  for (const Batch& b : batches) {
    // The batch is cut around the skipped instance. With first 10, count 5 and skip 12, the runs
    // are 10..11 and 13..14; when the skipped one is first or last, one run is empty and `run`
    // drops it.
    if (skip && *skip >= b.first && *skip < b.first + b.count) {
      run(b.mesh, b.first, *skip - b.first);
      run(b.mesh, *skip + 1, b.first + b.count - *skip - 1);
    } else {
      run(b.mesh, b.first, b.count);
    }
  }
}

// Tests against the occlusion picture as well as the view's edges, so cull_merged must have run
// for this same view; otherwise shapes would be hidden by another view's walls.
const std::vector<Batch>& Renderer::Impl::in_sight(const std::vector<Batch>& batches,
                                                   std::vector<Batch>& out) {
  batches_in_view(
      view.view_projection(), view.instances(), batches,
      [this](MeshKey key) {
        const Mesh& shape = mesh(key);
        return ShapeBounds{shape.lo, shape.hi};
      },
      out, &occlusion);
  return out;
}

// Sends the whole atlas again whenever it is marked dirty. draw_ui calls this after the HUD was
// painted, so whatever the painting added to the atlas is on the GPU before it is sampled.
void Renderer::Impl::upload_atlas() {
  if (!atlas.dirty) return;
  atlas.dirty = false;
  glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
  // Rows are packed without padding; GL's default of 4 would misread any row whose byte length is
  // not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas.width(), atlas.height(), 0, GL_RG, GL_UNSIGNED_BYTE,
               atlas.texels().data());
}

// Layer i is material i, so the table's order is what a layer number means. The minifying filter
// is not set here, because draw_scene picks it by quality.
void Renderer::Impl::upload_materials() {
  constexpr int n = MaterialTable::kTextureSize;
  auto layers = static_cast<GLsizei>(materials.size());
  glBindTexture(GL_TEXTURE_2D_ARRAY, material_textures.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Sets aside all the layers at once, empty; the loop then fills them one by one.
  glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, n, n, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  for (std::size_t i = 0; i < materials.size(); ++i) {
    std::vector<std::uint8_t> texels = materials.texels(i);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, static_cast<GLint>(i), n, n, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, texels.data());
  }
  // After the loop, since the smaller levels are worked out from the full-size texels of the
  // layers.
  glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Made whatever the starting quality, as set_quality can switch to high later without making
// anything.
bool Renderer::Impl::make_targets(std::string& error) {
  shadow_texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, shadow_texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling then gives the result of comparing a depth with the stored one instead of the depth
  // itself, and the linear filter blends neighbouring results, which softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadow_fbo = make_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_texture.get(),
                         0);
  // The framebuffer has no colour attachment, so drawing and reading colour are both turned off
  // for it.
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) error = "the shadow map's framebuffer is not complete";
  return ok;
}

// Brings the merged meshes in line with the scene. refresh() answering true means starting over;
// otherwise check() says whether a static mesh changed, and just the shadow map is marked stale.
// The occlusion result needs no such mark there, because mesh versions are part of its key.
void Renderer::Impl::sync_statics(Scene& shown) {
  bool fresh = view.refresh(shown);
  if (fresh) {
    // The build runs with no light set on the view, and the new light is handed over only once it
    // exists.
    view.set_light(nullptr);
    statics.build(view);
    view.set_light(statics.light());
    // Dropping the copies forces every upload: a new mesh could otherwise carry the same version
    // as the old one at its index and be taken for current.
    merged.clear();
    sun_map_ready = false;
    occlusion_valid = false;  // new meshes may reuse the old ones' numbers
  } else if (statics.check(view)) {
    sun_map_ready = false;
  }
  upload_merged();
}

void Renderer::Impl::upload_merged() {
  const auto& meshes_in = statics.meshes();
  if (merged.size() != meshes_in.size()) merged.resize(meshes_in.size());
  for (std::size_t i = 0; i < meshes_in.size(); ++i) {
    const StaticMesh& s = meshes_in[i];
    MergedMesh& m = merged[i];
    // The vertex array is checked too, because a fresh entry starts at version 0 and could match
    // without ever having been uploaded.
    if (m.version == s.version && m.vao.get()) continue;
    m.version = s.version;
    // Attributes are set up once for each entry. Later uploads refill the same buffers, so the
    // pointers recorded in the vertex array stay right.
    if (!m.vao.get()) {
      m.vertices = make_buffer();
      m.indices = make_buffer();
      m.vao = make_vertex_array();
      glBindVertexArray(m.vao.get());
      glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
      constexpr GLsizei stride = sizeof(StaticVertex);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(StaticVertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(StaticVertex, normal)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(StaticVertex, color)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(StaticVertex, surface)));
      glEnableVertexAttribArray(4);
      glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(StaticVertex, light)));
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
      glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vertices.size() * sizeof(StaticVertex)),
                 s.vertices.data(), GL_STATIC_DRAW);
    // Bound before the index buffer, or that binding would go into some other vertex array.
    glBindVertexArray(m.vao.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(s.indices.size() * sizeof(std::uint32_t)),
                 s.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m.index_count = static_cast<GLsizei>(s.indices.size());
  }
}

// Turns the meshes in view into the list to draw and leaves behind the occlusion picture that
// in_sight uses for the moving shapes. It needs sync_statics and the view's build first, and
// scene_key hashes its result.
void Renderer::Impl::cull_merged() {
  select_merged(view.view_projection(), true, merged_order);
  // A view and meshes as in the last frame hide what they hid then, and the
  // picture of their faces still stands for the moving shapes.
  const auto& meshes_in = statics.meshes();
  // Taken over the list as selected, before anything hidden is removed, since that is the input
  // the result depends on.
  ByteHash hash;
  hash.add(view.view_projection().m.data(), sizeof(float) * 16);
  const Vec3 eye = view.eye();
  const float near_clip = view.near_clip();
  hash.add(&eye, sizeof eye).add(&near_clip, sizeof near_clip);
  for (std::size_t i : merged_order)
    hash.add(&i, sizeof i).add(&meshes_in[i].version, sizeof meshes_in[i].version);
  const std::uint64_t key = hash.value;
  // merged_order was just filled with the unculled list, so the stored result has to replace it.
  // occlusion.begin is not called here: it would wipe the picture that still stands.
  if (occlusion_valid && key == occlusion_key) {
    merged_order = occluded_order;
    return;
  }
  // Near to far, a mesh is left out when the large faces of those before it
  // hide it, and else adds its own: from a corridor, most rooms go. One left
  // out adds nothing, as whatever it would hide lies behind what hides it.
  occlusion.begin(view.view_projection(), eye, near_clip);
  // Compacts the list in place. `kept` never passes the entry being read, so no unread index is
  // overwritten.
  std::size_t kept = 0;
  for (std::size_t i : merged_order) {
    const StaticMesh& s = meshes_in[i];
    // A mesh is tested before its own faces go in; otherwise its front could hide the mesh itself.
    if (occlusion.hides(s.lo, s.hi)) continue;
    for (const StaticMesh::Face& f : s.faces) occlusion.add_face(f.corner, f.u, f.v, f.normal);
    merged_order[kept++] = i;
  }
  merged_order.resize(kept);
  occluded_order = merged_order;
  occlusion_key = key;
  occlusion_valid = true;
}

// Draws the list cull_merged left, nearest first, with the program and its uniforms already set.
// Within a mesh, index groups turned wholly away from the eye are not sent.
void Renderer::Impl::draw_merged() {
  const auto& meshes_in = statics.meshes();
  Vec3 eye = view.eye();
  // Counted only when the scene is really drawn, so after a skipped frame it still tells what the
  // standing picture took.
  merged_triangles = 0;
  for (std::size_t i : merged_order) {
    glBindVertexArray(merged[i].vao.get());
    const StaticMesh& s = meshes_in[i];
    // Runs of groups that face the eye go in one draw.
    for (int g = 0; g < 7;) {
      // An empty or turned-away group cannot start a run, so `first` belongs to a group that is
      // drawn.
      if (s.groups[g].count == 0 || !s.group_faces(g, eye)) {
        ++g;
        continue;
      }
      std::uint32_t first = s.groups[g].first, count = 0;
      // Empty groups do not break a run. With counts 30, 0, 12 and then a group facing away, one
      // draw of 42 indices (14 triangles) covers the first three. This relies on the groups lying
      // one after another in the index buffer.
      while (g < 7 && (s.groups[g].count == 0 || s.group_faces(g, eye)))
        count += s.groups[g++].count;
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(std::size_t{first} * sizeof(std::uint32_t)));
      merged_triangles += count / 3;
    }
  }
}

// Serves two callers. The eye's view (`near_view`) gets the storey test and the near-first order;
// the sun's gets neither, because what the eye cannot see may still cast a shadow it does.
void Renderer::Impl::select_merged(const Mat4& vp, bool near_view, std::vector<std::size_t>& out) {
  const bool depth_only = !near_view, cull_storeys = near_view;
  const auto& meshes_in = statics.meshes();
  Vec3 eye = view.eye();
  // Inside a closed room, the storeys above and below it cannot be seen,
  // unless something (a staircase) rises through its ceiling or floor.
  std::optional<std::pair<float, float>> storey;
  // Tried only when an occluder lies within 4.5 metres straight above the eye, which is how being
  // under a ceiling is told.
  if (cull_storeys && statics.light() && statics.occluders().blocked(eye, {0, 1, 0}, 4.5f)) {
    const StaticMesh* room = nullptr;
    float best = 0;
    for (const StaticMesh& s : meshes_in) {
      if (eye.x < s.lo.x || eye.x > s.hi.x || eye.y < s.lo.y || eye.y > s.hi.y || eye.z < s.lo.z ||
          eye.z > s.hi.z)
        continue;
      float volume = (s.hi.x - s.lo.x) * (s.hi.y - s.lo.y) * (s.hi.z - s.lo.z);
      // Boxes can nest, as a room's lies inside that of a whole building; the smallest one holding
      // the eye is taken as the room.
      if (!room || volume < best) room = &s, best = volume;
    }
    if (room) {
      storey = std::pair{room->lo.y, room->hi.y};
      for (const StaticMesh& s : meshes_in) {
        bool overlaps = s.lo.x < room->hi.x && s.hi.x > room->lo.x && s.lo.z < room->hi.z &&
                        s.hi.z > room->lo.z;
        if (overlaps && (s.hi.y > room->hi.y + 0.5f || s.lo.y < room->lo.y - 0.5f)) {
          storey.reset();
          break;
        }
      }
    }
  }
  out.clear();
  for (std::size_t i = 0; i < meshes_in.size(); ++i) {
    const StaticMesh& s = meshes_in[i];
    if (s.indices.empty()) continue;
    // The 0.15 lets floors and ceilings overlap a little. For a room from 0 to 3, a mesh starting
    // at 2.85 or higher, or ending at 0.15 or lower, is left out.
    if (storey && (s.lo.y >= storey->second - 0.15f || s.hi.y <= storey->first + 0.15f)) continue;
    if (!box_in_view(vp, s.lo, s.hi)) continue;
    out.push_back(i);
  }
  // Near first, so the depth test throws away what they hide.
  auto distance = [&](std::size_t i) {
    const StaticMesh& s = meshes_in[i];
    // The box's nearest point to the eye; with the eye inside, that is the eye itself and the
    // distance is 0, so the room it stands in sorts first.
    Vec3 c{std::clamp(eye.x, s.lo.x, s.hi.x), std::clamp(eye.y, s.lo.y, s.hi.y),
           std::clamp(eye.z, s.lo.z, s.hi.z)};
    // Squared, which orders the same and saves the root.
    return dot(c - eye, c - eye);
  };
  // cull_merged depends on this order: a mesh can only be hidden by those handled before it. The
  // depth-only list keeps the meshes' own order.
  if (!depth_only)
    std::sort(out.begin(), out.end(),
              [&](std::size_t a, std::size_t b) { return distance(a) < distance(b); });
}

// Uniforms belong to a program, so this is called again for each one before it draws. In high
// quality the shadow matrix must be this frame's, so draw_shadow_map comes first.
void Renderer::Impl::set_scene_uniforms(const SceneProgram& p) {
  glUseProgram(p.program.get());
  glUniformMatrix4fv(p.view_projection, 1, GL_FALSE, view.view_projection().m.data());
  Vec3 sun = view.light_direction(), eye = view.eye();
  glUniform3f(p.sun, sun.x, sun.y, sun.z);
  glUniform3fv(p.sun_color, 1, kSunColor);
  glUniform3fv(p.sky_up, 1, kSkyUp);
  glUniform3fv(p.sky_down, 1, kSkyDown);
  glUniform3f(p.eye, eye.x, eye.y, eye.z);
  // The reciprocal spares the shader a division for each pixel.
  glUniform2f(p.fog, kFogStart, 1.0f / kFogDepth);
  glUniform3fv(p.fog_color, 1, kHorizon);
  // Texture units: 0 for the materials and 1 for the shadow map, which must match where draw_scene
  // binds them.
  glUniform1i(p.materials, 0);
  if (p.shadow >= 0) glUniformMatrix4fv(p.shadow, 1, GL_FALSE, shadow_matrix.m.data());
  if (p.shadow_map >= 0) glUniform1i(p.shadow_map, 1);
  if (p.texel >= 0) glUniform1f(p.texel, 1.0f / kShadowSize);
}

// Draws the sun's depth picture, or returns before touching any GL state when the last one still
// stands. After a redraw the window's framebuffer is bound and the viewport is the map's size, so
// the caller has to set its own again.
void Renderer::Impl::draw_shadow_map() {
  // Round the eye, not ahead of it, so turning on the spot keeps the map.
  shadow_matrix = sun_view_projection(view.light_direction(), view.eye(), kShadowReach,
                                      statics.occluders().top());
  // What casts shadows, in any order: the map is drawn again only when
  // that or the map's place changed.
  ByteHash hash;
  hash.add(shadow_matrix.m.data(), sizeof(float) * 16);
  // Each caster is hashed alone and the hashes are added up: a sum does not depend on order, so
  // batches that merely come in another order keep the map, while two identical casters still
  // count twice.
  std::uint64_t casters = 0;
  for (const Batch& b : view.opaque())
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i)
      if (i != view.ground_index())
        casters += ByteHash{}
                       .add(&b.mesh, sizeof b.mesh)
                       .add(&view.instances()[i], sizeof(Instance))
                       .value;
  const std::uint64_t key = hash.add(&casters, sizeof casters).value;
  if (sun_map_ready && key == shadow_key) return;
  // The merged meshes are not in the key; sync_statics clears this flag when they change.
  sun_map_ready = true;
  shadow_key = key;
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo.get());
  glViewport(0, 0, kShadowSize, kShadowSize);
  // glClear leaves depth alone while depth writes are off, so they are turned on first.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths a little away from the sun, more on steep faces, so a lit surface
  // does not shadow itself through rounding.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth[1].program.get());
  glUniformMatrix4fv(depth[1].view_projection, 1, GL_FALSE, shadow_matrix.m.data());
  select_merged(shadow_matrix, false, shadow_order);
  for (std::size_t i : shadow_order) {
    glBindVertexArray(merged[i].vao.get());
    glDrawElements(GL_TRIANGLES, merged[i].index_count, GL_UNSIGNED_INT, nullptr);
  }
  glUseProgram(depth[0].program.get());
  glUniformMatrix4fv(depth[0].view_projection, 1, GL_FALSE, shadow_matrix.m.data());
  // The whole opaque list, not what is in sight, as a shape behind the eye can throw its shadow
  // into view. The ground is left out of the casters here just as it was left out of the key.
  draw_batches(view.opaque(), view.ground_index());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fills what the opaque shapes left open, so it comes after them with the depth test still on. It
// needs a camera, which draw makes sure of through has_camera(), and it leaves face culling off.
void Renderer::Impl::draw_sky(float aspect) {
  const Camera* cam = view.camera();
  float t = std::tan(cam->fov * 0.5f * kPi / 180);
  Quat rot = cam->object().rotation();
  // Sideways and up are scaled to the edges of the view, so a corner's ray is forward plus or
  // minus each. With a 60 degree field of view t is tan(30) = 0.577, and at an aspect of 16:9 the
  // sideways one has length 1.03.
  Vec3 f = rot.forward(), r = rot.rotate({1, 0, 0}) * (t * aspect), u = rot.rotate({0, 1, 0}) * t;
  Vec3 sun = view.light_direction();
  // Below the horizon the ground hides the sky: the square starts a little
  // under it (the view has no roll, so the horizon runs level).
  float bottom = -1;
  Vec3 level{f.x, 0, f.z};
  if (length(level) > 0.05f) {
    level = normalized(level);
    Vec3 side = normalized(Vec3{r.x, 0, r.z}) * (t * aspect);
    // Starts at the top and comes down to the lower of the two horizon points, one towards each
    // side of the view.
    bottom = 1;
    for (float s : {-1.0f, 1.0f}) {
      Vec3 p = view.eye() + (level + side * s) * 100;
      Vec4 c = view.view_projection() * Vec4{p.x, p.y, p.z, 1};
      // A point at or behind the eye cannot be projected, so the whole square is drawn then.
      // Looking level, the horizon is at 0 and the sky starts at -0.05 after the margin below.
      bottom = c.w > 1e-4f ? std::min(bottom, c.y / c.w) : -1;
    }
    bottom = std::clamp(bottom - 0.05f, -1.0f, 1.0f);
  }
  // The horizon is at or above the top edge, so there is no sky to show.
  if (bottom >= 1) return;
  glUseProgram(sky_program.get());
  glUniform1f(sky_bottom, bottom);
  glUniform3f(sky_forward, f.x, f.y, f.z);
  glUniform3f(sky_right, r.x, r.y, r.z);
  glUniform3f(sky_up, u.x, u.y, u.z);
  glUniform3f(sky_sun, sun.x, sun.y, sun.z);
  glUniform3fv(sky_zenith, 1, kZenith);
  glUniform3fv(sky_horizon, 1, kHorizon);
  glUniform3fv(sky_sun_color, 1, kSunColor);
  glDisable(GL_CULL_FACE);
  // The sky writes no depth, so it cannot hide the transparent shapes drawn after it.
  glDepthMask(GL_FALSE);
  glBindVertexArray(sky_vao.get());
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glDepthMask(GL_TRUE);
}

// Draws the batch into the bound framebuffer with the blend function the caller set, since the
// HUD's texture needs another one than the window. The scissor test is off again when it returns.
void Renderer::Impl::draw_ui(int width, int height, std::optional<ScreenRect> only) {
  if (batch.vertices().empty()) return;
  upload_atlas();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glUseProgram(ui_program.get());
  glUniform2f(u_screen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(u_atlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
  glBindVertexArray(ui_vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, ui_buffer.get());
  std::size_t bytes = batch.vertices().size() * sizeof(UiVertex);
  if (bytes > ui_capacity) ui_capacity = bytes * 2;
  // A new store of the full capacity each time, so the driver can hand out fresh memory instead of
  // waiting for draws that still read the old one; only the used bytes are then filled.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.vertices().data());
  bool scissor = false;
  for (const UiDraw& d : batch.draws()) {
    std::optional<ScreenRect> cut = d.clip;
    if (only) {
      // What is drawn is where the draw's own clip and the asked-for part overlap; a draw without
      // a clip takes the part itself.
      ScreenRect r = cut ? *cut : *only;
      float x0 = std::max(r.x, only->x), y0 = std::max(r.y, only->y);
      float x1 = std::min(r.x + r.w, only->x + only->w),
            y1 = std::min(r.y + r.h, only->y + only->h);
      if (x1 <= x0 || y1 <= y0) continue;  // nothing of it in the part drawn again
      cut = ScreenRect{x0, y0, x1 - x0, y1 - y0};
    }
    if (cut) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      // GL measures the scissor from the bottom and the clip is measured from the top: in a window
      // 720 high, y 10 with height 50 becomes 660.
      glScissor(static_cast<GLint>(cut->x), static_cast<GLint>(height - cut->y - cut->h),
                static_cast<GLsizei>(cut->w), static_cast<GLsizei>(cut->h));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Brings the HUD's texture and cover squares up to date with the batch, and answers whether the
// HUD differs from the last frame's. When it redraws, it ends with the window bound at full size.
bool Renderer::Impl::draw_hud(int width, int height) {
  // With nothing to show, the cover is emptied so neither way of laying the HUD uses the old
  // texture. It counts as a change only if there was a HUD to take away.
  if (batch.vertices().empty()) {
    bool had = hud_seen;
    cover.clear();
    hud_valid = hud_seen = false;
    return had;
  }
  std::uint64_t hash = HudCover::hash(batch);
  bool changed = !hud_seen || hash != hud_hash || hud_w != width || hud_h != height;
  hud_seen = true;
  bool redraw = changed || !hud_valid;
  // Where only a part changed (the mini-map while walking), only that part
  // is drawn again.
  std::optional<ScreenRect> part;
  if (redraw && hud_valid && hud_w == width && hud_h == height) {
    part = HudCover::changed(hud_vertices, hud_draws, batch);
    // Past about a third of the window, a full redraw is done instead. At 1280 x 720 the limit is
    // 322,560 pixels, so a 300 x 300 mini-map stays a part.
    if (part && part->w * part->h > 0.35f * static_cast<float>(width) * static_cast<float>(height))
      part.reset();
  }
  if (redraw) {
    // A new size needs a new texture. `part` is unset in that case, since it asks for the old size
    // to match, so the empty texture is drawn in full.
    if (hud_w != width || hud_h != height || !hud_texture.get()) {
      hud_texture = make_texture();
      glBindTexture(GL_TEXTURE_2D, hud_texture.get());
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      // Nearest, as the texture has one texel for each pixel of the window and must not be
      // blurred.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      hud_fbo = make_framebuffer();
      glBindFramebuffer(GL_FRAMEBUFFER, hud_fbo.get());
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, hud_texture.get(),
                             0);
      hud_w = width;
      hud_h = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, hud_fbo.get());
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    if (part) {
      glEnable(GL_SCISSOR_TEST);
      // Limits the clear to the changed part; what lies outside it in the texture is still right.
      glScissor(static_cast<GLint>(part->x), static_cast<GLint>(height - part->y - part->h),
                static_cast<GLsizei>(std::max(part->w, 0.0f)),
                static_cast<GLsizei>(std::max(part->h, 0.0f)));
    }
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Colour weighted by cover, and the cover kept: the picture then lays
    // over the frame exactly as drawing straight onto it would.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // A part with no width means no pixels to paint, but the copies and the cover below are still
    // renewed.
    if (!part || part->w > 0) draw_ui(width, height, part);
    // Kept for the next frame, which works out its changed part against them.
    hud_vertices = batch.vertices();
    hud_draws = batch.draws();
    // Back to the blend set up in create, which the scene's transparent pass counts on.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    HudCover::squares(batch, width, height, cover);

    glBindBuffer(GL_ARRAY_BUFFER, cover_buffer.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cover.size() * sizeof(float)),
                 cover.data(), GL_STATIC_DRAW);
    hud_hash = hash;
    hud_valid = true;
  }
  // Answers `changed` and not `redraw`, as the caller asks whether the window would look
  // different.
  return changed;
}

// Lays the HUD's texture over the bound framebuffer, touching only the cover squares so that the
// empty middle of the window costs nothing. The texture's colour already carries its alpha, hence
// GL_ONE for the source.
void Renderer::Impl::lay_hud() {
  if (cover.empty() || !hud_valid) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // One blend for colour and alpha: the software rasteriser blends faster
  // so, and an opaque frame stays opaque (1 = a + 1 * (1 - a)).
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(composite_program.get());
  glUniform1i(u_hud, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, hud_texture.get());
  glBindVertexArray(cover_vao.get());
  // Two floats make a corner, so half the count is the number of vertices.
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(cover.size() / 2));
  glBindVertexArray(0);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

Quality Renderer::quality() const {
  return impl_->quality;
}

// The smaller picture is dropped along with the frame, because neither was drawn in the new
// quality.
void Renderer::set_quality(Quality q) {
  impl_->quality = q;
  impl_->frame_valid = false;
  impl_->picture_valid = false;
}

// The smaller picture needs no mark here: if the scale leads to another size, make_scene_target
// drops it, and if not, it still fits.
void Renderer::set_low_scale(float scale) {
  impl_->low_scale = scale;
  impl_->frame_valid = false;
}

// Needs a current GL context. Any step that fails returns null with `error` filled, and what was
// made so far is freed with `impl`. The sprites and the font go before the HUD painter, which is
// built on both.
std::unique_ptr<Renderer> Renderer::create(const std::filesystem::path& font_file, HudSettings hud,
                                           const RenderOptions& options, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->quality = options.quality;
  impl->low_scale = options.low_scale;
  impl->sprites = std::make_unique<SpriteSheet>(impl->atlas, hud.sprites);
  impl->font = Font::load(font_file, impl->atlas, error);
  if (!impl->font) return nullptr;
  impl->hud = std::make_unique<HudPainter>(*impl->sprites, *impl->font, std::move(hud));
  if (!options.materials_file.empty()) {
    std::ifstream in(options.materials_file);
    std::stringstream text;
    text << in.rdbuf();
    // Parsed without exceptions, so bad JSON comes back as a discarded value, and with comments
    // allowed in the file.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false, true);
    // A file that could not be opened leaves the stream failed, and is reported in the same words
    // as broken JSON.
    if (!in || doc.is_discarded()) {
      error = options.materials_file.string() + ": cannot read it as JSON";
      return nullptr;
    }
    auto table = MaterialTable::parse(doc, error);
    if (!table) {
      error = options.materials_file.string() + ": " + error;
      return nullptr;
    }
    impl->materials = std::move(*table);
  }
  // The view keeps this address. It stays right because only the pointer to Impl moves into the
  // Renderer, never the Impl itself.
  impl->view.set_materials(&impl->materials);

  // Six programs: four for the scene, by merged and by quality, and two for depth. All are made
  // now, so changing the quality later compiles nothing and cannot fail.
  for (int merged = 0; merged < 2; ++merged) {
    for (int high = 0; high < 2; ++high)
      if (!impl->scene[merged][high].make(merged != 0, high != 0, false, error)) return nullptr;
    if (!impl->depth[merged].make(merged != 0, true, true, error)) return nullptr;
  }
  impl->ui_program = make_program(shaders::kUiVertex, shaders::kUiFragment, error);
  if (!impl->ui_program.get()) return nullptr;
  impl->sky_program = make_program(shaders::kSkyVertex, shaders::kSkyFragment, error);
  if (!impl->sky_program.get()) return nullptr;
  impl->composite_program =
      make_program(shaders::kCompositeVertex, shaders::kCompositeFragment, error);
  if (!impl->composite_program.get()) return nullptr;
  impl->stretch_and_lay_program =
      make_program(shaders::kCompositeVertex, shaders::kStretchAndLayFragment, error);
  if (!impl->stretch_and_lay_program.get()) return nullptr;
  {
    GLuint p = impl->stretch_and_lay_program.get();
    impl->u_stretch_scene = glGetUniformLocation(p, "u_scene");
    impl->u_stretch_hud = glGetUniformLocation(p, "u_hud");
  }
  GLuint up = impl->ui_program.get(), sp = impl->sky_program.get();
  impl->u_screen = glGetUniformLocation(up, "u_screen");
  impl->u_atlas = glGetUniformLocation(up, "u_atlas");
  impl->u_hud = glGetUniformLocation(impl->composite_program.get(), "u_hud");
  impl->sky_forward = glGetUniformLocation(sp, "u_forward");
  impl->sky_right = glGetUniformLocation(sp, "u_right");
  impl->sky_up = glGetUniformLocation(sp, "u_up");
  impl->sky_sun = glGetUniformLocation(sp, "u_sun");
  impl->sky_zenith = glGetUniformLocation(sp, "u_zenith");
  impl->sky_horizon = glGetUniformLocation(sp, "u_horizon");
  impl->sky_sun_color = glGetUniformLocation(sp, "u_sun_color");
  impl->sky_bottom = glGetUniformLocation(sp, "u_bottom");

  impl->instance_buffer = make_buffer();
  impl->ui_buffer = make_buffer();
  impl->ui_vao = make_vertex_array();
  glBindVertexArray(impl->ui_vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, impl->ui_buffer.get());
  glEnableVertexAttribArray(0);
  // Set once: draw_ui gives the same buffer a new store, and a pointer goes by the buffer's name,
  // not by its store.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<const void*>(offsetof(UiVertex, soft)));

  // A vertex array of 2D corners read from `buffer`, filled with `corners`
  // (none: filled later, as the HUD's cover is).
  auto corners_array = [](GlBuffer& buffer, GlVertexArray& vao, std::span<const float> corners) {
    buffer = make_buffer();
    vao = make_vertex_array();
    glBindVertexArray(vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
    if (!corners.empty())
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size_bytes()), corners.data(),
                   GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  };
  // In strip order, for the four vertices draw_sky draws.
  const float square[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  corners_array(impl->quad_buffer, impl->sky_vao, square);
  // Two triangles over 0..1, in the same form as the HUD's cover squares, so the composite vertex
  // shader serves both.
  const float window[12] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  corners_array(impl->window_buffer, impl->window_vao, window);
  corners_array(impl->cover_buffer, impl->cover_vao, {});
  glBindVertexArray(0);

  impl->atlas_texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, impl->atlas_texture.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  impl->upload_atlas();
  impl->material_textures = make_texture();
  impl->upload_materials();
  if (!impl->make_targets(error)) return nullptr;

  // Fixed for the renderer's life. The engine's world is left-handed and
  // the view flips Z into GL's space, so outward faces come out clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // With equal depth the later draw wins, so a surface drawn exactly over another still shows.
  glDepthFunc(GL_LEQUAL);
  // Colour blends; the framebuffer's alpha stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  // GL holds an error until it is read, so this one check answers for the calls above it.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up the renderer";
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Fills the window with plain sky colour. The frame draw() left there is gone, so the next draw
// may not skip itself.
void Renderer::clear(int width, int height) {
  impl_->frame_valid = false;
  glViewport(0, 0, width, height);
  glClearColor(kSky[0], kSky[1], kSky[2], 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// One frame. The steps feed each other: static meshes, view, culling, then the key that tells
// whether the scene changed. After that come the scene's picture if needed, the HUD's texture, and
// last the two brought together in the window.
void Renderer::draw(Scene* scene, const SimulatedAds* ads, int width, int height) {
  stats_ = {};
  // A minimised window has no size, and the aspect below would divide by zero.
  if (width <= 0 || height <= 0) return;
  Impl& m = *impl_;
  const bool high = m.quality == Quality::high;
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  if (scene) {
    m.sync_statics(*scene);
    m.view.build(*scene, aspect);
  }
  bool scene_shown = scene && m.view.has_camera();
  // Before scene_key, which hashes the culled list, and before any in_sight, which needs the
  // occlusion picture.
  if (scene_shown) m.cull_merged();
  std::uint64_t key = m.scene_key(scene_shown, width, height);
  bool scene_changed = !m.scene_valid || key != m.scene_hash;
  m.scene_hash = key;
  m.scene_valid = true;
  if (scene_shown) {
    stats_.instances = m.view.instances().size();
    stats_.draws = m.merged_order.size() + m.view.opaque().size() + m.view.transparent().size() +
                   m.view.in_hand().size() + 2;
  }
  stats_.static_triangles = m.merged_triangles;

  PixelSize size = scene_size(m.quality, m.low_scale, width, height);
  bool scaled = scene_shown && size != PixelSize{width, height} && m.make_scene_target(size);
  // Not scaled, or the smaller target could not be made: the scene goes straight into the window.
  if (!scaled) size = {width, height};
  GLuint target = scaled ? m.scene_fbo.get() : 0;
  // The smaller picture outlives the frame, so a frame where only the HUD
  // changed stretches it again without drawing the scene.
  const bool picture_stands = scaled && m.picture_valid && m.picture_key == key;
  bool drawn = false;
  auto draw_picture = [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.width, size.height);
    glClearColor(kSky[0], kSky[1], kSky[2], 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (scene_shown) m.draw_scene(high, aspect, target, size);
    // Only the smaller picture outlives the frame; a scene drawn straight into the window gets the
    // HUD laid over it and cannot be used again.
    m.picture_valid = scaled;
    m.picture_key = key;
    drawn = true;
  };
  // A changed scene is sent to the rasteriser before the HUD is painted, so
  // the software rasteriser's threads draw it while this one paints.
  const bool frame_stands = m.back_buffer_kept && m.frame_valid;
  // Skipped when the smaller picture already shows this scene, or when the window may still hold
  // it. In the second case the HUD decides below.
  if ((scene_changed || !frame_stands) && !picture_stands) {
    draw_picture();
    glFlush();
  }
  m.batch.clear();
  UiLayout layout(width, height);
  m.hud->paint(scene, m.view, layout, ads, m.batch);
  bool hud_changed = m.draw_hud(width, height);
  stats_.ui_vertices = m.batch.vertices().size();
  stats_.hud_redrawn = hud_changed;
  // Nothing changed and the window still holds the last frame: it stands.
  if (!drawn && frame_stands && !scene_changed && !hud_changed) return;
  // Reached when only the HUD changed and the scene is drawn straight into the window: the old HUD
  // is part of those pixels, so the scene has to be drawn again beneath the new one.
  if (!drawn && !picture_stands) draw_picture();
  stats_.scene_redrawn = drawn;
  // The stretched picture covers the whole window, so the window needs no
  // clearing of its own.
  bool laid = scaled && m.stretch_scene(width, height);
  if (!laid) m.lay_hud();
  m.frame_valid = true;
  stats_.static_triangles = m.merged_triangles;
}

void Renderer::set_back_buffer_kept(bool kept) {
  impl_->back_buffer_kept = kept;
  impl_->frame_valid = false;
}

void Renderer::set_focus_ring(std::optional<FocusRing> ring) {
  impl_->hud->set_focus(std::move(ring));
}

// For when neither the window nor the smaller picture can be relied on: the next draw makes both
// anew. The HUD's texture is kept.
void Renderer::forget_frame() {
  impl_->frame_valid = false;
  impl_->picture_valid = false;
}

// Makes the target for the smaller picture, or keeps the one of the same size. False means it
// cannot be used, and draw falls back to the window.
bool Renderer::Impl::make_scene_target(PixelSize size) {
  // A size that failed once stays failed, so the warning is said once.
  if (scene_target == size) return scene_fbo.get() != 0;
  // The new texture holds no scene yet, so the old key must not vouch for it.
  picture_valid = false;
  scene_texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, scene_texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A renderbuffer and not a texture, as this depth is never sampled.
  scene_depth = make_renderbuffer();
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth.get());
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  scene_fbo = make_framebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_texture.get(),
                         0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            scene_depth.get());
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log_warn("render: the scene's smaller picture cannot be drawn into; drawing at full size");
    // An empty framebuffer is how the early return above recognises a size that failed.
    scene_fbo.reset();
    scene_texture.reset();
    scene_depth.reset();
  }
  scene_target = size;
  return ok;
}

bool Renderer::Impl::stretch_scene(int width, int height) {
  // One square filtered linearly: on a software rasteriser that is cheaper
  // than a scaling blit. With a HUD to show, it is mixed in by the same
  // square, so the window is filled once.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The two are mixed one to one over the window, so a HUD texture of another size is left to
  // lay_hud.
  const bool with_hud = hud_valid && !cover.empty() && hud_w == width && hud_h == height;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, scene_texture.get());
  if (with_hud) {
    glUseProgram(stretch_and_lay_program.get());
    glUniform1i(u_stretch_scene, 0);
    glUniform1i(u_stretch_hud, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, hud_texture.get());
    glActiveTexture(GL_TEXTURE0);
  } else {
    glUseProgram(composite_program.get());
    glUniform1i(u_hud, 0);
  }
  glBindVertexArray(window_vao.get());
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
  return with_hud;
}

// Draws the scene into `target`, which the caller has bound and cleared. The order matters: opaque
// shapes fill the depth, the sky takes what is left, transparent shapes blend over both, and what
// is held in the hand comes last.
void Renderer::Impl::draw_scene(bool high, float aspect, GLuint target, PixelSize size) {
  const auto& instances = view.instances();
  if (!instances.empty()) {
    std::size_t bytes = instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
    // A fresh store each frame, so the driver need not wait for the last one.
    if (bytes > instance_capacity) instance_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
  }
  glDisable(GL_BLEND);
  // The shadow pass may have bound another framebuffer and viewport, so the target's are set
  // again.
  if (high) {
    draw_shadow_map();
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.width, size.height);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_texture.get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, material_textures.get());
  // The filter is part of the texture and not of the program, so it is set at each draw to follow
  // the present quality. Low reads one mipmap level where high blends two.
  glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER,
                  high ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  set_scene_uniforms(scene[1][high]);
  draw_merged();
  set_scene_uniforms(scene[0][high]);
  draw_batches(in_sight(view.opaque(), opaque_in_sight));
  draw_sky(aspect);
  if (!view.transparent().empty()) {
    // draw_sky turned culling off.
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Transparent shapes are tested against the depth but do not write it, so one does not cut
    // away another behind it. Writes must be on again before the depth clear below, which would
    // otherwise do nothing.
    glDepthMask(GL_FALSE);
    set_scene_uniforms(scene[0][high]);
    draw_batches(in_sight(view.transparent(), transparent_in_sight));
    glDepthMask(GL_TRUE);
  }
  if (!view.in_hand().empty()) {
    // Over the world whatever stands nearer: a depth of its own.
    glDisable(GL_BLEND);
    glClear(GL_DEPTH_BUFFER_BIT);
    set_scene_uniforms(scene[0][high]);
    draw_batches(view.in_hand());
  }
  glBindVertexArray(0);
}

// Low quality's scale is not in the key: a change of it marks the frame stale, and a new picture
// size drops the picture.
std::uint64_t Renderer::Impl::scene_key(bool shown, int width, int height) const {
  // Whatever changes the scene's picture changes this.
  ByteHash h;
  // Plain ints in an array have no padding, so the hashed bytes are all meaningful.
  int head[4] = {shown ? 1 : 0, width, height, quality == Quality::high ? 1 : 0};
  h.add(head, sizeof head);
  // Without a scene only the sky colour shows, and that depends on nothing further.
  if (!shown) return h.value;
  h.add(view.view_projection().m.data(), sizeof(float) * 16);
  Vec3 eye = view.eye();
  h.add(&eye, sizeof eye);
  const auto& instances = view.instances();
  if (!instances.empty()) h.add(instances.data(), instances.size() * sizeof(Instance));
  for (std::size_t i : merged_order)
    h.add(&i, sizeof i).add(&merged[i].version, sizeof merged[i].version);
  // Tells apart two scenes whose numbers otherwise happen to match.
  std::uint64_t g = view.generation();
  return h.add(&g, sizeof g).value;
}

// Reads the framebuffer bound at the time and waits until the GPU has finished drawing it. The
// result is tightly packed RGB, in the form write_png takes.
std::vector<std::uint8_t> Renderer::read_pixels(int width, int height) const {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top; pictures run top to bottom.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // With a height of 3, row 0 of the picture comes from GL's row 2. Alpha is dropped in the loop
    // below.
    const std::uint8_t* src = &rgba[static_cast<std::size_t>(height - 1 - y) * width * 4];
    std::uint8_t* dst = &rgb[static_cast<std::size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

// The pixels must be exactly width * height * 3 bytes, top row first: 640 x 360 needs 691,200. Any
// other size is refused before writing, since the encoder gets only a pointer and would read past
// the end.
bool write_png(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint8_t>& rgb, std::string& error) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    error = "no picture to write";
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 3, rgb.data(), width * 3)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace ph::render
