#pragma once
// What an object looks like, for the windowed renderer to draw: a mesh and
// the renderer's own material instance. Drawn while enabled and active.
//
// `mesh` is a built-in primitive name ("cube", "sphere", "capsule",
// "cylinder", "plane", "quad"; see primitive_mesh.h) or the path of a mesh
// file under the content root (anything with a '/' or a '.'); empty draws
// nothing. A value that is neither is reported in the log when the renderer
// is activated.
#include <cstdint>
#include <optional>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

namespace Kelvane::Engine {

class Renderer : public Component {
    KLV_COMPONENT(Renderer, Component)
public:
    std::string mesh;

    // This renderer's own material: changing it changes this renderer only.
    Material& material() { return material_; }
    const Material& material() const { return material_; }

    // The primitive `mesh` names, if it names one.
    std::optional<PrimitiveMesh> primitive() const { return primitiveMeshNamed(mesh); }
    // True when `mesh` is a file path rather than a primitive.
    bool meshIsFile() const;

    // Local to world placement for drawing, recomputed only after the
    // object or one of its ancestors moved.
    const glm::mat4& worldMatrix() const;

    void onActivated() override;

    static void describe(ClassBuilder<Renderer>& c);

private:
    Material material_;
    mutable glm::mat4 worldMatrix_{1};
    mutable std::uint64_t worldStamp_ = 0;
    mutable bool worldKnown_ = false;
};

}  // namespace Kelvane::Engine
