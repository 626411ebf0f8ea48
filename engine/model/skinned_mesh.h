#pragma once
// The skin of one skinned mesh a Model built: the joints (objects of the
// model's node tree, found by path below the model's object), their inverse
// bind matrices, and per frame the joint matrices the GPU skins the mesh
// with, and bounds that follow the pose.
//
// pose() works in the space of the model's object: each joint's placement
// relative to it is composed down the joint tree, so posing costs one matrix
// product per joint and allocates nothing once the joints are found.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/core/core.h"
#include "engine/render/render_mesh.h"

namespace Kelvane::Engine {

class ModelAsset;

class SkinnedMesh : public Component {
    KLV_COMPONENT(SkinnedMesh, Component)
public:
    SkinnedMesh() = default;
    SkinnedMesh(const SkinnedMesh& other);

    // Set by the Model that builds the mesh's object.
    void bind(std::shared_ptr<const ModelAsset> model, int skin);

    // Joint matrices of the current pose, from the mesh's own space to its
    // posed place in that same space (what the vertex shader applies before
    // the object's model matrix). Empty when the joints cannot be found.
    const std::vector<glm::mat4>& pose() const;
    const std::vector<glm::mat4>& jointMatrices() const { return matrices_; }
    std::size_t jointCount() const;

    // World-space box around the posed mesh (as of the last pose()).
    Bounds worldBounds() const;

    static void describe(ClassBuilder<SkinnedMesh>& c);

private:
    bool resolve() const;

    std::shared_ptr<const ModelAsset> model_;
    int skin_ = -1;
    // Derived from the joints' placements, so kept up to date by pose()
    // even on a const mesh (the renderer only reads the scene).
    mutable Ref<Transform> root_;                 // the model's object
    mutable std::vector<Ref<Transform>> joints_;  // in parents-first order
    mutable std::vector<int> order_;              // skin joint index per entry of joints_
    mutable std::vector<int> parentEntry_;        // entry of the parent joint, or -1
    mutable std::vector<glm::mat4> relative_;     // per entry: joint to root space
    mutable std::vector<glm::mat4> matrices_;     // per skin joint
    mutable Bounds rootBounds_;                   // in root space
};

}  // namespace Kelvane::Engine
