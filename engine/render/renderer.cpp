#include "engine/render/renderer.hpp"

#include <stb_image_write.h>

#include <array>
#include <cstddef>
#include <unordered_map>

#include "engine/core/camera.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/font.hpp"
#include "engine/render/frame_view.hpp"
#include "engine/render/gl.hpp"
#include "engine/render/hud.hpp"
#include "engine/render/sprites.hpp"
#include "engine/render/ui_batch.hpp"
#include "engine/ui/ui_layout.hpp"

namespace ph::render {
namespace {

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 i_row0;
layout(location = 3) in vec4 i_row1;
layout(location = 4) in vec4 i_row2;
layout(location = 5) in vec4 i_color;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec4 p = vec4(a_position, 1.0);
  v_world = vec3(dot(i_row0, p), dot(i_row1, p), dot(i_row2, p));
  // Normals go through the cofactors of the model's 3x3 (its inverse
  // transposed, up to scale), so stretched boxes keep square-on normals;
  // a mirroring scale flips them back out.
  vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
  vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
  vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
  vec3 x = cross(c1, c2);
  v_normal = (x * a_normal.x + cross(c2, c0) * a_normal.y + cross(c0, c1) * a_normal.z) *
             sign(dot(c0, x));
  v_color = i_color;
  gl_Position = u_view_projection * vec4(v_world, 1.0);
}
)";

const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_world;
uniform vec3 u_light;
uniform vec3 u_eye;
uniform vec3 u_sky;
out vec4 o_color;
void main() {
  vec3 n = normalize(v_normal);
  float sun = max(dot(n, u_light), 0.0);
  // Sky light from above, bounced light from below.
  // Rooms get no sun, so the ambient is generous enough to read them by.
  vec3 ambient = mix(vec3(0.42, 0.40, 0.38), vec3(0.58, 0.62, 0.68), 0.5 + 0.5 * n.y);
  vec3 lit = v_color.rgb * (ambient + sun * vec3(0.50, 0.48, 0.42));
  float fog = clamp((length(v_world - u_eye) - 45.0) / 180.0, 0.0, 0.8);
  o_color = vec4(mix(lit, u_sky, fog), v_color.a);
}
)";

const char* kUiVertex = R"(#version 300 es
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

const char* kUiFragment = R"(#version 300 es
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

constexpr int kAtlasSize = 1024;
constexpr GLsizei kInstanceStride = sizeof(Instance);

struct Mesh {
  GlBuffer vertices, indices;
  GlVertexArray vao;
  GLsizei index_count = 0;
};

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
    case Shape::box:
      break;
  }
  return box_mesh();
}

}  // namespace

struct Renderer::Impl {
  GlProgram mesh_program, ui_program;
  GLint u_view_projection = -1, u_light = -1, u_eye = -1, u_sky = -1, u_screen = -1, u_atlas = -1;
  GlBuffer instance_buffer;
  std::size_t instance_capacity = 0;
  std::unordered_map<MeshKey, Mesh> meshes;
  GlBuffer ui_buffer;
  GlVertexArray ui_vao;
  std::size_t ui_capacity = 0;
  GlTexture atlas_texture;

  Atlas atlas{kAtlasSize, kAtlasSize};
  std::unique_ptr<SpriteSheet> sprites;
  std::unique_ptr<Font> font;
  std::unique_ptr<HudPainter> hud;
  FrameView view;
  UiBatch batch{atlas};

  Mesh& mesh(MeshKey key);
  void point_instances(std::uint32_t first) const;
  void draw_batches(const std::vector<Batch>& batches);
  void upload_atlas();
  void draw_ui(int width, int height);
};

