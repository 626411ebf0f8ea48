#pragma once
// The world: every object, the frame loop, time, random numbers, the log, the
// timed routines, scene loading and the platform services.
//
// One frame (step), single-threaded, in this order:
//   1. advance time (clamped unscaled step; scaled = unscaled x time scale)
//   2. systems' beginFrame (input)
//   3. systems' physicsStep (trigger entries: onTriggerEnter)
//   4. onStart of components that became active and have not started, in the
//      order they became active (ones activated during this pass included)
//   5. onUpdate of every active started component, in the order components
//      joined the scene; ones that join or start meanwhile wait a frame
//   6. systems' afterUpdate (animation, interface)
//   7. timed routines whose waits are over, in the order they were started;
//      routines started here run their first step now and wait a frame
//   8. operations invoked by name whose delay is over
//   9. destruction: delayed destructions now due, then every requested one
//      (hooks as in component.h); then a requested scene load
//  10. systems' endFrame
//  11. destroyed objects are freed
// Look-ups (find*, rootObjects) skip templates and objects already destroyed
// or waiting to be destroyed. See docs/engine-core.md.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scratch_list.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace Kelvane::Engine {

class DebugDraw;

// A platform service that takes part in the frame (input, physics, animation,
// interface, audio).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void beginFrame(World&) {}
    virtual void physicsStep(World&) {}
    virtual void afterUpdate(World&) {}
    virtual void endFrame(World&) {}
    // After trees added to the scene (a loaded scene, a clone) have come to
    // life: work a system put off while their components joined one by one
    // can be done for all of them at once.
    virtual void afterJoining(World&) {}
};

// Builds the scene of that name into the world; returns false (after logging
// why) when it cannot, and must then leave the current scene untouched.
using SceneLoader = std::function<bool(World&, const std::string& name)>;

// Told of each component as it becomes active (its object active in the
// hierarchy and the component enabled), after its onActivated: a service
// that keeps lists of components (see scene_members.h) learns of new ones
// without scanning the scene. It may not change the scene from this call.
class ActivationWatcher {
public:
    virtual ~ActivationWatcher() = default;
    virtual void componentActivated(Component& component) = 0;
};

namespace detail {
std::size_t nextServiceId();
template <class S>
inline const std::size_t serviceId = nextServiceId();
}  // namespace detail

class World {
public:
    explicit World(std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    RoutineScheduler& routines() { return routines_; }
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }

    // Objects. createObject makes a live scene object (components added to it
    // come to life at once); createDetached makes a template or a tree being
    // built, whose hooks never run until addToScene.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    GameObject& createDetached(std::string name, Transform* parent = nullptr);
    void addToScene(GameObject& root);
    // Several trees at once (a loaded scene): all of them are in the scene,
    // so look-ups find every one, before the first hook runs.
    void addToScene(const std::vector<GameObject*>& roots);
    // A copy of the tree named "<name>(Clone)", template or live object
    // alike; its hooks run as for any new object (the original's state and
    // routines are not copied). Described references inside the tree point
    // into the copy; others stay. Without a position the copy stands where
    // the original stands in the world, or, under `parent`, takes the
    // original's local values relative to it. A position and rotation given
    // are world values.
    // A clone of a template whose components all declare reusable clones
    // (ClassBuilder::reusableClones) is, once destroyed and freed, kept
    // (a few per template) and made new for a later clone of the same
    // template with the same objects and components: every field assigned
    // from the template, names, tags, flags and placement as a copy would
    // have them, references to the spent clone empty, no routine, no
    // pending call. Nothing tells the two apart but the allocations saved.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // The copy of a component: the component at the same place in the clone.
    template <class T>
    T& instantiate(const T& original, Vec3 position, Quat rotation, Transform* parent = nullptr) {
        GameObject& copy = instantiate(original.gameObject(), position, rotation, parent);
        return *static_cast<T*>(counterpart(original, copy));
    }
    template <class T>
    T& instantiate(const T& original, Transform* parent = nullptr) {
        GameObject& copy = instantiate(original.gameObject(), parent);
        return *static_cast<T*>(counterpart(original, copy));
    }
    // Destroys at the end of this frame, or after `delay` scaled seconds (at
    // the end of the first frame whose scaled time reaches it). References to
    // the object, its descendants and their components read empty from then.
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    // Keeps the object's whole root tree when a scene is unloaded.
    void keepAcrossLoads(GameObject& object);

