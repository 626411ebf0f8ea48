#include "engine/core/world.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/class_info.h"
#include "engine/core/event_list.h"

namespace Kelvane::Engine {

namespace detail {
std::size_t nextServiceId() {
    static std::size_t next = 0;
    return next++;
}
}  // namespace detail

World::World(std::uint64_t seed) : random_(seed) {}

World::~World() {
    // Run destruction hooks while everything still exists, then free.
    for (auto& o : objects_)
        if (o->inScene_ && !o->transform_.parent() && !o->destroyPending_) destroyTree(*o);
    routines_.resumeReady();  // lets cancelled routines be freed
    components_.clear();
    objects_.clear();
}

// ---- objects -------------------------------------------------------------------

GameObject& World::makeObject(std::string name, Transform* parent, bool live) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) o.transform_.setParent(parent, false);
    if (live) {
        o.inScene_ = true;
        o.refreshActive();
    }
    return o;
}

GameObject& World::createObject(std::string name, Transform* parent) {
    bool live = !parent || parent->gameObject().inScene_;
    return makeObject(std::move(name), parent, live);
}

GameObject& World::createDetached(std::string name, Transform* parent) {
    return makeObject(std::move(name), parent, false);
}

void World::registerComponent(Component& c) { components_.push_back(&c); }

void World::addToScene(GameObject& root) {
    enterScene(root);
    root.refreshActive();
}

void World::addToScene(const std::vector<GameObject*>& roots) {
    for (GameObject* root : roots) enterScene(*root);
    for (GameObject* root : roots) root->refreshActive();
}

void World::enterScene(GameObject& root) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->inScene_) continue;
        o->inScene_ = true;
        for (auto& c : o->components_) registerComponent(*c);
        auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

namespace {
using CopyMap = std::unordered_map<const GameObject*, GameObject*>;

void remapValue(void* field, const FieldType& type, const CopyMap& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef: {
            auto it = map.find(type.refGet(field));
            if (it != map.end()) type.refSet(field, it->second);
            break;
        }
        case FieldKind::Array:
            for (std::size_t i = 0, n = type.arraySize(field); i < n; ++i)
                remapValue(type.arrayAt(field, i), *type.element, map);
            break;
        case FieldKind::Record:
            for (const FieldInfo& f : type.record()->fields) remapValue(f.address(field), *f.type, map);
            break;
        case FieldKind::EventList:
            for (EventCall& call : static_cast<EventList*>(field)->calls) {
                if (auto it = map.find(call.target.get()); it != map.end()) call.target.reset(it->second);
                if (auto it = map.find(call.argument.object.get()); it != map.end())
                    call.argument.object.reset(it->second);
            }
            break;
        default:
            break;
    }
}
}  // namespace

static GameObject& copyTree(World& w, const GameObject& src, Transform* parent, CopyMap& map) {
    GameObject& o = w.createDetached(src.name(), parent);
    o.setTag(src.tag());
    o.setActive(src.activeSelf());
    o.transform().setLocalPosition(src.transform().localPosition());
    o.transform().setLocalRotation(src.transform().localRotation());
    o.transform().setLocalScale(src.transform().localScale());
    for (auto& c : src.components()) {
        std::unique_ptr<Component> copy = c->cloneComponent();
        if (copy) o.attach(std::move(copy));
    }
    map[&src] = &o;
    for (Transform* child : src.transform().children()) copyTree(w, child->gameObject(), &o.transform(), map);
    return o;
}

static GameObject& cloneDetached(World& w, const GameObject& original) {
    CopyMap map;
    GameObject& copy = copyTree(w, original, nullptr, map);
    copy.setName(original.name() + "(Clone)");
    for (auto& [src, dst] : map)
        for (auto& c : dst->components())
            for (const FieldInfo* f : c->classInfo().allFields()) remapValue(f->address(c.get()), *f->type, map);
    return copy;
}

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    GameObject& copy = cloneDetached(*this, original);
    if (parent) copy.transform_.setParent(parent, false);
    addToScene(copy);
    return copy;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    GameObject& copy = cloneDetached(*this, original);
    if (parent) copy.transform_.setParent(parent, false);
    copy.transform_.setPosition(position);
    copy.transform_.setRotation(rotation);
    addToScene(copy);
    return copy;
}

Component* World::counterpart(const Component& original, GameObject& copy) const {
    auto& comps = original.gameObject().components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &original && i < copy.components_.size()) return copy.components_[i].get();
    return nullptr;
}

void World::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(&object), time_.time() + delay});
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    doomed_.push_back(&object);
}

void World::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    doomedComponents_.push_back(&component);
}

void World::keepAcrossLoads(GameObject& object) { object.transform_.root().gameObject().kept_ = true; }

// ---- look-ups --------------------------------------------------------------------

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->inScene_ && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->inScene_ && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

GameObject* World::find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (!o->inScene_ || o->destroyPending_ || o->transform_.parent() || o->name_ != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform_.find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->inScene_ && !o->transform_.parent() && !o->destroyPending_) out.push_back(o.get());
    return out;
}

