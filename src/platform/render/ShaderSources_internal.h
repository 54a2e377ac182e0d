#pragma once
// GLSL ES 3.00 sources of the built-in shaders.

// The vertex stage every surface shader shares: the object's matrix arrives as a per-instance
// attribute (locations 4..7), so one draw or a thousand go through the same path.
extern const char* const kSurfaceVertexSource;
// Declarations a surface fragment stage starts with: inputs, uniforms, `o_Color`, helpers.
extern const char* const kSurfaceFragmentPrelude;
// The built-in surface body; LIT selects lighting.
extern const char* const kSurfaceFragmentBody;
extern const char* const kShadowVertexSource;
extern const char* const kShadowFragmentSource;
extern const char* const kSkyVertexSource;
extern const char* const kSkyFragmentSource;
