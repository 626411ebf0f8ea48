#include "engine/core/world.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "engine/core/class_info.h"
#include "engine/core/event_list.h"

namespace Kelvane::Engine {

namespace detail {
std::size_t nextServiceId() {
    static std::size_t next = 0;
    return next++;
}
}  // namespace detail

namespace {
std::atomic<std::uint64_t> leaves{0};
}

std::uint64_t World::leaveCount() { return leaves.load(std::memory_order_relaxed); }
void World::noteLeave() { leaves.fetch_add(1, std::memory_order_relaxed); }

World::World(std::uint64_t seed) : random_(seed) {}

World::~World() {
    noteLeave();
    // Run the hooks while everything still exists; objects made by those
    // hooks stay detached and quiet.
    ending_ = true;
    {
        Busy busy(*this);
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            GameObject& o = *objects_[i];
            const Transform* parent = o.transform_.parent();
            if (o.inScene_ && !o.tornDown_ && (!parent || !parent->gameObject().inScene_)) destroyTree(o);
        }
        routines_.clear();
    }
    components_.clear();
    updating_.clear();
    starting_.clear();
    objects_.clear();
}

// ---- objects -------------------------------------------------------------------

GameObject& World::makeObject(std::string name, Transform* parent, bool live) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.serial_ = ++serials_;
    // What setParent(parent, false) does for an object without children or
    // components, less the world placement it works out to keep and the
    // activity check, done below for a live object: a builder makes many.
    if (parent && &parent->gameObject().world() == this) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.transform_.markTreeChanged();
    }
    if (live && !ending_) {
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

void World::registerComponent(Component& c) {
    components_.push_back(&c);
    // A class that does not declare KLV_COMPONENT reads its base's
    // description, which cannot say whether it has a frame hook: walk it.
    const ClassInfo& cls = c.classInfo();
    if (cls.updates || !cls.type || typeid(c) != *cls.type) updating_.push_back(&c);
}

void World::tellWatchers(Component& c) {
    bool gone = false;
    for (std::size_t i = 0; i < watchers_.size(); ++i) {
        if (auto w = watchers_[i].lock())
            w->componentActivated(c);
        else
            gone = true;
    }
    if (gone) std::erase_if(watchers_, [](const std::weak_ptr<ActivationWatcher>& w) { return w.expired(); });
}

void World::addToScene(GameObject& root) {
    if (ending_) return;
    joinScene(root);
    root.refreshActive();
    tellSystemsJoined();
}

void World::addToScene(const std::vector<GameObject*>& roots) {
    if (ending_) return;
    // Every tree joins the scene before the first hook runs, so look-ups
    // made by those hooks find the whole loaded scene.
    for (GameObject* root : roots) joinScene(*root);
    for (GameObject* root : roots) root->refreshActive();
    tellSystemsJoined();
}

void World::tellSystemsJoined() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterJoining(*this);
}

void World::joinScene(GameObject& root) {
    // Depth first, parents before children, as the objects were made.
    ScratchList<GameObject*> stack(objectScratch_);
    stack->push_back(&root);
    while (!stack->empty()) {
        GameObject* o = stack->back();
        stack->pop_back();
        if (o->inScene_ || o->tornDown_) continue;
        o->inScene_ = true;
        ++joins_;
        for (auto& c : o->components_) registerComponent(*c);
        auto& kids = o->transform_.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack->push_back(&(*it)->gameObject());
    }
}

// ---- cloning (the copy itself and the store of spent clones: world_clones.cpp) ----

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    GameObject& copy = cloneDetached(original);
    if (parent) {
        copy.transform_.setParent(parent, false);  // the original's local values, under the parent
    } else {
        copy.transform_.setPosition(original.transform().position());
        copy.transform_.setRotation(original.transform().rotation());
    }
    addToScene(copy);
    return copy;
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    GameObject& copy = cloneDetached(original);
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

// ---- destruction requests ----------------------------------------------------------

void World::destroy(GameObject& object, float delay) {
    if (object.tornDown_) return;
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(&object), time_.time() + delay});
        return;
    }
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    noteLeave();
    doomed_.push_back(&object);
}

void World::destroy(Component& component) {
    if (component.destroyPending_ || component.tornDown_) return;
    component.destroyPending_ = true;
    noteLeave();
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
    forEachWithTag(tag, [&](GameObject& o) {
        out.push_back(&o);
        return true;
    });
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
    if (!sceneLoader_(*this, name)) return false;
    activeScene_ = name;
    ++sceneLoads_;
    return true;
}

