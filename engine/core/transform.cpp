#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include <atomic>

#include "engine/core/game_object.h"
#include "engine/math/math.h"

namespace Kelvane::Engine {

namespace {
std::atomic<std::uint64_t> latestStamp{0};
}

// Every placement change comes through here: one walk up without branches,
// gathering the follow bits on the way; a followed placement among them
// (rare) is listed after it.
template <bool Move>
inline void Transform::stampTree(std::uint64_t stamp) {
    Transform* t = this;
    std::uint8_t follow = 0;
    for (;; t = t->parent_) {
        t->treeStamp_ = stamp;
        if constexpr (!Move) t->contentStamp_ = stamp;
        follow |= t->follow_;
        if (!t->parent_) break;
    }
    if (!t->listedAsChanged_) t->owner_->world().listChangedTree(*t);
    if (follow & kFollowed) [[unlikely]]
        listFollowedUpFrom();
}

void Transform::touch() {
    stamp_ = latestStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    stampTree<true>(stamp_);
}

void Transform::markTreeChanged() { stampTree<false>(latestStamp.fetch_add(1, std::memory_order_relaxed) + 1); }

[[gnu::noinline, gnu::cold]] void Transform::listFollowedUpFrom() {
    World& world = owner_->world();
    for (Transform* t = this; t; t = t->parent_)
        if (t->follow_ == kFollowWaiting) world.listChangedFollowed(*t);
}

void Transform::setFollowed(bool followed) {
    if (followed)
        follow_ |= kFollowed;
    else
        follow_ &= static_cast<std::uint8_t>(~kFollowed);
}

std::uint64_t Transform::latestChangeStamp() { return latestStamp.load(std::memory_order_relaxed); }

std::uint64_t Transform::worldChangeStamp() const {
    std::uint64_t newest = stamp_;
    for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->stamp_);
    return newest;
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    touch();
}
Vec3 Transform::localEulerAngles() const { return Math::toEuler(localRotation_); }
void Transform::setLocalEulerAngles(Vec3 d) {
    localRotation_ = Math::fromEuler(d);
    touch();
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    touch();
}

// A child's world rotation from its parent's; rotation() and worldFrame()
// both use it, so that they agree to the last bit.
static Quat rotationUnder(Quat parentWorld, Quat local) { return glm::normalize(parentWorld * local); }

Quat Transform::rotation() const {
    return parent_ ? rotationUnder(parent_->rotation(), localRotation_) : localRotation_;
}

void Transform::setRotation(Quat world) {
    world = glm::normalize(world);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world;
    touch();
}

Vec3 Transform::eulerAngles() const { return Math::toEuler(rotation()); }
void Transform::setEulerAngles(Vec3 d) { setRotation(Math::fromEuler(d)); }

static glm::mat3 scaleMatrix(Vec3 s) {
    glm::mat3 m(0.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    m[2][2] = s.z;
    return m;
}

static glm::mat3 localLinear(Quat rotation, Vec3 scale) { return glm::mat3_cast(rotation) * scaleMatrix(scale); }

glm::mat3 Transform::worldLinear() const {
    glm::mat3 local = localLinear(localRotation_, localScale_);
    return parent_ ? parent_->worldLinear() * local : local;
}

Transform::WorldFrame Transform::worldFrame() const {
    if (!parent_) return {localRotation_, localLinear(localRotation_, localScale_)};
    return worldFrameUnder(parent_->worldFrame());
}

Transform::WorldFrame Transform::worldFrameUnder(const WorldFrame& parentFrame) const {
    return {rotationUnder(parentFrame.rotation, localRotation_),
            parentFrame.linear * localLinear(localRotation_, localScale_)};
}

Vec3 Transform::WorldFrame::lossyScale() const {
    // The world scale along the object's own axes: exact unless a turned
    // child of an unevenly scaled parent is skewed, which three numbers
    // cannot hold.
    glm::mat3 m = glm::transpose(glm::mat3_cast(rotation)) * linear;
    return {m[0][0], m[1][1], m[2][2]};
}

Vec3 Transform::lossyScale() const { return worldFrame().lossyScale(); }

Vec3 Transform::forward() const { return rotation() * Math::kForward; }
Vec3 Transform::right() const { return rotation() * Math::kRight; }
Vec3 Transform::up() const { return rotation() * Math::kUp; }

Vec3 Transform::transformPoint(Vec3 p) const {
    Vec3 inParent = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

static float safeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::lookAt(Vec3 target) { setRotation(Math::lookRotation(target - position())); }

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_->markTreeChanged();
    parent_ = nullptr;
    touch();
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && &parent->gameObject().world() != &owner_->world()) return;
    if (parent && parent->isChildOf(*this)) {
        owner_->world().log().error("\"" + owner_->path() + "\" cannot be placed under \"" +
                                    parent->gameObject().path() + "\", which is inside it");
        return;
    }
    Vec3 p = position();
    Quat r = rotation();
    glm::mat3 linear = worldLinear();
    Vec3 lossy = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Along the new ancestors, and for this placement's own content: what
    // it is laid out within may differ now.
    markTreeChanged();
    if (keepWorld) {
        setPosition(p);
        setRotation(r);
        keepWorldScale(linear, lossy);
    }
    owner_->onParentChanged();
}

void Transform::keepWorldScale(const glm::mat3& worldLinear, Vec3 lossy) {
    glm::mat3 parentLinear = parent_ ? parent_->worldLinear() : glm::mat3(1.0f);
    if (std::fabs(glm::determinant(parentLinear)) > 1e-12f) {
        glm::mat3 local = glm::transpose(glm::mat3_cast(localRotation_)) * glm::inverse(parentLinear) * worldLinear;
        localScale_ = {local[0][0], local[1][1], local[2][2]};
        return;
    }
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);  // a flattened parent: keep what can be kept
    localScale_ = {safeDiv(lossy.x, ps.x), safeDiv(lossy.y, ps.y), safeDiv(lossy.z, ps.z)};
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    parent_->markTreeChanged();
}

Transform* Transform::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->gameObject().name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(at);
}

}  // namespace Kelvane::Engine
