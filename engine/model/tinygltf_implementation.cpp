// Where Debian's shared tinygltf library is not at hand (the web build),
// the library's code is compiled here from its header. Pictures decode
// through stb_image, which the engine links already; models are never
// written there.
#ifdef KELVANE_TINYGLTF_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
#include <tiny_gltf.h>
#endif
