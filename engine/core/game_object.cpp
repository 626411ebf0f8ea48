/*
 * Keeps an object's effective active state in step with its own flag, its parent's state and scene
 * membership, and runs component hooks when that state flips. setActive and onParentChanged both
 * lead to refreshActive, which stores the new state, then handles the components, then recurses
 * into the children. attach brings a late component into the same cycle. Both send methods go
 * through deliver, which finds handlers by class and reports refused arguments.
 */
#include "engine/core/game_object.h"

#include "engine/core/world.h"

namespace Kelvane::Engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// Refs share the life token, which can outlive the object; marking it dead makes them read empty
// instead of returning a dangling pointer.
GameObject::~GameObject() { markDead(); }

bool GameObject::activeChain() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

std::string GameObject::path() const {
    std::string p = name_;
    // Prepends while climbing: "Leaf", then "Child/Leaf", then "Root/Child/Leaf".
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name_ + "/" + p;
    return p;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    transform_.markTreeChanged();
    refreshActive();
}

void GameObject::onParentChanged() { refreshActive(); }

void GameObject::refreshActive() {
    const Transform* parent = transform_.parent();
    // Uses the parent's stored state, so a parent must be refreshed before its children, as the
    // recursion below does. A root counts as having an active parent.
    bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    bool now = inScene_ && activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    // Stored before the hooks run, so a hook that calls setActive on this object is compared with
    // the new state.
    activeInHierarchy_ = now;
    if (!now) World::noteLeave();
    // Hooks may add components or flip this object again; index and re-check.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != now) return;  // a hook changed it; that call did the rest
        Component& c = *components_[i];
        if (now) {
            bringComponentToLife(c);
        } else {
            takeComponentOutOfLife(c);
            world_->routines().stopAll(c);
        }
    }
    if (activeInHierarchy_ != now) return;
    // The children as they are now (a hook may re-parent them), in a list
    // the world lends, so a change of activity allocates nothing.
    ScratchList<Transform*> children(world_->transformScratch_);
    children->assign(transform_.children().begin(), transform_.children().end());
    for (std::size_t i = 0; i < children->size(); ++i) (*children)[i]->gameObject().refreshActive();
}

void GameObject::bringComponentToLife(Component& c) {
    if (c.tornDown_) return;
    if (!c.created_) {
        // Set before the hook, so a nested activation cannot run onCreated twice. If the hook
        // deactivates the object, activation waits for the next time it becomes active.
        c.created_ = true;
        c.onCreated();
        if (!activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.active_) {
        c.active_ = true;
        c.onActivated();
        // onActivated may have deactivated the component again, so active_ is read once more
        // before watchers are told.
        if (!world_->watchers_.empty() && c.active_) world_->tellWatchers(c);
        // The queued flag keeps a component that is toggled before its start from entering the
        // list twice.
        if (!c.started_ && !c.queuedForStart_) {
            c.queuedForStart_ = true;
            world_->starting_.push_back(&c);
        }
    }
}

void GameObject::takeComponentOutOfLife(Component& c) {
    if (!c.active_) return;
    // Cleared before the hook, so a nested call returns at once and onDeactivated runs once per
    // activation.
    c.active_ = false;
    c.onDeactivated();
}

Component& GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.serial_ = ++world_->serials_;
    // The vector holds owning pointers, so c stays valid when a hook adds components and the
    // vector reallocates.
    components_.push_back(std::move(component));
    transform_.markTreeChanged();
    if (inScene_) world_->registerComponent(c);
    if (activeInHierarchy_) bringComponentToLife(c);
    return c;
}

Component* GameObject::getComponent(const ClassInfo& cls) const {
    for (auto& c : components_)
        if (c->classInfo().isA(cls)) return c.get();
    return nullptr;
}

int GameObject::deliver(Name name, const MessageArg& arg) {
    int delivered = 0;
    const std::size_t n = components_.size();  // the components present when sent
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *components_[i];
        if (c.tornDown_) continue;
        const HandlerInfo* h = c.classInfo().findHandler(name);
        if (!h) continue;
        if (h->invoke(c, arg)) {
            ++delivered;
        } else {
            world_->log().error("message \"" + name.str() + "\" to " + c.classInfo().name + " on \"" + path() +
                                "\": the handler takes " + h->parameter + ", the message carries " +
                                toString(arg.kind));
        }
    }
    return delivered;
}

int GameObject::sendMessage(Name name, const MessageArg& arg, SendMode mode) {
    int n = deliver(name, arg);
    // A refused argument is not counted, so a message with only refusals logs the mismatch and
    // then this error too.
    if (n == 0 && mode == SendMode::RequireReceiver)
        world_->log().error("message \"" + name.str() + "\" has no receiver on \"" + path() + "\"");
    return n;
}

int GameObject::sendMessageUpwards(Name name, const MessageArg& arg, SendMode mode) {
    int n = 0;
    // Keep the chain alive while handlers run: a handler may re-parent.
    Ref<GameObject> at(this);
    while (GameObject* o = at.get()) {
        n += o->deliver(name, arg);
        // Read after the handlers have run, so a handler that re-parents the object sends the
        // message up the new chain.
        Transform* p = o->transform_.parent();
        at.reset(p ? &p->gameObject() : nullptr);
    }
    if (n == 0 && mode == SendMode::RequireReceiver)
        world_->log().error("message \"" + name.str() + "\" has no receiver on \"" + path() + "\" or above");
    return n;
}

}  // namespace Kelvane::Engine
