/*
 * Checks the type text once the light is created and reports the light to the render registry on
 * activation, if the world has that service.
 */
#include "engine/render/light.h"

#include "engine/render/render_registry.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(Light)

void Light::describe(ClassBuilder<Light>& c) {
    c.field<&Light::type_>("type")
        .field<&Light::color>("color")
        .field<&Light::intensity>("intensity")
        .field<&Light::range>("range")
        .field<&Light::shadows>("shadows");
}

void Light::onCreated() {
    // Unknown text is kept, yet type() reads it as Directional: "point" in lower case logs the
    // error.
    if (type_ == "Directional" || type_ == "Point") return;
    world().log().error("Light on \"" + gameObject().path() + "\": field type is \"" + type_ +
                        "\", expected one of Directional, Point; using Directional");
}

void Light::onActivated() {
    if (RenderRegistry* r = world().service<RenderRegistry>()) r->lightActivated(*this);
}

}  // namespace Kelvane::Engine
