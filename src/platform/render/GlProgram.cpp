/*
 * Turns shader source into a linked program in two steps that can be nested: CompileStage gives a
 * shader or 0, and Link accepts either, so a caller needs to test only the final result. Link
 * takes over both shaders and releases them whether or not it succeeds, so callers must not use
 * them afterwards.
 */
#include "platform/render/GlProgram_internal.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Debug.h"

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length can be 0 when there is no log; one byte keeps the buffer valid, and the
  // loop below trims the terminator.
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n'))
    log.pop_back();
  return log;
}

}  // namespace

GLuint CompileStage(GLenum stage, std::initializer_list<const char*> parts, std::string_view name) {
  std::vector<const char*> sources(parts);
  GLuint shader = glCreateShader(stage);
  // Null lengths make GL read each part up to its terminating zero.
  glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    Debug::LogWarning("Shader \"", name, "\": the ",
                      stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                      " stage does not compile: ", InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(GLuint vertex, GLuint fragment, std::string_view name) {
  if (vertex == 0 || fragment == 0) {
    // The stage that did compile has no other owner and would leak here.
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A shader still attached is only marked for deletion and goes away with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Debug::LogWarning("Shader \"", name, "\" does not link: ", InfoLog(program, true));
    glDeleteProgram(program);
    return 0;
  }
  return program;
}