void World::unloadScene() {
    {
        Busy busy(*this);
        // Destroy hooks may make new objects; those go too. A hook that makes
        // one on every pass would never let this end, hence the bound.
        constexpr int kPasses = 16;
        int pass = 0;
        ScratchList<GameObject*> rootList(objectScratch_);
        for (; pass < kPasses; ++pass) {
            // Only a new object, a new parent or a tree joining the scene can
            // make a root the last pass did not see.
            const ShapeMark before = shapeMark();
            rootList->clear();
            for (auto& o : objects_)
                if (o->inScene_ && !o->transform_.parent() && !o->destroyPending_) rootList->push_back(o.get());
            bool any = false;
            for (GameObject* root : *rootList)
                if (!root->kept_ && !root->tornDown_) {
                    destroyTree(*root);
                    any = true;
                }
            if (!any || shapeMark() == before) break;
        }
        if (pass == kPasses) log_.error("scene unload: destroy hooks keep making objects; some were left");
        runDestruction();
    }
    sweep();
}

World::ShapeMark World::shapeMark() const { return {serials_, joins_, Transform::latestChangeStamp()}; }

// ---- destruction -----------------------------------------------------------------

void World::destroyTree(GameObject& root) {
    noteLeave();
    // Hooks may add objects to the tree or move others into it: repeat until
    // every object in it has been through the hooks.
    ScratchList<GameObject*> treeList(objectScratch_), stackList(objectScratch_);
    std::vector<GameObject*>& tree = *treeList;
    std::vector<GameObject*>& stack = *stackList;
    // Whether the first walk saw the whole tree: no object was made, moved or
    // joined the scene while the hooks ran.
    bool unchanged = false;
    for (bool first = true;; first = false) {
        const ShapeMark walked = shapeMark();
        tree.clear();
        stack.assign(1, &root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->tornDown_) {
                tree.push_back(o);
                o->tornDown_ = true;
                o->destroyPending_ = true;
                o->inScene_ = false;  // nothing comes to life in it again
                o->activeInHierarchy_ = false;
            }
            auto& kids = o->transform_.children();
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
        if (tree.empty()) break;
        // Hooks may add components: walk by index.
        for (GameObject* o : tree)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.tornDown_) continue;
                o->takeComponentOutOfLife(c);
                routines_.stopAll(c);
            }
        for (GameObject* o : tree)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (c.tornDown_) continue;
                c.tornDown_ = true;
                c.destroyPending_ = true;
                if (c.created_) c.onDestroyed();
            }
        if (first && shapeMark() == walked) {
            unchanged = true;
            break;
        }
    }
    // Dead from here on; freed by the next sweep.
    auto kill = [](GameObject& o) {
        o.markDead();
        for (auto& c : o.components_) c->markDead();
    };
    if (unchanged) {
        for (GameObject* o : tree) kill(*o);
    } else {
        stack.assign(1, &root);
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            kill(*o);
            for (Transform* t : o->transform_.children()) stack.push_back(&t->gameObject());
        }
    }
    root.transform_.detachFromParent();
    if (root.clonedFrom_) spentClones_.push_back(&root);
    needsSweep_ = true;
}

void World::destroyComponentNow(Component& c) {
    noteLeave();
    c.owner_->transform().markTreeChanged();
    c.tornDown_ = true;
    c.destroyPending_ = true;
    c.owner_->takeComponentOutOfLife(c);
    routines_.stopAll(c);
    if (c.created_) c.onDestroyed();
    routines_.stopAll(c);  // its object is still active: the hook could start one
    c.markDead();
    c.owner_->lostComponents_ = true;
    needsSweep_ = true;
}

void World::runDestruction() {
    // A destroy hook that unloads the scene comes back here: the outer pass
    // takes whatever the inner one would have.
    if (destroying_) return;
    destroying_ = true;
    Busy busy(*this);

    double now = time_.time();
    for (auto& d : delayed_)
        if (GameObject* o = d.target.get(); o && now + 1e-5 >= d.due) {
            destroy(*o);
            d.target.reset();
        }
    std::erase_if(delayed_, [](const DelayedDestroy& d) { return !d.target; });

    // Destroy hooks may destroy more; the loops take those too.
    std::size_t ci = 0, oi = 0;
    while (ci < doomedComponents_.size() || oi < doomed_.size()) {
        for (; ci < doomedComponents_.size(); ++ci) {
            Component* c = doomedComponents_[ci];
            if (!c->tornDown_ && !c->owner_->tornDown_) destroyComponentNow(*c);
        }
        for (; oi < doomed_.size(); ++oi) {
            GameObject* o = doomed_[oi];
            if (!o->tornDown_) destroyTree(*o);
        }
    }
    doomed_.clear();
    doomedComponents_.clear();
    destroying_ = false;
}

