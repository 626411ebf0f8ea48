// Cloning: the copy of a tree, its references pointed into the copy, and the
// store of spent clones of templates, made new for later clones.
#include <algorithm>
#include <typeinfo>

#include "engine/core/class_info.h"
#include "engine/core/event_list.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

namespace {

// Spent trees kept per template: enough for the effects of a burst of
// shots, little enough that a level's memory stays flat.
constexpr std::size_t kSpentClonesKept = 32;

template <class From, class To>
To* lookUp(const std::vector<std::pair<From*, To*>>& pairs, From* key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                               [](const std::pair<From*, To*>& p, From* k) { return p.first < k; });
    return it != pairs.end() && it->first == key ? it->second : nullptr;
}

// Whether a component's class describes itself, so that it is copied whole.
bool describedWhole(const Component& c) {
    const ClassInfo& cls = c.classInfo();
    return cls.type && typeid(c) == *cls.type;
}

// The same objects, components and classes, in the same order.
bool sameShape(const GameObject& a, const GameObject& b) {
    const auto& ca = a.components();
    const auto& cb = b.components();
    if (ca.size() != cb.size()) return false;
    for (std::size_t i = 0; i < ca.size(); ++i)
        if (&ca[i]->classInfo() != &cb[i]->classInfo() || typeid(*ca[i]) != typeid(*cb[i])) return false;
    const auto& ka = a.transform().children();
    const auto& kb = b.transform().children();
    if (ka.size() != kb.size()) return false;
    for (std::size_t i = 0; i < ka.size(); ++i)
        if (!sameShape(ka[i]->gameObject(), kb[i]->gameObject())) return false;
    return true;
}

std::size_t treeSize(const GameObject& o) {
    std::size_t n = 1;
    for (const Transform* child : o.transform().children()) n += treeSize(child->gameObject());
    return n;
}

}  // namespace

// ---- the map from original to copy ------------------------------------------------------

void World::CopyMap::clear() {
    objects.clear();
    components.clear();
}

void World::CopyMap::sort() {
    std::sort(objects.begin(), objects.end());
    std::sort(components.begin(), components.end());
}

GameObject* World::CopyMap::object(const GameObject* original) const { return lookUp(objects, original); }
Component* World::CopyMap::component(const Component* original) const { return lookUp(components, original); }

void World::remapValue(void* field, const FieldType& type, const CopyMap& map) {
    switch (type.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef: {
            if (GameObject* to = map.object(type.refGet(field))) type.refSet(field, to);
            break;
        }
        case FieldKind::ComponentRef: {
            if (type.componentGet) {
                if (Component* to = map.component(type.componentGet(field))) type.componentSet(field, to);
            } else if (GameObject* to = map.object(type.refGet(field))) {
                type.refSet(field, to);
            }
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
                if (GameObject* to = map.object(call.target.get())) call.target.reset(to);
                if (GameObject* to = map.object(call.argument.object.get())) call.argument.object.reset(to);
            }
            break;
        default:
            break;
    }
}

// ---- a new copy --------------------------------------------------------------------------

GameObject& World::copyTree(const GameObject& src, Transform* parent) {
    GameObject& o = createDetached(src.name(), parent);
    o.setTag(src.tag());
    o.setActive(src.activeSelf());
    o.transform().setLocalPosition(src.transform().localPosition());
    o.transform().setLocalRotation(src.transform().localRotation());
    o.transform().setLocalScale(src.transform().localScale());
    copyMap_.objects.emplace_back(&src, &o);
    // Sized once, instead of growing by doubling as each joins.
    o.components_.reserve(src.components_.size());
    o.transform_.children_.reserve(src.transform_.children_.size());
    for (auto& c : src.components()) {
        const Component& original = *c;
        std::unique_ptr<Component> copy = original.cloneComponent();
        // A class without its own KLV_COMPONENT clones as its base class.
        const Component* made = copy.get();
        if (!made || typeid(*made) != typeid(original)) {
            log_.error("a component of \"" + src.path() + "\" cannot be cloned whole: its class (" +
                       typeid(original).name() + ") does not declare KLV_COMPONENT");
            if (!copy) continue;
        }
        copyMap_.components.emplace_back(&original, &o.attach(std::move(copy)));
    }
    for (Transform* child : src.transform().children()) copyTree(child->gameObject(), &o.transform());
    return o;
}

void World::remapReferences() {
    copyMap_.sort();
    for (auto& [src, dst] : copyMap_.objects)
        for (auto& c : dst->components())
            c->classInfo().forEachField([&](const FieldInfo& f) { remapValue(f.address(c.get()), *f.type, copyMap_); });
}

GameObject& World::cloneDetached(const GameObject& original) {
    // A clone's hooks run only once it joins the scene, after this: the map
    // is this call's alone.
    copyMap_.clear();
    GameObject* copy = original.inScene_ ? nullptr : reuseSpentClone(original);
    if (!copy) {
        copy = &copyTree(original, nullptr);
        copy->name_.append("(Clone)");
    }
    remapReferences();
    if (!original.inScene_ && reusable(original)) copy->clonedFrom_.reset(&original);
    return *copy;
}

