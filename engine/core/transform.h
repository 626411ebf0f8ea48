#pragma once
// Placement of a scene object: local position, rotation and scale relative to
// the parent, ordered children. World values are derived on demand.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/types.h"

namespace Kelvane::Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        touch();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        touch();
    }
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 degrees);
    void setPositionAndRotation(Vec3 p, Quat q) {
        setPosition(p);
        setRotation(q);
    }
    // World scale along the object's own axes (approximate when a turned
    // child of an unevenly scaled parent is skewed).
    Vec3 lossyScale() const;

    // World rotation and rotation-and-scale (local to world) together, the
    // values rotation() and lossyScale() work out, in one walk up the parent
    // chain. A follower reading many placements of one tree (the physics
    // sync) works a child's out from its parent's instead of walking again:
    // worldFrameUnder(parent->worldFrame()) == worldFrame(), bit for bit.
    struct WorldFrame {
        Quat rotation{1, 0, 0, 0};
        glm::mat3 linear{1.0f};
        Vec3 lossyScale() const;
    };
    WorldFrame worldFrame() const;
    WorldFrame worldFrameUnder(const WorldFrame& parentFrame) const;

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }
    void translate(Vec3 worldOffset) { setPosition(position() + worldOffset); }
    void lookAt(Vec3 worldTarget);

    Transform* parent() const { return parent_; }
    // With keepWorld the object keeps its world position, rotation and (as
    // far as three numbers can) its world scale; otherwise its local values
    // are kept and it moves with the new parent. Placing an object under
    // itself or its own descendant is refused with an error in the log.
    void setParent(Transform* parent, bool keepWorld = true);
    Transform& root();
    bool isChildOf(const Transform& ancestor) const;  // true for itself too

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Room for that many children in all (see GameObject::reserveComponents).
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // A direct child by name, or a path "a/b/c" through direct children.
    Transform* find(std::string_view path) const;

    // Change stamps: every change of a placement's local values or parent
    // takes a new, larger stamp from one counter shared by all placements.
    // The world placement changed after stamp s exactly when
    // worldChangeStamp() > s, so a follower (a collider) can skip what did
    // not move without comparing placements.
    std::uint64_t changeStamp() const { return stamp_; }
    std::uint64_t worldChangeStamp() const;    // the newest along the parent chain
    static std::uint64_t latestChangeStamp();  // the newest of any placement
    // The newest stamp anywhere in this placement's subtree: changes of its
    // own and its descendants' placements, children joining, leaving or
    // changing order, objects in it turning on or off, components joining
    // or being enabled, and whatever a component reports through
    // markTreeChanged(). A follower of a whole tree (the interface layout)
    // skips a tree whose stamp it has seen.
    std::uint64_t treeChangeStamp() const { return treeStamp_; }
    // The tree stamp leaving out moves (changes of local position, rotation
    // or scale) of the placements in the subtree; a new parent still counts.
    // A follower that works in local units and takes moves over one by one
    // (the interface layout) needs to redo a whole tree only when this rises.
    // Turning or moving a world-space canvas, or anything above it, leaves it
    // still.
    std::uint64_t contentChangeStamp() const { return contentStamp_; }
    // Takes a new stamp for the subtree without moving anything.
    void markTreeChanged();
    // A raised tree stamp also lists the tree's root with its world
    // (World::changedTrees), so that a follower finds the changed trees
    // without looking at every root.

    // A followed placement (the interface layout follows its world-space
    // canvases) is listed with its world (World::takeChangedFollowed) as
    // soon as its tree stamp rises, so that its follower looks at none of
    // the steady ones. Copies of an object are not followed.
    void setFollowed(bool followed);
    bool followed() const { return (follow_ & kFollowed) != 0; }

private:
    friend class World;
    void detachFromParent();
    glm::mat3 worldLinear() const;  // rotation and scale from local to world
    void keepWorldScale(const glm::mat3& worldLinear, Vec3 lossy);
    void touch();
    template <bool Move>
    void stampTree(std::uint64_t stamp);
    void listFollowedUpFrom();

    // follow_ bits: followed, and listed in its world's changed followed
    // placements. A followed one not listed yet is waiting for a change.
    static constexpr std::uint8_t kFollowed = 1, kFollowListed = 2, kFollowWaiting = kFollowed;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t stamp_ = 0;
    std::uint64_t treeStamp_ = 0;
    std::uint64_t contentStamp_ = 0;
    bool listedAsChanged_ = false;  // in its world's changedTrees()
    std::uint8_t follow_ = 0;
};

}  // namespace Kelvane::Engine
