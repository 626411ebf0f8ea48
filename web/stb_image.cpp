// The picture decoder's code: natively it comes from Debian's libstb, which
// has no web build.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