Mesh& Renderer::Impl::mesh(MeshKey key) {
  if (auto it = meshes.find(key); it != meshes.end()) return it->second;
  MeshData data = mesh_data(key);
  Mesh m;
  m.vertices = make_buffer();
  m.indices = make_buffer();
  m.vao = make_vertex_array();
  m.index_count = static_cast<GLsizei>(data.indices.size());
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
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  for (GLuint a = 2; a <= 5; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  return meshes.emplace(key, std::move(m)).first->second;
}

void Renderer::Impl::point_instances(std::uint32_t first) const {
  // ES 3.0 has no base instance: each batch points the per-instance
  // attributes at its own run of the buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer.get());
  std::size_t base = static_cast<std::size_t>(first) * sizeof(Instance);
  for (GLuint row = 0; row < 3; ++row)
    glVertexAttribPointer(
        2 + row, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
        reinterpret_cast<const void*>(base + std::size_t{row} * 4 * sizeof(float)));
  glVertexAttribPointer(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, kInstanceStride,
                        reinterpret_cast<const void*>(base + offsetof(Instance, color)));
}

void Renderer::Impl::draw_batches(const std::vector<Batch>& batches) {
  for (const Batch& b : batches) {
    Mesh& m = mesh(b.mesh);
    glBindVertexArray(m.vao.get());
    point_instances(b.first);
    glDrawElementsInstanced(GL_TRIANGLES, m.index_count, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(b.count));
  }
}

void Renderer::Impl::upload_atlas() {
  if (!atlas.dirty) return;
  atlas.dirty = false;
  glBindTexture(GL_TEXTURE_2D, atlas_texture.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas.width(), atlas.height(), 0, GL_RG, GL_UNSIGNED_BYTE,
               atlas.texels().data());
}

void Renderer::Impl::draw_ui(int width, int height) {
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
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui_capacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), batch.vertices().data());
  bool scissor = false;
  for (const UiDraw& d : batch.draws()) {
    if (d.clip) {
      if (!scissor) glEnable(GL_SCISSOR_TEST);
      scissor = true;
      glScissor(static_cast<GLint>(d.clip->x), static_cast<GLint>(height - d.clip->y - d.clip->h),
                static_cast<GLsizei>(d.clip->w), static_cast<GLsizei>(d.clip->h));
    } else if (scissor) {
      glDisable(GL_SCISSOR_TEST);
      scissor = false;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.first), static_cast<GLsizei>(d.count));
  }
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::create(const std::filesystem::path& font_file, HudSettings hud,
                                           std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->sprites = std::make_unique<SpriteSheet>(impl->atlas, hud.sprites);
  impl->font = Font::load(font_file, impl->atlas, error);
  if (!impl->font) return nullptr;
  impl->hud = std::make_unique<HudPainter>(*impl->sprites, *impl->font, std::move(hud));

  impl->mesh_program = make_program(kMeshVertex, kMeshFragment, error);
  if (!impl->mesh_program.get()) return nullptr;
  impl->ui_program = make_program(kUiVertex, kUiFragment, error);
  if (!impl->ui_program.get()) return nullptr;
  GLuint mp = impl->mesh_program.get(), up = impl->ui_program.get();
  impl->u_view_projection = glGetUniformLocation(mp, "u_view_projection");
  impl->u_light = glGetUniformLocation(mp, "u_light");
  impl->u_eye = glGetUniformLocation(mp, "u_eye");
  impl->u_sky = glGetUniformLocation(mp, "u_sky");
  impl->u_screen = glGetUniformLocation(up, "u_screen");
  impl->u_atlas = glGetUniformLocation(up, "u_atlas");

  impl->instance_buffer = make_buffer();
  impl->ui_buffer = make_buffer();
  impl->ui_vao = make_vertex_array();
  glBindVertexArray(impl->ui_vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, impl->ui_buffer.get());
  glEnableVertexAttribArray(0);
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
  glBindVertexArray(0);

  impl->atlas_texture = make_texture();
  glBindTexture(GL_TEXTURE_2D, impl->atlas_texture.get());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  impl->upload_atlas();

  // Fixed for the renderer's life. The engine's world is left-handed and
  // the view flips Z into GL's space, so outward faces come out clockwise.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDepthFunc(GL_LEQUAL);
  // Colour blends; the framebuffer's alpha stays opaque.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up the renderer";
    return nullptr;
  }
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::clear(int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(kSky[0], kSky[1], kSky[2], 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::draw(Scene* scene, const SimulatedAds* ads, int width, int height) {
  stats_ = {};
  if (width <= 0 || height <= 0) return;
  Impl& m = *impl_;
  clear(width, height);
  if (scene) m.view.build(*scene, static_cast<float>(width) / static_cast<float>(height));

  if (scene && m.view.has_camera() && !m.view.instances().empty()) {
    const auto& instances = m.view.instances();
    std::size_t bytes = instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, m.instance_buffer.get());
    // A fresh store each frame, so the driver need not wait for the last one.
    if (bytes > m.instance_capacity) m.instance_capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.instance_capacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

    glUseProgram(m.mesh_program.get());
    glUniformMatrix4fv(m.u_view_projection, 1, GL_FALSE, m.view.view_projection().m.data());
    Vec3 light = m.view.light_direction(), eye = m.view.eye();
    glUniform3f(m.u_light, light.x, light.y, light.z);
    glUniform3f(m.u_eye, eye.x, eye.y, eye.z);
    glUniform3f(m.u_sky, kSky[0], kSky[1], kSky[2]);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    m.draw_batches(m.view.opaque());
    if (!m.view.transparent().empty()) {
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
      m.draw_batches(m.view.transparent());
      glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    stats_.instances = instances.size();
    stats_.draws = m.view.opaque().size() + m.view.transparent().size();
  }

  m.batch.clear();
  UiLayout layout(width, height);
  m.hud->paint(scene, m.view, layout, ads, m.batch);
  m.draw_ui(width, height);
  stats_.ui_vertices = m.batch.vertices().size();
  stats_.draws += m.batch.draws().size();
}

std::vector<std::uint8_t> Renderer::read_pixels(int width, int height) const {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom to top; pictures run top to bottom.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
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