void World::sweep() {
    if (busy_ > 0 || !needsSweep_) return;
    needsSweep_ = false;
    // The lists hold components that joined the scene; every one of those
    // that died was marked dead by its teardown.
    std::erase_if(components_, [](Component* c) { return c->dead_; });
    std::erase_if(updating_, [](Component* c) { return c->dead_; });
    std::erase_if(starting_, [](Component* c) { return c->dead_; });
    // One pass: the living keep their order, the dead wait in a list until
    // nothing alive points at them. A destructor that sweeps again finds
    // the member list empty.
    std::vector<std::unique_ptr<GameObject>> dying = std::move(dying_);
    std::size_t kept = 0;
    for (auto& o : objects_) {
        if (!o->dead_) {
            if (o->lostComponents_) {
                o->lostComponents_ = false;
                std::erase_if(o->components_, [](auto& c) { return c->dead_; });
            }
            objects_[kept++] = std::move(o);
            continue;
        }
        for (auto& c : o->components_) c->markDead();  // also ones added after the teardown
        // Nothing alive keeps a pointer to a freed object.
        Transform* parent = o->transform_.parent();
        if (parent && !parent->gameObject().dead_) o->transform_.detachFromParent();
        const auto& kids = o->transform_.children();
        if (std::any_of(kids.begin(), kids.end(), [](Transform* t) { return !t->gameObject().dead_; })) {
            ScratchList<Transform*> children(transformScratch_);
            children->assign(kids.begin(), kids.end());
            for (Transform* child : *children)
                if (!child->gameObject().dead_) child->detachFromParent();
        }
        dying.push_back(std::move(o));
    }
    objects_.resize(kept);
    // Listed trees of dead objects leave the list (and may be listed again
    // if the object is reused).
    std::erase_if(changedTrees_, [](Transform* t) {
        if (!t->gameObject().dead_) return false;
        t->listedAsChanged_ = false;
        return true;
    });
    std::erase_if(changedFollowed_, [](Transform* t) {
        if (!t->gameObject().dead_) return false;
        t->follow_ = 0;
        return true;
    });
    keepSpentClones();
    // Dead objects are freed, or go to the store they were given a place in.
    for (auto& o : dying) {
        if (o->poolIndex_ >= 0) {
            ClonePool& pool = pools_[static_cast<std::size_t>(o->poolIndex_)];
            pool.held[o->poolSlot_] = std::move(o);
        }
    }
    dying.clear();
    dying_ = std::move(dying);
}

void World::forgetChangedTrees() {
    for (Transform* t : changedTrees_) t->listedAsChanged_ = false;
    changedTrees_.clear();
}

void World::takeChangedFollowed(std::vector<Transform*>& taken) {
    taken.clear();
    taken.swap(changedFollowed_);
    for (Transform* t : taken) t->follow_ &= static_cast<std::uint8_t>(~Transform::kFollowListed);
}

void World::listChangedFollowed(Transform& t) {
    if (t.follow_ != Transform::kFollowWaiting) return;
    t.follow_ |= Transform::kFollowListed;
    changedFollowed_.push_back(&t);
}

// ---- the frame -----------------------------------------------------------------

void World::runStarts() {
    for (std::size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        c->queuedForStart_ = false;
        if (c->started_ || c->tornDown_ || !c->active_) continue;
        c->started_ = true;
        c->onStart();
    }
    starting_.clear();
}

void World::runUpdates() {
    // Components that join during the pass wait for the next frame.
    const std::size_t n = updating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (c->started_ && c->active_ && !c->tornDown_) c->onUpdate();
    }
}

void World::runInvokes() {
    if (invokes_.empty()) return;
    double now = time_.time();
    auto frame = time_.frameCount();
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        Component* c = invokes_[i].target.get();
        if (!c || frame <= invokes_[i].frame || now + 1e-5 < invokes_[i].due) continue;
        Name op = invokes_[i].op;
        invokes_[i].target.reset();  // before the call, which may invoke again
        const HandlerInfo* h = c->classInfo().findHandler(op);
        if (!h) {
            log_.error("operation \"" + op.str() + "\" invoked on " + c->classInfo().name + " of \"" +
                       c->gameObject().path() + "\" does not exist");
        } else if (!h->invoke(*c, MessageArg::none())) {
            log_.error("operation \"" + op.str() + "\" invoked on " + c->classInfo().name + " of \"" +
                       c->gameObject().path() + "\" takes " + h->parameter + "; a delayed call passes nothing");
        }
    }
    std::erase_if(invokes_, [](const Invoke& i) { return !i.target; });
}

void World::step(double unscaledSeconds) {
    {
        Busy busy(*this);
        time_.advance(unscaledSeconds);
        // Systems may remove themselves while the frame runs: walk by index.
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame(*this);
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(*this);
        runStarts();
        runUpdates();
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate(*this);
        routines_.resumeReady();
        runInvokes();
        runDestruction();
        if (hasPendingScene_) {
            hasPendingScene_ = false;
            std::string name = std::move(pendingScene_);
            loadSceneNow(name);
            runDestruction();  // whatever the load's hooks destroyed
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame(*this);
    }
    sweep();
}

void World::removeSystem(WorldSystem& system) { std::erase(systems_, &system); }

void World::drawDebug(DebugDraw& draw) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c->active_ && !c->tornDown_) c->onDebugDraw(draw);
    }
}

void World::notifySettingChanged() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->tornDown_) c->onSettingChanged();
    }
}

void World::deliverTriggerEnter(GameObject& trigger, Collider& other) {
    const std::size_t n = trigger.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *trigger.components_[i];
        if (c.active_ && !c.tornDown_) c.onTriggerEnter(other);
    }
}

}  // namespace Kelvane::Engine
