/*
 * Describes the authored fields of sky and fog and reports their activation to the render
 * registry. Both use environmentChanged, which marks the sky and fog lists as changed together,
 * where renderers and lights join their lists directly.
 */
#include "engine/render/sky.h"

#include "engine/render/render_registry.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Sky)
KLV_DEFINE_COMPONENT(Fog)

void Sky::describe(ClassBuilder<Sky>& c) {
    c.field<&Sky::topColor>("topColor")
        .field<&Sky::horizonColor>("horizonColor")
        .field<&Sky::groundColor>("groundColor")
        .field<&Sky::sunColor>("sunColor")
        .field<&Sky::sunSize>("sunSize")
        .field<&Sky::ambientIntensity>("ambientIntensity");
}

void Sky::onActivated() {
    if (RenderRegistry* r = world().service<RenderRegistry>()) r->environmentChanged();
}

void Fog::describe(ClassBuilder<Fog>& c) {
    c.field<&Fog::color>("color").field<&Fog::start>("start").field<&Fog::end>("end");
}

void Fog::onCreated() {
    // Equal distances are reported too, as they leave no range to fade over. The values are only
    // logged, not corrected.
    if (end > start) return;
    world().log().error("Fog on \"" + gameObject().path() + "\": field end must be beyond start");
}

void Fog::onActivated() {
    if (RenderRegistry* r = world().service<RenderRegistry>()) r->environmentChanged();
}

}  // namespace Kelvane::Engine
