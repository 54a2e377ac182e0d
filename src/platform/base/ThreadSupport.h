#pragma once
// Whether this build may start threads. A browser page that is not cross-origin isolated has
// none, so its build is made without them; every user of threads then takes a path that
// needs none and gives the same results.

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif
