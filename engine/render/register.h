#pragma once
// Registers the rendering components (Camera, Renderer) with the class
// registry.

namespace Kelvane::Engine {

void registerRenderClasses();

}  // namespace Kelvane::Engine
