/*
 * Registers the rendering components, lights, sky, fog and particle systems included, by asking
 * each for its static class; the list is kept by hand.
 */
#include "engine/render/register.h"

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"

namespace Kelvane::Engine {

void registerRenderClasses() {
    Camera::staticClass();
    Renderer::staticClass();
    Light::staticClass();
    Sky::staticClass();
    Fog::staticClass();
    ParticleSystem::staticClass();
}

}  // namespace Kelvane::Engine