// ---- the store of spent clones -------------------------------------------------------------

bool World::reusable(const GameObject& original) const {
    for (auto& c : original.components_)
        if (!c->classInfo().assign || !describedWhole(*c)) return false;
    for (const Transform* child : original.transform_.children())
        if (!reusable(child->gameObject())) return false;
    return true;
}

template <class T>
void World::renewLife(T& o) {
    o.dead_ = false;
    // References still holding the token were taken in its last life: they
    // keep reading empty. Without a token there is no such reference.
    if (!o.token_) return;
    ++o.token_->life;
    o.token_->alive = true;
}

// Makes `spent` (a spent clone of `original`, or one of its objects) what
// copyTree would make of `original`, in the same order of creation.
void World::renew(GameObject& spent, const GameObject& original) {
    spent.serial_ = ++serials_;
    spent.name_ = original.name_;
    spent.tag_ = original.tag_;
    spent.activeSelf_ = original.activeSelf_;
    spent.activeInHierarchy_ = false;
    spent.inScene_ = false;
    spent.kept_ = false;
    spent.destroyPending_ = false;
    spent.tornDown_ = false;
    spent.poolIndex_ = -1;
    spent.clonedFrom_.reset();
    renewLife(spent);
    Transform& t = spent.transform_;
    t.setLocalPosition(original.transform_.localPosition());
    t.setLocalRotation(original.transform_.localRotation());
    t.setLocalScale(original.transform_.localScale());
    t.markTreeChanged();
    copyMap_.objects.emplace_back(&original, &spent);
    for (std::size_t i = 0; i < spent.components_.size(); ++i) {
        Component& c = *spent.components_[i];
        const Component& from = *original.components_[i];
        from.classInfo().assign(c, from);
        c.enabled_ = from.enabled_;
        c.created_ = c.active_ = c.started_ = c.queuedForStart_ = false;
        c.destroyPending_ = c.tornDown_ = false;
        c.liveRoutines_ = 0;  // all were stopped when it was destroyed
        c.serial_ = ++serials_;
        renewLife(c);
        copyMap_.components.emplace_back(&from, &c);
    }
    const auto& kids = spent.transform_.children();
    const auto& originals = original.transform_.children();
    for (std::size_t i = 0; i < kids.size(); ++i) renew(kids[i]->gameObject(), originals[i]->gameObject());
}

GameObject* World::reuseSpentClone(const GameObject& original) {
    for (ClonePool& pool : pools_) {
        if (pool.original.get() != &original) continue;
        while (!pool.treeSizes.empty()) {
            const std::size_t size = pool.treeSizes.back();
            pool.treeSizes.pop_back();
            const std::size_t first = pool.held.size() - size;
            GameObject& spent = *pool.held[first];
            // The template may have changed since: a tree of another shape
            // is freed instead.
            const bool fits = reusable(original) && sameShape(spent, original);
            if (fits)
                for (std::size_t i = first; i < pool.held.size(); ++i) objects_.push_back(std::move(pool.held[i]));
            pool.held.resize(first);
            if (!fits) continue;
            renew(spent, original);
            spent.name_.append("(Clone)");
            return &spent;
        }
        return nullptr;
    }
    return nullptr;
}

// At a sweep: gives each spent clone that still has its template's shape a
// place in that template's store; the sweep then moves it there.
void World::keepSpentClones() {
    std::erase_if(pools_, [](const ClonePool& p) { return !p.original; });
    for (GameObject* root : spentClones_) {
        const GameObject* original = root->clonedFrom_.get();
        root->clonedFrom_.reset();
        if (!original || original->inScene_ || root->transform_.parent() || !root->dead_) continue;
        if (!reusable(*original) || !sameShape(*root, *original)) continue;
        auto it = std::find_if(pools_.begin(), pools_.end(),
                               [&](const ClonePool& p) { return p.original.get() == original; });
        if (it == pools_.end()) {
            pools_.push_back({});
            it = std::prev(pools_.end());
            it->original.reset(original);
        }
        if (it->treeSizes.size() >= kSpentClonesKept) continue;
        const std::size_t first = it->held.size();
        const std::size_t size = treeSize(*root);
        it->held.resize(first + size);
        it->treeSizes.push_back(size);
        // Creation order, as copyTree made them: the object, then its
        // children in order.
        std::size_t slot = first;
        ScratchList<GameObject*> stack(objectScratch_);
        stack->push_back(root);
        while (!stack->empty()) {
            GameObject* o = stack->back();
            stack->pop_back();
            o->poolIndex_ = static_cast<int>(it - pools_.begin());
            o->poolSlot_ = slot++;
            const auto& kids = o->transform_.children();
            for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack->push_back(&(*k)->gameObject());
        }
    }
    spentClones_.clear();
}

}  // namespace Kelvane::Engine
