#pragma once
// GLSL sources of the scene passes, without a #version line (GlProgram adds
// the header of the context's language). Colours are lit in linear space and
// leave through displayColor(): a tone curve that is linear up to a knee and
// rolls off above it, then gamma encoding for the screen.
//
// The lit vertex stage reads per-vertex attributes 0 position, 1 normal,
// 2 texture coordinate and per-instance attributes 3-6 model matrix columns,
// 7-9 normal matrix columns, 10 base colour, 11 emission (rgb, intensity),
// 12 surface (smoothness, texture scale x, y); locations from 13 on are free
// for vertex variants (skinning). A variant changes localPosition and
// localNormal under its own #define: SKINNED reads 13 joint indices and
// 14 weights and blends up to four of the 128 matrices of the uniform block
// "Joints".
namespace Kelvane::Engine::SceneShaders {

extern const char* const kColour;     // toLinear, displayColor
extern const char* const kLitVertex;  // also the shadow pass's vertex stage (#define SHADOW_PASS)
extern const char* const kLitFragment;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace Kelvane::Engine::SceneShaders
