/*
 * Keeps one member list for each kind of object the renderer draws with, and refreshes a list only
 * when it is asked for. An activation call just joins the object to its list; the matching
 * accessor runs update for the given world before handing the list out.
 */
#include "engine/render/render_registry.h"

#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"

namespace Kelvane::Engine {

namespace {
template <class T>
SceneMembers<T>& updated(SceneMembers<T>& members, const World& world) {
    members.update(world);
    return members;
}
}  // namespace

// Defined here because the header only forward declares the component classes; here their full
// definitions are in view when the lists are built and destroyed.
RenderRegistry::RenderRegistry() = default;
void RenderRegistry::rendererActivated(Renderer& renderer) { renderers_.join(renderer); }
void RenderRegistry::lightActivated(Light& light) { lights_.join(light); }
void RenderRegistry::particlesActivated(ParticleSystem& particles) { particles_.join(particles); }
RenderRegistry::~RenderRegistry() = default;

SceneMembers<Renderer>& RenderRegistry::renderers(const World& world) { return updated(renderers_, world); }
SceneMembers<Light>& RenderRegistry::lights(const World& world) { return updated(lights_, world); }
SceneMembers<Sky>& RenderRegistry::skies(const World& world) { return updated(skies_, world); }
SceneMembers<Fog>& RenderRegistry::fogs(const World& world) { return updated(fogs_, world); }
SceneMembers<ParticleSystem>& RenderRegistry::particles(const World& world) { return updated(particles_, world); }

}  // namespace Kelvane::Engine
