#pragma once
// GL for the renderer's own files; the window target's context code includes GLES itself and
// nothing outside src/platform does.

#include <GLES3/gl3.h>

// Debug builds look for GL errors after each pass and log each failing place once.
#ifndef NDEBUG
void CheckGlErrors(const char* where);
#else
inline void CheckGlErrors(const char*) {}
#endif
