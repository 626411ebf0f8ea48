#pragma once
// Base of every component. The engine calls the lifecycle hooks:
//   onCreated      once, the first time the object is active after it was made
//   onActivated    each time the component becomes active (object active in
//                  the hierarchy and component enabled)
//   onDeactivated  each time it stops being active, and before destruction
//   onStart        once, just before the first frame step in which it is active
//   onUpdate       every frame while active (after onStart)
//   onTriggerEnter when a collider enters a trigger on this object
//   onDestroyed    when the object or component is destroyed (if created)
//   onSettingChanged, onDebugDraw: scene-editor hooks with no effect in play
// For one object coming to life, each component gets onCreated then
// onActivated before the next component's; parents before children.
#include <memory>
#include <string_view>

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

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    static const ClassInfo& staticClass();
    virtual const ClassInfo& classInfo() const { return staticClass(); }
    virtual std::unique_ptr<Component> cloneComponent() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Timed routines of this component; see routine.h.
    void startRoutine(Name name, Routine routine);
    void startRoutine(std::string_view name, Routine routine) { startRoutine(Name(name), std::move(routine)); }
    void stopRoutines(Name name);  // every running routine of that name
    void stopRoutines(std::string_view name) { stopRoutines(Name(name)); }
    void stopAllRoutines();
    int runningRoutines(Name name) const;
    int runningRoutines() const { return liveRoutines_; }

    // Calls the operation `op` of this component by name after `delay`
    // scaled seconds (at the earliest in the next frame).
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

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

protected:
    // A copy takes the fields, never the engine state of the original.
    Component(const Component& other) : enabled_(other.enabled_) {}

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;   // onActivated called and onDeactivated not yet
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
#define KLV_COMPONENT(Class, Base)                                                        \
public:                                                                                   \
    using Super = Base;                                                                   \
    static const ::Kelvane::Engine::ClassInfo& staticClass();                             \
    const ::Kelvane::Engine::ClassInfo& classInfo() const override { return staticClass(); } \
    std::unique_ptr<::Kelvane::Engine::Component> cloneComponent() const override {       \
        return cloneAs<Class>(*this);                                                     \
    }                                                                                     \
                                                                                          \
private:

#define KLV_DEFINE_COMPONENT(Class)                                                       \
    const ::Kelvane::Engine::ClassInfo& Class::staticClass() {                            \
        static const ::Kelvane::Engine::ClassInfo& info =                                 \
            ::Kelvane::Engine::describeClass<Class>(#Class);                              \
        return info;                                                                      \
    }

namespace Kelvane::Engine {
template <class T>
std::unique_ptr<Component> cloneAs(const T& original) {
    if constexpr (std::is_abstract_v<T>) {
        return nullptr;
    } else {
        return std::make_unique<T>(original);
    }
}
}  // namespace Kelvane::Engine
