#pragma once
// Compiling and linking GL programs, for the renderer's passes and the interface's CanvasDraw.
// Failures log the driver's info log under the program's name and give 0.

#include <initializer_list>
#include <string_view>

#include "platform/render/Gl_internal.h"

// One stage from its source parts, concatenated in order.
GLuint CompileStage(GLenum stage, std::initializer_list<const char*> parts, std::string_view name);
// Links two compiled stages and frees them; 0 when either is 0 or linking fails.
GLuint Link(GLuint vertex, GLuint fragment, std::string_view name);