    // Look-ups in the scene (never templates). Active objects only unless
    // includeInactive.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // Calls visit(GameObject&) for each active scene object with the tag, in
    // creation order, until it returns false; allocates nothing.
    template <class F>
    void forEachWithTag(std::string_view tag, F&& visit) const {
        for (auto& o : objects_)
            if (o->inScene_ && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag)
                if (!visit(*o)) return;
    }
    // A root object by name, or a path "Root/Child", active or not.
    GameObject* find(std::string_view path) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (!o->inScene_ || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* c = o->getComponent<T>()) return c;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (!o->inScene_ || o->destroyPending_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            for (auto& c : o->components_)
                if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    std::vector<GameObject*> rootObjects() const;  // in the scene, in creation order
    std::size_t objectCount() const { return objects_.size(); }

    // Scenes. loadScene takes effect at the end of the frame (the last request
    // of a frame wins); loadSceneNow calls the loader at once and, when it
    // succeeds, makes `name` the active scene name.
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    void loadScene(std::string name) {
        pendingScene_ = std::move(name);
        hasPendingScene_ = true;
    }
    bool loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }
    // Scenes loaded so far; a frame that loads one ends before the new
    // scene's first hooks of the frame (onStart) have run.
    unsigned long long sceneLoadCount() const { return sceneLoads_; }
    void setActiveSceneName(std::string name) { activeScene_ = std::move(name); }
    // Destroys at once (hooks and references; memory after the frame) every
    // scene object not kept across loads, and what their hooks made.
    void unloadScene();

    // The frame.
    void step(double unscaledSeconds);
    void addSystem(WorldSystem& system) { systems_.push_back(&system); }
    void removeSystem(WorldSystem& system);

    template <class S>
    void setService(S* service) {
        auto id = detail::serviceId<S>;
        if (services_.size() <= id) services_.resize(id + 1, nullptr);
        services_[id] = service;
    }
    template <class S>
    S* service() const {
        auto id = detail::serviceId<S>;
        return id < services_.size() ? static_cast<S*>(services_[id]) : nullptr;
    }

    // Adds a watcher of activations; the world forgets it once it is gone,
    // so either may end first.
    void watchActivations(const std::shared_ptr<ActivationWatcher>& watcher) { watchers_.push_back(watcher); }

    // Scene-editor hooks: have no effect in play unless a viewer asks.
    void drawDebug(DebugDraw& draw);
    void notifySettingChanged();

    // For the physics system.
    void deliverTriggerEnter(GameObject& trigger, Collider& other);
    // The trees whose stamp (Transform::treeChangeStamp) rose since the last
    // forgetChangedTrees(): their roots as they were then, each once. The
    // physics world walks these to find moved colliders, and forgets them.
    const std::vector<Transform*>& changedTrees() const { return changedTrees_; }
    void forgetChangedTrees();
    // For the interface system: the followed placements
    // (Transform::setFollowed) whose tree stamp rose since they were last
    // taken, each once, in the order they changed. Taking them hands the
    // list over into `taken` (its old contents dropped, its room kept for
    // the world's next list), so nothing is allocated once both have grown.
    void takeChangedFollowed(std::vector<Transform*>& taken);
    // Lists a followed placement as if its tree had changed, so that its
    // follower looks at it again at the next take.
    void listChangedFollowed(Transform& followed);
    // Rises, in every world, whenever a component may have stopped being
    // active and enabled: a component disabled, an object turned off, an
    // object or component asked to be destroyed or torn down. A keeper of
    // active components (SceneMembers) that saw the same count has none to
    // drop.
    static std::uint64_t leaveCount();
    static void noteLeave();

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void listChangedTree(Transform& root) {
        root.listedAsChanged_ = true;
        changedTrees_.push_back(&root);
    }

