#pragma once
// What an object looks like, for the windowed renderer to draw: a mesh and
// the renderer's own material instance. Drawn while enabled and active.
//
// `mesh` is a built-in primitive name ("cube", "sphere", "capsule",
// "cylinder", "plane", "quad"; see primitive_mesh.h) or the path of a mesh
// file under the content root (anything with a '/' or a '.'); empty draws
// nothing. A value that is neither is reported in the log when the renderer
// is activated.
//
// A model (engine/model) gives the renderers it builds their mesh in code
// (setGeometry); such a renderer draws that mesh and leaves `mesh` empty.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/mat4x4.hpp>

#include "engine/core/core.h"
#include "engine/geometry/mesh_source.h"
#include "engine/render/material.h"
#include "engine/geometry/primitive_mesh.h"
#include "engine/render/render_mesh.h"

namespace Kelvane::Engine {

class Renderer : public Component, public MeshSource {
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
    // The primitive's triangles; null for a mesh file or an empty name.
    std::shared_ptr<const MeshData> sourceTriangles() const override;

    // Local to world placement for drawing, recomputed only after the
    // object or one of its ancestors moved.
    const glm::mat4& worldMatrix() const;

    // A mesh given in code; it takes precedence over `mesh`.
    void setGeometry(std::shared_ptr<const RenderMesh> geometry) { geometry_ = std::move(geometry); }
    const std::shared_ptr<const RenderMesh>& geometry() const { return geometry_; }

    // A renderer standing for a group (a model's object): the emission set on
    // it is added to this renderer's when drawn, so flashing it flashes all.
    void setMaterialSource(Renderer* source) { materialSource_.reset(source); }
    const Renderer* materialSource() const { return materialSource_.get(); }
    // The emission colour to draw with: this material's "_EmissionColor"
    // plus the material source's.
    Color drawnEmission() const;

    void onActivated() override;

    static void describe(ClassBuilder<Renderer>& c);

private:
    Material material_;
    mutable glm::mat4 worldMatrix_{1};
    mutable std::uint64_t worldStamp_ = 0;
    mutable bool worldKnown_ = false;
    std::shared_ptr<const RenderMesh> geometry_;
    Ref<Renderer> materialSource_;
};

}  // namespace Kelvane::Engine
