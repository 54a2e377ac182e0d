// Debian ships the implementations of these header-only libraries as host libraries
// (libstb, libtinygltf); the page compiles them from the same headers. TinyGLTF includes
// stb_image and stb_image_write itself.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
// Last: its one-letter macros would break the headers above.
#include <stb_vorbis.h>
