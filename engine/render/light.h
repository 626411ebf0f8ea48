#pragma once
// A light for the windowed renderer. A directional light shines along its
// object's forward axis (+Z) from infinitely far, like the sun; a point
// light shines from its object's position and fades to nothing at `range`.
// The first active directional light lights the scene and, with `shadows`,
// casts them; a scene without one gets a default sun. Point lights nearest
// the camera are used, up to the renderer's limit.
#include <string>

#include "engine/core/core.h"

namespace Kelvane::Engine {

class Light : public Component {
    KLV_COMPONENT(Light, Component)
public:
    enum class Type { Directional, Point };

    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;     // point lights only, in world units
    bool shadows = true;  // directional lights only

    Type type() const { return type_ == "Point" ? Type::Point : Type::Directional; }
    void setType(Type t) { type_ = t == Type::Point ? "Point" : "Directional"; }

    void onCreated() override;
    void onActivated() override;

    static void describe(ClassBuilder<Light>& c);

private:
    std::string type_ = "Directional";
};

}  // namespace Kelvane::Engine
