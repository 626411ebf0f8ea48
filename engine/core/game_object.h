#pragma once
// A scene object: name, tag, active flag, placement and components. Objects
// belong to a World. An object is either in the scene (its hooks run) or
// detached: a template, or a tree still being built by a loader.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace Kelvane::Engine {

class World;

class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // In the scene: active itself and all ancestors. Detached objects are
    // never active in the hierarchy; activeChain() reads the flags only.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    bool activeChain() const;
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    bool inScene() const { return inScene_; }
    bool destroyPending() const { return destroyPending_; }
    bool keptAcrossLoads() const { return kept_; }
    // The path from the root, "Root/Child/Leaf".
    std::string path() const;

    template <class T>
    T& addComponent() {
        return static_cast<T&>(attach(std::make_unique<T>()));
    }
    Component& addComponent(const ClassInfo& cls) { return attach(cls.create()); }
    Component& attach(std::unique_ptr<Component> component);
    // Room for that many components in all, made at once (a builder that
    // knows how many follow) instead of by doubling as each is added.
    void reserveComponents(std::size_t count) { components_.reserve(count); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    Component* getComponent(const ClassInfo& cls) const;
    // On this object or its descendants, depth first; only on active objects
    // unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visitDown(includeInactive, [&](const GameObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visitDown(includeInactive, [&](const GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // Calls visit(T&) for each such component, in the same order; allocates
    // nothing.
    template <class T, class F>
    void forEachComponentInChildren(bool includeInactive, F&& visit) const {
        visitDown(includeInactive, [&](const GameObject& o) {
            for (auto& c : o.components_)
                if (auto* t = componentAs<T>(c.get())) visit(*t);
            return true;
        });
    }
    // On this object or its ancestors, nearest first, active or not.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Delivers to every component of this object whose class answers `name`,
    // in component order; inactive objects and disabled components answer
    // too. Components added by a handler do not receive this message. Returns
    // the number of handlers called; an argument a handler cannot take is an
    // error in the log. Never allocates.
    int sendMessage(Name name, const MessageArg& arg = {}, SendMode mode = SendMode::DontRequireReceiver);
    // The same for this object and each ancestor.
    int sendMessageUpwards(Name name, const MessageArg& arg = {}, SendMode mode = SendMode::DontRequireReceiver);

    const std::shared_ptr<LifeToken>& lifeToken() const {
        if (!token_) token_ = makeLifeToken(!dead_);
        return token_;
    }
    void onParentChanged();

private:
    friend class World;
    friend class Component;
    template <class F>
    void visitDown(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeChain()) return;
        visitTree(includeInactive, visit);
    }
    template <class F>
    bool visitTree(bool includeInactive, F& visit) const {
        if (!visit(*this)) return false;
        for (Transform* c : transform_.children()) {
            const GameObject& child = c->gameObject();
            if (!includeInactive && !child.activeSelf_) continue;
            if (!child.visitTree(includeInactive, visit)) return false;
        }
        return true;
    }
    int deliver(Name name, const MessageArg& arg);
    void refreshActive();
    void bringComponentToLife(Component& c);
    void takeComponentOutOfLife(Component& c);
    // References to it read empty from here on; freed at the next sweep.
    void markDead() {
        dead_ = true;
        if (token_) token_->alive = false;
    }

    World* world_;
    unsigned long long serial_ = 0;  // order of creation in the world
    // A clone of a template: the template, so that once destroyed the clone
    // can be made new for the next one (see World::instantiate).
    Ref<const GameObject> clonedFrom_;
    // While spent and kept for reuse: the store and the place in it.
    int poolIndex_ = -1;
    std::size_t poolSlot_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;
    bool kept_ = false;
    bool destroyPending_ = false;
    bool tornDown_ = false;        // destruction hooks have run; dead at the next sweep
    bool dead_ = false;            // references read empty; freed (or kept for reuse) at the next sweep
    bool lostComponents_ = false;  // a component of it was destroyed alone: the sweep drops it
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::shared_ptr<LifeToken> token_;  // made by the first lifeToken()
};

inline std::shared_ptr<LifeToken> lifeTokenOf(const GameObject& o) { return o.lifeToken(); }
inline std::shared_ptr<LifeToken> lifeTokenOf(const Transform& t) { return t.gameObject().lifeToken(); }

}  // namespace Kelvane::Engine
