#pragma once
// Base of every component. The engine calls the lifecycle hooks:
//   onCreated      once, the first time its object is active in the hierarchy
//                  (also when the component itself is disabled)
//   onActivated    each time it becomes active: object active in the
//                  hierarchy and component enabled
//   onDeactivated  each time it stops being active, and before onDestroyed
//   onStart        once, before the first frame step in which it is active
//   onUpdate       every frame while active, after onStart
//   onTriggerEnter when a collider enters a trigger on this object (during
//                  the physics step)
//   onDestroyed    once, when the object or component is destroyed, if it
//                  was ever created
//   onSettingChanged, onDebugDraw: scene-editor hooks with no effect in play;
//                  only World::notifySettingChanged / World::drawDebug call them
//
// Order. When an object comes to life, each component gets onCreated then
// onActivated before the next component's turn, in component order, and the
// children follow in child order (parents first). Deactivation runs
// onDeactivated the same way and stops the routines of every component in
// the tree. Destruction, at the end of the frame, runs onDeactivated for every
// component of the tree, then onDestroyed for every component, parents first.
//
// Hooks may create, clone, activate, deactivate and destroy objects, add
// components and start or stop routines, also of the object being served:
//   - A hook that deactivates its own object ends that activation: the later
//     components are not created or activated now, but when the object is
//     next active (an object deactivated in its own onCreated stays quiet).
//   - A component that becomes active during the onStart pass starts in it;
//     one that becomes active or joins during the onUpdate pass starts and
//     updates from the next frame. A deactivated component is skipped.
//   - Destruction waits for the end of the frame, so a destroyed object still
//     gets its onUpdate in that frame; onDestroyed may destroy more, and that
//     is done in the same pass. Memory is freed only after the pass.
// See docs/engine-core.md.
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/core/class_info.h"
#include "engine/core/message.h"
#include "engine/core/name.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace Kelvane::Engine {

class GameObject;
class Transform;
class World;
class Collider;
class DebugDraw;

// Where a component stands in scene order (World::findObjectsOfType): its
// object's place among the world's objects, which keep the order they were
// made in, then its own among the object's components.
struct SceneOrder {
    unsigned long long object = 0;
    unsigned long long component = 0;
    friend auto operator<=>(const SceneOrder&, const SceneOrder&) = default;
};

class Component {
public:
    // The class whose KLV_COMPONENT declared the description in use; a class
    // without its own declaration inherits its base's.
    using KlvClass = Component;
    Component() = default;
    virtual ~Component();

    static const ClassInfo& staticClass();
    virtual const ClassInfo& classInfo() const { return staticClass(); }
    virtual std::unique_ptr<Component> cloneComponent() const = 0;

    GameObject& gameObject() const { return *owner_; }
    bool attached() const { return owner_ != nullptr; }  // added to an object
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Timed routines of this component; see routine.h. Starting one while the
    // object is inactive is an error in the log and runs nothing.
    void startRoutine(Name name, Routine routine);
    void startRoutine(std::string_view name, Routine routine) { startRoutine(Name(name), std::move(routine)); }
    void stopRoutines(Name name);  // every running routine of that name
    void stopRoutines(std::string_view name) { stopRoutines(Name(name)); }
    void stopAllRoutines();
    int runningRoutines(Name name) const;
    int runningRoutines() const { return liveRoutines_; }

    // Calls the operation `op` of this component by name after `delay`
    // scaled seconds (at the earliest in the next frame; standing still at
    // time scale 0), also while its object is inactive. An operation that does
    // not exist or needs an argument is an error in the log when due.
    void invoke(Name op, float delay);
    void invoke(std::string_view op, float delay) { invoke(Name(op), delay); }
    void cancelInvokes();

    // Lifecycle hooks.
    virtual void onCreated() {}
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onDestroyed() {}
    virtual void onSettingChanged() {}
    virtual void onDebugDraw(DebugDraw&) {}

    const std::shared_ptr<LifeToken>& lifeToken() const {
        if (!token_) token_ = makeLifeToken(!dead_);
        return token_;
    }
    SceneOrder sceneOrder() const;

protected:
    // A copy takes the fields, never the engine state of the original; an
    // assignment (a spent clone made new, see ClassBuilder::reusableClones)
    // leaves the engine state to the world.
    Component(const Component& other) : enabled_(other.enabled_) {}
    Component& operator=(const Component&) { return *this; }

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    // References to it read empty from here on.
    void markDead() {
        dead_ = true;
        if (token_) token_->alive = false;
    }

    GameObject* owner_ = nullptr;
    unsigned long long serial_ = 0;             // order of attachment
    mutable std::shared_ptr<LifeToken> token_;  // made by the first lifeToken()
    bool dead_ = false;                         // references read empty
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;  // onActivated called and onDeactivated not yet
    bool started_ = false;
    bool queuedForStart_ = false;
    bool destroyPending_ = false;
    bool tornDown_ = false;  // onDestroyed has run (or was due)
    int liveRoutines_ = 0;
};

inline std::shared_ptr<LifeToken> lifeTokenOf(const Component& c) { return c.lifeToken(); }

}  // namespace Kelvane::Engine

// Declares the engine plumbing of a component class. Put it first in the
// class body and KLV_DEFINE_COMPONENT(Class) in one source file; describe the
// authored fields and the operations reachable by name in
//   static void describe(Kelvane::Engine::ClassBuilder<Class>& c);
#define KLV_COMPONENT(Class, Base)                                                                                  \
public:                                                                                                             \
    using Super = Base;                                                                                             \
    using KlvClass = Class;                                                                                         \
    static constexpr bool klvOverridesUpdate() {                                                                    \
        return !std::is_same_v<decltype(&Class::onUpdate), void (::Kelvane::Engine::Component::*)()>;               \
    }                                                                                                               \
    static const ::Kelvane::Engine::ClassInfo& staticClass();                                                       \
    const ::Kelvane::Engine::ClassInfo& classInfo() const override { return staticClass(); }                        \
    std::unique_ptr<::Kelvane::Engine::Component> cloneComponent() const override { return cloneAs<Class>(*this); } \
                                                                                                                    \
private:

#define KLV_DEFINE_COMPONENT(Class)                                                                        \
    const ::Kelvane::Engine::ClassInfo& Class::staticClass() {                                             \
        static const ::Kelvane::Engine::ClassInfo& info = ::Kelvane::Engine::describeClass<Class>(#Class); \
        return info;                                                                                       \
    }

namespace Kelvane::Engine {

// The component as a T, or null: a compare along the class descriptions for
// classes that declare KLV_COMPONENT, a dynamic_cast for any other type.
template <class T>
T* componentAs(Component* c) {
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, Component>) {
        return c;
    } else if constexpr (requires { typename Plain::KlvClass; }) {
        if constexpr (std::is_same_v<typename Plain::KlvClass, Plain>) {
            return c && c->classInfo().isA(Plain::staticClass()) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    } else {
        return dynamic_cast<T*>(c);
    }
}

template <class T>
std::unique_ptr<Component> cloneAs(const T& original) {
    if constexpr (std::is_abstract_v<T>) {
        return nullptr;
    } else {
        return std::make_unique<T>(original);
    }
}
}  // namespace Kelvane::Engine