    GameObject& makeObject(std::string name, Transform* parent, bool live);
    void registerComponent(Component& c);
    void joinScene(GameObject& root);
    void tellSystemsJoined();
    void tellWatchers(Component& c);
    void runStarts();
    void runUpdates();
    void runInvokes();
    void runDestruction();
    void destroyTree(GameObject& root);
    // What a destroy hook may have changed about the trees: objects made,
    // objects joining the scene, placements (a new parent stamps one).
    struct ShapeMark {
        unsigned long long serials;
        unsigned long long joins;
        std::uint64_t stamp;
        friend bool operator==(const ShapeMark&, const ShapeMark&) = default;
    };
    ShapeMark shapeMark() const;
    void destroyComponentNow(Component& c);
    // Frees what destruction left dead, unless the engine is inside a frame
    // or a destruction pass (pointers to it may still be on the stack).
    void sweep();
    Component* counterpart(const Component& original, GameObject& copy) const;
    // The clone store (world_clones.cpp).
    struct ClonePool {
        Ref<const GameObject> original;
        // The spent trees, each in creation order, one after the other.
        std::vector<std::unique_ptr<GameObject>> held;
        std::vector<std::size_t> treeSizes;
    };
    struct CopyMap {
        std::vector<std::pair<const GameObject*, GameObject*>> objects;
        std::vector<std::pair<const Component*, Component*>> components;
        void clear();
        void sort();
        GameObject* object(const GameObject* original) const;
        Component* component(const Component* original) const;
    };
    GameObject& cloneDetached(const GameObject& original);
    GameObject& copyTree(const GameObject& src, Transform* parent);
    static void remapValue(void* field, const FieldType& type, const CopyMap& map);
    void remapReferences();
    bool reusable(const GameObject& original) const;
    GameObject* reuseSpentClone(const GameObject& original);
    void renew(GameObject& spent, const GameObject& original);
    void keepSpentClones();
    template <class T>
    static void renewLife(T& objectOrComponent);

    struct Invoke {
        Ref<Component> target;
        Name op;
        double due;
        unsigned long long frame;
    };
    struct DelayedDestroy {
        Ref<GameObject> target;
        double due;
    };
    // Keeps dead objects allocated while it lives.
    struct Busy {
        explicit Busy(World& w) : world(w) { ++world.busy_; }
        ~Busy() { --world.busy_; }
        World& world;
    };

    Time time_;
    Screen screen_;
    Random random_;
    Log log_;
    RoutineScheduler routines_{*this};
    // Lists lent to activation and destruction walks.
    ScratchPool<GameObject*> objectScratch_;
    ScratchPool<Transform*> transformScratch_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // in the scene, in the order they joined it
    // Of those, the ones whose class has a frame hook, in the same order: the
    // frame walk visits only these.
    std::vector<Component*> updating_;
    std::vector<Component*> starting_;
    std::vector<GameObject*> doomed_;
    std::vector<Component*> doomedComponents_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<Invoke> invokes_;
    std::vector<ClonePool> pools_;
    std::vector<GameObject*> spentClones_;            // destroyed clones of templates, for the next sweep
    std::vector<std::unique_ptr<GameObject>> dying_;  // lent to the sweep
    CopyMap copyMap_;
    std::vector<WorldSystem*> systems_;
    std::vector<std::weak_ptr<ActivationWatcher>> watchers_;
    std::vector<Transform*> changedTrees_;
    std::vector<Transform*> changedFollowed_;
    std::vector<void*> services_;
    SceneLoader sceneLoader_;
    std::string activeScene_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    unsigned long long sceneLoads_ = 0;
    unsigned long long serials_ = 0;  // the last serial given to an object or component
    unsigned long long joins_ = 0;    // objects that joined the scene so far
    bool needsSweep_ = false;         // destroyed objects wait to be freed
    bool destroying_ = false;         // inside runDestruction
    bool ending_ = false;             // inside the destructor: new objects stay detached
    int busy_ = 0;
};

}  // namespace Kelvane::Engine
