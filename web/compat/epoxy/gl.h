// The renderer's GL header for the web build: libepoxy is not there, and
// every call the renderer makes is in OpenGL ES 3.0 (WebGL 2), which
// emscripten provides directly.
#pragma once
#include <GLES3/gl3.h>
