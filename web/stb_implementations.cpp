// The code of the stb libraries the engine uses: natively it comes from
// Debian's libstb, which has no web build. Pictures (stb_image) and, for the
// web only, Ogg Vorbis sounds (stb_vorbis).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_vorbis.h>
