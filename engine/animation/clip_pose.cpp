/*
 * Writes one sampled moment of a clip onto an object tree. ClipPose::apply drops its kept targets
 * when the clip or root differs from last time, then sends bindings through applyBinding and
 * transform tracks through applyTrack. Placement and the active flag are written here, while other
 * groups go to the writer registered for them. The weight blends from whatever the objects hold at
 * that moment, so the order of calls decides the result.
 */
#include "engine/animation/clip_pose.h"

#include "engine/animation/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/animation/property_writer.h"
#include "engine/math/math.h"

namespace Kelvane::Engine {

namespace {
// An empty path means the root itself.
Transform* resolve(GameObject& root, const std::string& path) {
    return path.empty() ? &root.transform() : root.transform().find(path);
}

// Holds references to the clip and binding, so it lives only as long as one applyBinding call and
// a writer must not keep it.
class BindingSample final : public GroupSample {
public:
    BindingSample(const AnimationClip& clip, const AnimationClip::Binding& binding, float time, float weight)
        : clip_(clip), binding_(binding), time_(time), weight_(weight) {}

    // Blended toward the clip's value by the weight; stepped properties
    // switch once the weight reaches one half.
    float value(int component, float current) const override {
        // A negative curve index marks a component the clip does not animate, which then keeps its
        // current value.
        int curve = binding_.curves[component];
        if (curve < 0) return current;
        const AnimationCurve& c = clip_.curves()[static_cast<std::size_t>(curve)];
        if (isStepped(c.property)) return weight_ >= 0.5f ? c.evaluateStep(time_) : current;
        // With current 2, clip value 6 and weight 0.25 this gives 3.
        return current + (c.evaluate(time_) - current) * weight_;
    }

private:
    const AnimationClip& clip_;
    const AnimationClip::Binding& binding_;
    float time_;
    float weight_;
};
}  // namespace

void applyBinding(const AnimationClip& clip, int index, GameObject& target, float time, float weight) {
    const AnimationClip::Binding& b = clip.bindings()[static_cast<std::size_t>(index)];
    BindingSample sample(clip, b, time, weight);
    auto value = [&](int component, float current) { return sample.value(component, current); };
    Transform& t = target.transform();
    switch (b.group) {
        case PropertyGroup::LocalPosition: {
            Vec3 p = t.localPosition();
            t.setLocalPosition({value(0, p.x), value(1, p.y), value(2, p.z)});
            break;
        }
        case PropertyGroup::LocalEuler: {
            // Only read the current angles back when some are not animated:
            // reading them back may give another triple for the same rotation.
            bool all = b.curves[0] >= 0 && b.curves[1] >= 0 && b.curves[2] >= 0 && weight >= 1;
            // The zeros stand in safely because at weight 1 the current value cancels out of the
            // blend.
            Vec3 e = all ? Vec3(0) : t.localEulerAngles();
            t.setLocalEulerAngles({value(0, e.x), value(1, e.y), value(2, e.z)});
            break;
        }
        case PropertyGroup::LocalScale: {
            Vec3 s = t.localScale();
            t.setLocalScale({value(0, s.x), value(1, s.y), value(2, s.z)});
            break;
        }
        case PropertyGroup::Active:
            // The flag passes through the blend as 1 or 0; a result of exactly 0.5 switches the
            // object off.
            target.setActive(value(0, target.activeSelf() ? 1.0f : 0.0f) > 0.5f);
            break;
        default:
            if (PropertyWriter write = propertyWriter(b.group)) write(target, sample);
            break;
    }
}

void applyTrack(const TransformTrack& track, Transform& target, float time, float weight) {
    Vec4 v = track.evaluate(time);
    // At full weight the key's value is set directly, without reading the current one.
    bool full = weight >= 1;
    switch (track.target) {
        case TrackTarget::Translation: {
            Vec3 p(v);
            target.setLocalPosition(full ? p : glm::mix(target.localPosition(), p, weight));
            break;
        }
        case TrackTarget::Rotation: {
            Quat q = toQuat(v);
            target.setLocalRotation(full ? q : glm::slerp(target.localRotation(), q, weight));
            break;
        }
        case TrackTarget::Scale: {
            Vec3 s(v);
            target.setLocalScale(full ? s : glm::mix(target.localScale(), s, weight));
            break;
        }
    }
}

namespace {
// The kept target of entry i, looked up again while it is empty.
Transform* target(std::vector<Ref<Transform>>& kept, std::size_t i, GameObject& root, const std::string& path) {
    // A path that finds nothing leaves the entry empty, so the search runs again on each apply and
    // an object added later is picked up.
    Transform* t = kept[i].get();
    if (!t) {
        t = resolve(root, path);
        kept[i].reset(t);
    }
    return t;
}
}  // namespace

void ClipPose::apply(const AnimationClip& clip, GameObject& root, float time, float weight) {
    const auto& bindings = clip.bindings();
    const auto& tracks = clip.tracks();
    // The size tests also catch forget(), which empties the lists but leaves boundTo_ and root_ as
    // they were.
    if (boundTo_ != &clip || root_ != &root || targets_.size() != bindings.size() ||
        trackTargets_.size() != tracks.size()) {
        targets_.assign(bindings.size(), Ref<Transform>());
        trackTargets_.assign(tracks.size(), Ref<Transform>());
        boundTo_ = &clip;
        root_ = &root;
    }
    if (weight <= 0) return;
    // Bindings go first, so a track on the same value overrides them at full weight and blends
    // over them below it.
    for (std::size_t i = 0; i < bindings.size(); ++i)
        if (Transform* t = target(targets_, i, root, bindings[i].path))
            applyBinding(clip, static_cast<int>(i), t->gameObject(), time, weight);
    for (std::size_t i = 0; i < tracks.size(); ++i)
        if (Transform* t = target(trackTargets_, i, root, tracks[i].path)) applyTrack(tracks[i], *t, time, weight);
}

}  // namespace Kelvane::Engine
