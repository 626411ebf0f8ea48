// tinygltf's code, compiled here from its header (Debian's shared library
// is not linked, and the web build has none). Pictures decode through
// stb_image, which the engine links already; models are never written.
#ifdef KELVANE_TINYGLTF_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
#include <tiny_gltf.h>
#endif
