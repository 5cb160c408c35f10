/*
 * Creates OpenGL ES objects, each handed back inside its owning wrapper, and turns two shader
 * sources into a linked program. Building a program compiles both stages and then links them. A
 * failure at any of these steps frees what was made so far, puts the driver's log into the
 * caller's error string and returns an empty program. The GL context must be current for all of
 * it.
 */
#include "engine/render/gl.hpp"

#include <algorithm>
#include <vector>

namespace ph::render {
namespace {

std::string info_log(GLuint id, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(id, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
  // At least one zeroed char, so that data() is a valid empty string when the driver reports a log
  // of length 0.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)));
  if (program)
    glGetProgramInfoLog(id, length, nullptr, text.data());
  else
    glGetShaderInfoLog(id, length, nullptr, text.data());
  return text.data();
}

// Returns 0 on failure, which GL never uses as a shader name, so callers can test for it. On
// success the caller has to delete the shader.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader: " + info_log(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlBuffer make_buffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}

GlVertexArray make_vertex_array() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}

GlTexture make_texture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlTexture(id);
}

GlFramebuffer make_framebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return GlFramebuffer(id);
}

GlRenderbuffer make_renderbuffer() {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return GlRenderbuffer(id);
}

GlProgram make_program(const char* vertex_source, const char* fragment_source, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
  if (!vs) return {};
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
  if (!fs) {
    // The vertex shader is a bare name with no owner, so this early exit must free it by hand.
    glDeleteShader(vs);
    return {};
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), vs);
  glAttachShader(program.get(), fs);
  glLinkProgram(program.get());
  // The program keeps what it needs; the shaders can go now.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    error = "link: " + info_log(program.get(), true);
    // The log has been read by now; leaving the scope deletes the failed program through its
    // owner.
    return {};
  }
  return program;
}

}  // namespace ph::render
