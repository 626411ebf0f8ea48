#include "engine/animation/clip_pose.h"

#include "engine/animation/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/math/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Kelvane::Engine {

namespace {
Transform* resolve(GameObject& root, const std::string& path) {
    return path.empty() ? &root.transform() : root.transform().find(path);
}
}  // namespace

void applyBinding(const AnimationClip& clip, int index, GameObject& target, float time) {
    const AnimationClip::Binding& b = clip.bindings()[static_cast<std::size_t>(index)];
    auto value = [&](int component, float current) {
        int curve = b.curves[component];
        if (curve < 0) return current;
        const AnimationCurve& c = clip.curves()[static_cast<std::size_t>(curve)];
        return isStepped(c.property) ? c.evaluateStep(time) : c.evaluate(time);
    };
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
            bool all = b.curves[0] >= 0 && b.curves[1] >= 0 && b.curves[2] >= 0;
            Vec3 e = all ? Vec3(0) : t.localEulerAngles();
            t.setLocalEulerAngles({value(0, e.x), value(1, e.y), value(2, e.z)});
            break;
        }
        case PropertyGroup::LocalScale: {
            Vec3 s = t.localScale();
            t.setLocalScale({value(0, s.x), value(1, s.y), value(2, s.z)});
            break;
        }
        case PropertyGroup::Color:
            if (auto* g = target.getComponent<Graphic>()) {
                Color c = g->color();
                g->setColor({value(0, c.r), value(1, c.g), value(2, c.b), value(3, c.a)});
            }
            break;
        case PropertyGroup::FillAmount:
            if (auto* image = target.getComponent<Image>()) image->setFillAmount(value(0, image->fillAmount()));
            break;
        case PropertyGroup::AnchoredPosition:
            if (auto* rt = target.getComponent<RectTransform>()) {
                Vec2 a = rt->anchoredPosition();
                rt->setAnchoredPosition({value(0, a.x), value(1, a.y)});
            }
            break;
        case PropertyGroup::SizeDelta:
            if (auto* rt = target.getComponent<RectTransform>()) {
                Vec2 d = rt->sizeDelta();
                rt->setSizeDelta({value(0, d.x), value(1, d.y)});
            }
            break;
        case PropertyGroup::Active:
            target.setActive(value(0, target.activeSelf() ? 1.0f : 0.0f) > 0.5f);
            break;
    }
}

void ClipPose::apply(const AnimationClip& clip, GameObject& root, float time) {
    const auto& bindings = clip.bindings();
    if (boundTo_ != &clip || root_ != &root || targets_.size() != bindings.size()) {
        targets_.assign(bindings.size(), Ref<Transform>());
        boundTo_ = &clip;
        root_ = &root;
    }
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        Transform* t = targets_[i].get();
        if (!t) {
            t = resolve(root, bindings[i].path);
            targets_[i].reset(t);
        }
        if (t) applyBinding(clip, static_cast<int>(i), t->gameObject(), time);
    }
}

}  // namespace Kelvane::Engine
