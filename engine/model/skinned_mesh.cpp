/*
 * Computes the joint matrices that deform a skinned mesh, from the current transforms of the scene
 * objects standing for the joints. After bind(), pose() finds those objects through resolve(),
 * keeps them for later calls, and fills the matrices and a box around the joints in the model
 * object's space. worldBounds() only converts that box, so it reflects the last pose() call.
 */
#include "engine/model/skinned_mesh.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/model/model.h"
#include "engine/model/model_asset.h"

namespace Kelvane::Engine {

KLV_DEFINE_COMPONENT(SkinnedMesh)

void SkinnedMesh::describe(ClassBuilder<SkinnedMesh>&) {}

namespace {

// Scaling the rotation's columns gives translation * rotation * scale without full matrix
// products.
glm::mat4 localMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.localRotation());
    Vec3 s = t.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t.localPosition(), 1);
    return m;
}

// From `t`'s space to `root`'s, walking up; identity when t is root.
glm::mat4 relativeTo(const Transform* t, const Transform& root) {
    glm::mat4 m(1);
    // Each ancestor multiplies from the left, so the node's own placement applies first. A null
    // start gives identity.
    for (; t && t != &root; t = t->parent()) m = localMatrix(*t) * m;
    return m;
}

glm::mat4 worldMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.rotation());
    Vec3 s = t.lossyScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t.position(), 1);
    return m;
}

// A column's length is the scale along that axis, so a mirrored axis counts by its size.
float largestScale(const glm::mat4& m) {
    return std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
}

}  // namespace

// Joints and root are not copied: they belong to the other object's tree, and the copy finds its
// own on its first pose().
SkinnedMesh::SkinnedMesh(const SkinnedMesh& other) : Component(other), model_(other.model_), skin_(other.skin_) {}

void SkinnedMesh::bind(std::shared_ptr<const ModelAsset> model, int skin) {
    model_ = std::move(model);
    skin_ = skin;
    joints_.clear();
    root_.reset();
}

std::size_t SkinnedMesh::jointCount() const {
    return model_ && skin_ >= 0 ? model_->skins[static_cast<std::size_t>(skin_)].joints.size() : 0;
}

bool SkinnedMesh::resolve() const {
    // Reuses the joints while every reference still yields an object; losing one forces a new
    // search.
    if (root_ && !joints_.empty() && std::all_of(joints_.begin(), joints_.end(), [](auto& j) { return j.get(); }))
        return true;
    joints_.clear();
    if (!model_ || skin_ < 0) return false;
    Transform* root = &transform();
    while (root && !root->gameObject().getComponent<Model>()) root = root->parent();
    if (!root) return false;
    root_.reset(root);
    const ModelSkin& skin = model_->skins[static_cast<std::size_t>(skin_)];
    // Parents first: sort the joints by the depth of their paths.
    order_.resize(skin.joints.size());
    // order_ maps an entry to a joint index. Joints with paths "Hips/Spine", "Hips" and
    // "Hips/Spine/Head" give 1, 0, 2.
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    auto depth = [&](int j) {
        const std::string& p = model_->nodes[static_cast<std::size_t>(skin.joints[static_cast<std::size_t>(j)])].path;
        return std::count(p.begin(), p.end(), '/');
    };
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return depth(a) < depth(b); });
    // -1 marks a joint whose parent object is not a joint of this skin.
    parentEntry_.assign(order_.size(), -1);
    for (std::size_t e = 0; e < order_.size(); ++e) {
        const ModelNode& n = model_->nodes[static_cast<std::size_t>(skin.joints[static_cast<std::size_t>(order_[e])])];
        Transform* t = root->find(n.path);
        if (!t) {
            // Emptying the list makes the next call search again instead of using a partial set.
            joints_.clear();
            return false;
        }
        joints_.emplace_back(t);
        // Searching earlier entries is enough, as a parent's path is shorter and sorts first.
        for (std::size_t p = 0; p < e; ++p)
            if (joints_[p].get() == t->parent()) parentEntry_[e] = static_cast<int>(p);
    }
    relative_.resize(order_.size());
    matrices_.resize(order_.size());
    return true;
}

const std::vector<glm::mat4>& SkinnedMesh::pose() const {
    if (!resolve()) {
        matrices_.clear();
        return matrices_;
    }
    const Transform& root = *root_.get();
    const ModelSkin& skin = model_->skins[static_cast<std::size_t>(skin_)];
    // Usually the mesh's object stands unmoved right below the model's.
    glm::mat4 meshPlace = relativeTo(&transform(), root);
    // At the root both the inverse and one product per joint can be skipped.
    bool atRoot = meshPlace == glm::mat4(1);
    glm::mat4 toMesh = atRoot ? meshPlace : glm::inverse(meshPlace);
    Vec3 lo(0), hi(0);
    for (std::size_t e = 0; e < joints_.size(); ++e) {
        const Transform& t = *joints_[e].get();
        int parent = parentEntry_[e];
        // A parent joint's matrix is already computed, thanks to the sort; otherwise the walk up
        // covers the nodes in between.
        relative_[e] =
            (parent >= 0 ? relative_[static_cast<std::size_t>(parent)] : relativeTo(t.parent(), root)) * localMatrix(t);
        // relative_ follows the sorted entries, while matrices_ keeps the skin's own joint order.
        std::size_t j = static_cast<std::size_t>(order_[e]);
        matrices_[j] = atRoot ? relative_[e] * skin.inverseBind[j] : toMesh * relative_[e] * skin.inverseBind[j];
        Vec3 centre(relative_[e][3]);
        // Radius 0.2 at scale 1.5 reaches 0.3, so a joint at height 1 covers 0.7 to 1.3.
        float reach = skin.jointRadius[j] * largestScale(relative_[e]);
        // The first joint starts the box; otherwise the origin would always be inside it.
        lo = e == 0 ? centre - reach : glm::min(lo, centre - reach);
        hi = e == 0 ? centre + reach : glm::max(hi, centre + reach);
    }
    rootBounds_ = {lo, hi};
    return matrices_;
}

Bounds SkinnedMesh::worldBounds() const {
    const Transform* root = root_.get();
    if (!root) return {};
    glm::mat4 m = worldMatrix(*root);
    Bounds out;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of corner choose min or max per axis: 5 is max x, min y, max z. All eight are
        // needed because rotation can make any corner the outermost.
        Vec3 c((corner & 1) ? rootBounds_.max.x : rootBounds_.min.x,
               (corner & 2) ? rootBounds_.max.y : rootBounds_.min.y,
               (corner & 4) ? rootBounds_.max.z : rootBounds_.min.z);
        Vec3 w(m * Vec4(c, 1));
        out.min = corner == 0 ? w : glm::min(out.min, w);
        out.max = corner == 0 ? w : glm::max(out.max, w);
    }
    return out;
}

}  // namespace Kelvane::Engine
