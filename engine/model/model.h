#pragma once
// Puts a model file's node tree into the scene: {"class": "Model", "model":
// "models/walker.glb"}. When created (a loaded object, or each clone of a
// template) it builds one child object per node of the file's scene, named
// by node, placed as in the file, with a Renderer (mesh and material of the
// file) on each node that has a mesh and a SkinnedMesh where the mesh is
// skinned. A mesh with several primitives puts the first on the node's
// object and each further one on a child "Primitive <i>". A tree that is
// already built (an object cloned after it was created) is not built again.
//
// Materials: base colour, its texture, emission and smoothness (from
// roughness) go into each renderer's own material; when the model's object has a Renderer of its own (no mesh),
// that renderer stands for the whole model: the emission set on it (a hit
// flash) is added to every part's.
//
// colliderMesh names a mesh of the file whose triangles the MeshCollider on
// the model's object takes.
#include <string>
#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/core.h"
#include "engine/model/model_asset.h"

namespace Kelvane::Engine {

class Renderer;

class Model : public Component {
    KLV_COMPONENT(Model, Component)
public:
    AssetRef<ModelAsset> model;
    std::string colliderMesh;

    // Builds the node tree once; later calls keep it. False when there is no model.
    bool build();
    bool built() const { return built_; }
    // A node's object by its path below the model's object ("Hips/Spine").
    Transform* node(std::string_view path) const { return transform().find(path); }

    void onCreated() override;
    static void describe(ClassBuilder<Model>& c);

private:
    void buildNode(int index, Transform& parent);
    void addMesh(GameObject& object, const ModelNode& node, int primitive);
    void linkMaterials();
    void giveCollider();
    void reportWarnings();

    bool built_ = false;
};

}  // namespace Kelvane::Engine