// ---- scenes ------------------------------------------------------------------------

bool World::loadSceneNow(const std::string& name) {
    if (!sceneLoader_) {
        log_.error("scene \"" + name + "\" not loaded: no scene loader is set");
        return false;
    }
    return sceneLoader_(*this, name);
}

void World::unloadScene() {
    for (GameObject* root : rootObjects())
        if (!root->kept_) destroyTree(*root);
    runDestruction();
}

// ---- destruction -----------------------------------------------------------------

void World::destroyTree(GameObject& root) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : tree) o->destroyPending_ = true;
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            o->takeComponentOutOfLife(*c);
            routines_.stopAll(*c);
        }
        o->activeInHierarchy_ = false;
    }
    for (GameObject* o : tree)
        for (auto& c : o->components_) {
            c->destroyPending_ = true;
            if (c->created_) c->onDestroyed();
        }
    for (GameObject* o : tree) {
        o->token_->alive = false;
        for (auto& c : o->components_) c->token_->alive = false;
    }
    root.transform_.detachFromParent();
    needsSweep_ = true;
}

void World::runDestruction() {
    double now = time_.time();
    for (auto& d : delayed_)
        if (GameObject* o = d.target.get(); o && now >= d.due) {
            destroy(*o);
            d.target.reset();
        }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.target; });

    if (doomed_.empty() && doomedComponents_.empty() && !needsSweep_) return;
    needsSweep_ = false;

    for (std::size_t i = 0; i < doomedComponents_.size(); ++i) {
        Component* c = doomedComponents_[i];
        if (!c->token_->alive) continue;
        if (c->active_) { c->active_ = false; c->onDeactivated(); }
        routines_.stopAll(*c);
        if (c->created_) c->onDestroyed();
        c->token_->alive = false;
    }
    // Destroy hooks may destroy more; the loop takes those too.
    for (std::size_t i = 0; i < doomed_.size(); ++i) {
        GameObject* o = doomed_[i];
        if (o->token_->alive) destroyTree(*o);
    }
    doomed_.clear();
    doomedComponents_.clear();

    std::erase_if(components_, [](Component* c) { return !c->token_->alive; });
    std::erase_if(starting_, [](Component* c) { return !c->token_->alive; });
    for (auto& o : objects_)
        if (o->token_->alive)
            std::erase_if(o->components_, [](auto& c) { return !c->token_->alive; });
    std::erase_if(objects_, [](auto& o) { return !o->token_->alive; });
}

// ---- the frame -----------------------------------------------------------------

void World::runStarts() {
    for (std::size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        c->queuedForStart_ = false;
        if (c->started_ || c->destroyPending_ || !c->active_) continue;
        c->started_ = true;
        c->onStart();
    }
    starting_.clear();
}

void World::runUpdates() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && c->active_ && !c->destroyPending_) c->onUpdate();
    }
}

void World::runInvokes() {
    if (invokes_.empty()) return;
    double now = time_.time();
    auto frame = time_.frameCount();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        Invoke inv = invokes_[i];
        Component* c = inv.target.get();
        if (!c || frame <= inv.frame || now < inv.due) continue;
        invokes_[i].target.reset();
        if (const HandlerInfo* h = c->classInfo().findHandler(inv.op)) {
            h->invoke(*c, MessageArg::none());
        } else {
            log_.error("operation \"" + inv.op.str() + "\" invoked on " + c->classInfo().name + " of \"" +
                       c->gameObject().path() + "\" does not exist");
        }
    }
    std::erase_if(invokes_, [](const Invoke& i) { return !i.target; });
}

void World::step(double unscaledSeconds) {
    time_.advance(unscaledSeconds);
    for (WorldSystem* s : systems_) s->beginFrame(*this);
    for (WorldSystem* s : systems_) s->physicsStep(*this);
    runStarts();
    runUpdates();
    for (WorldSystem* s : systems_) s->afterUpdate(*this);
    routines_.resumeReady();
    runInvokes();
    runDestruction();
    if (hasPendingScene_) {
        hasPendingScene_ = false;
        std::string name = std::move(pendingScene_);
        loadSceneNow(name);
    }
    for (WorldSystem* s : systems_) s->endFrame(*this);
}

void World::removeSystem(WorldSystem& system) { std::erase(systems_, &system); }

void World::drawDebug(DebugDraw& draw) {
    for (Component* c : components_)
        if (c->active_) c->onDebugDraw(draw);
}

void World::notifySettingChanged() {
    for (Component* c : components_) c->onSettingChanged();
}

void World::deliverTriggerEnter(GameObject& trigger, Collider& other) {
    for (std::size_t i = 0; i < trigger.components_.size(); ++i) {
        Component& c = *trigger.components_[i];
        if (c.active_ && !c.destroyPending_) c.onTriggerEnter(other);
    }
}

}  // namespace Kelvane::Engine
