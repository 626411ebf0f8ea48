#pragma once
// What the windowed renderer draws, kept between frames (see
// engine/core/scene_members.h): renderers, lights, skies, fogs and particle
// systems report when they become active, so a steady frame neither scans
// the scene nor allocates. Install it as the world's RenderRegistry service;
// a renderer drawing a world without one scans the scene instead.
#include "engine/core/scene_members.h"

namespace Kelvane::Engine {

class Renderer;
class Light;
class Sky;
class Fog;
class ParticleSystem;

class RenderRegistry {
public:
    void renderersChanged() { renderers_.markChanged(); }
    void lightsChanged() { lights_.markChanged(); }
    void environmentChanged() {
        skies_.markChanged();
        fogs_.markChanged();
    }
    void particlesChanged() { particles_.markChanged(); }
    // One that became active joins its list at the next look-up, without a
    // scan of the scene.
    void rendererActivated(Renderer& renderer);
    void lightActivated(Light& light);
    void particlesActivated(ParticleSystem& particles);

    RenderRegistry();
    ~RenderRegistry();

    // Each brought up to date for `world` when asked.
    SceneMembers<Renderer>& renderers(const World& world);
    SceneMembers<Light>& lights(const World& world);
    SceneMembers<Sky>& skies(const World& world);
    SceneMembers<Fog>& fogs(const World& world);
    SceneMembers<ParticleSystem>& particles(const World& world);

private:
    SceneMembers<Renderer> renderers_;
    SceneMembers<Light> lights_;
    SceneMembers<Sky> skies_;
    SceneMembers<Fog> fogs_;
    SceneMembers<ParticleSystem> particles_;
};

}  // namespace Kelvane::Engine
