/*
 * Ties a component to its object and, through it, to the world. Enabling goes through the owner,
 * which brings the component to life or takes it out, while routines and delayed calls are kept by
 * the world with this component as their target. Apart from the calls that test owner_ first,
 * these need an attached component.
 */
#include "engine/core/component.h"

#include <typeinfo>

#include "engine/core/describe.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

// base stays null, which ends the walk in ClassInfo::isA.
const ClassInfo& Component::staticClass() {
    static const ClassInfo info = [] {
        ClassInfo c;
        c.name = "Component";
        c.type = &typeid(Component);
        return c;
    }();
    return info;
}

Component::~Component() { markDead(); }

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

SceneOrder Component::sceneOrder() const { return {owner_ ? owner_->serial_ : 0, serial_}; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

// The flag changes before the owner is told, so isActiveAndEnabled() already gives the new answer
// to whatever the owner runs.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) World::noteLeave();
    if (!owner_) return;
    owner_->transform().markTreeChanged();
    if (!owner_->activeInHierarchy()) return;
    if (enabled)
        owner_->bringComponentToLife(*this);
    else
        owner_->takeComponentOutOfLife(*this);
}

void Component::startRoutine(Name name, Routine routine) {
    // A disabled component may run routines; an inactive object may not.
    if (!owner_) return;
    if (!owner_->activeInHierarchy() || tornDown_) {
        world().log().error("routine \"" + name.str() + "\" of " + classInfo().name + " not started: object \"" +
                            owner_->path() + "\" is " + (tornDown_ ? "destroyed" : "inactive"));
        return;
    }
    world().routines().start(*this, name, std::move(routine));
}

void Component::stopRoutines(Name name) { world().routines().stop(*this, name); }
void Component::stopAllRoutines() { world().routines().stopAll(*this); }
int Component::runningRoutines(Name name) const { return world().routines().count(*this, name); }

void Component::invoke(Name op, float delay) {
    World& w = world();
    // At time 12 a delay of 0.5 is due at 12.5. The frame is kept too, since with a delay of 0 the
    // time alone could not tell this frame from the next.
    w.invokes_.push_back({Ref<Component>(this), op, w.time().time() + delay, w.time().frameCount()});
}

// Entries are emptied, not erased, so the list keeps its length and order.
void Component::cancelInvokes() {
    for (auto& i : world().invokes_)
        if (i.target.get() == this) i.target.reset();
}

}  // namespace Kelvane::Engine
