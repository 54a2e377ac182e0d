#pragma once
// GL for the engine's drawing code only: the renderer, the interface's drawing and the GL
// targets include it; nothing outside src/platform does.

#include <GLES3/gl3.h>

// Debug builds look for GL errors after each pass and log each failing place once.
#ifndef NDEBUG
void CheckGlErrors(const char* where);
#else
inline void CheckGlErrors(const char*) {}
#endif
