/*
 * Turns a parsed scene document into detached objects in two passes. The first walks the entries
 * recursively, makes each object with its components, sets its own properties, records ids and
 * queues the component fields. The second reads the queued fields once every object exists, so
 * that a reference can be resolved by path, by id or through the template source. Errors go to a
 * shared list and the walk goes on past the faulty part. The name indexes are filled during the
 * second pass and hold only while names and parents stay unchanged.
 */
#include "engine/scene/scene_builder.h"

#include <tuple>

#include "engine/core/class_info.h"
#include "engine/core/world.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

namespace {
// Top objects are at depth 0, so depths 0 to 127 are built; an entry at 128 is reported and left
// out with all below it. This bounds the recursion of buildObject.
constexpr int kMaxObjectDepth = 128;

// The keys of an object entry, found in one pass over its members (keys
// are unique: the parser refuses duplicates).
struct ObjectKeys {
    const JsonValue* name = nullptr;
    const JsonValue* id = nullptr;
    const JsonValue* tag = nullptr;
    const JsonValue* active = nullptr;
    const JsonValue* position = nullptr;
    const JsonValue* rotation = nullptr;
    const JsonValue* scale = nullptr;
    const JsonValue* components = nullptr;
    const JsonValue* children = nullptr;
    bool unknown = false;  // some other key is there too

    explicit ObjectKeys(const JsonValue& entry) {
        for (const JsonMember& m : entry.members()) {
            if (const JsonValue** slot = find(m.key()))
                *slot = &m.value();
            else
                unknown = true;
        }
    }
    // Gives the address of the field for a key, or null for a foreign key. The constructor fills
    // the field through it; buildObject calls it again only to tell which keys to report.
    const JsonValue** find(std::string_view k) {
        if (k == "name") return &name;
        if (k == "position") return &position;
        if (k == "components") return &components;
        if (k == "children") return &children;
        if (k == "rotation") return &rotation;
        if (k == "scale") return &scale;
        if (k == "id") return &id;
        if (k == "tag") return &tag;
        if (k == "active") return &active;
        return nullptr;
    }
};

// The same for a component entry.
struct ComponentKeys {
    const JsonValue* cls = nullptr;
    const JsonValue* enabled = nullptr;
    const JsonValue* fields = nullptr;
    bool unknown = false;

    explicit ComponentKeys(const JsonValue& entry) {
        for (const JsonMember& m : entry.members()) {
            const std::string_view k = m.key();
            if (k == "class")
                cls = &m.value();
            else if (k == "fields")
                fields = &m.value();
            else if (k == "enabled")
                enabled = &m.value();
            else
                unknown = true;
        }
    }
};
}  // namespace

SceneBuilder::SceneBuilder(World& world, const JsonDocument& doc, SceneErrors& errors, TemplateSource& templates,
                           AssetRegistry& assets)
    : world_(world), doc_(doc), errors_(errors), templates_(templates), assets_(assets) {}

void SceneBuilder::report(const JsonValue* at, const GameObject* object, std::string message) {
    errors_.push_back(doc_.errorAt(at, object ? object->path() : std::string(), "", std::move(message)));
}

std::vector<GameObject*> SceneBuilder::build() {
    const JsonValue& root = doc_.root();
    if (!root.isObject()) {
        report(&root, nullptr, "expected an object {\"objects\": [...]} at the top, got " + preview(root));
        return {};
    }
    for (const JsonMember& it : root.members())
        if (it.key() != "objects")
            report(&it.value(), nullptr, "unknown key \"" + std::string(it.key()) + "\" at the top (only \"objects\")");
    const JsonValue* objects = root.find("objects");
    if (!objects) {
        report(&root, nullptr, "the file has no \"objects\" list");
        return {};
    }
    if (!objects->isArray()) {
        report(objects, nullptr, "expected \"objects\" to be an array of objects, got " + preview(*objects));
        return {};
    }
    // Objects first, so references may name objects anywhere in the file.
    for (const JsonValue& entry : *objects) buildObject(entry, nullptr, 0);
    // The builder passes itself as the resolver, and its look-ups need ids_ and roots_ to be
    // complete by now.
    FieldReader reader(doc_, errors_, *this, assets_);
    for (const PendingFields& p : pending_) reader.readComponent(*p.component, *p.fields);
    // The other lists stay filled: entries_ still serves lineOf() after the build.
    pending_.clear();
    return roots_;
}

int SceneBuilder::lineOf(const GameObject& object) const {
    for (const auto& [made, entry] : entries_)
        if (made == &object) return doc_.lineOf(*entry);
    return 0;
}

// Makes one object and then the subtree below it, parents before children. An entry that is not an
// object or is too deep is dropped with its contents; any other fault costs only the part
// concerned, so one run can report many errors.
void SceneBuilder::buildObject(const JsonValue& entry, Transform* parent, int depth) {
    const GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    if (!entry.isObject()) {
        report(&entry, parentObject, "expected an object {\"name\": ...}, got " + preview(entry));
        return;
    }
    if (depth >= kMaxObjectDepth) {
        report(&entry, parentObject, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return;
    }
    ObjectKeys keys(entry);
    std::string name;
    const JsonValue* nameField = keys.name;
    if (!nameField || !nameField->isString() || nameField->asString().empty()) {
        report(!nameField ? &entry : nameField, parentObject, "an object needs a \"name\" (a non-empty string)");
        // With a placeholder name the object is still made, so its other keys and its children get
        // checked too.
        name = "?";
    } else {
        name = nameField->asString();
    }
    GameObject& object = world_.createDetached(std::move(name), parent);
    if (!parent) roots_.push_back(&object);
    entries_.emplace_back(&object, &entry);

    if (keys.unknown)
        for (const JsonMember& it : entry.members())
            if (!keys.find(it.key()))
                report(&it.value(), &object,
                       "unknown key \"" + std::string(it.key()) +
                           "\" (an object has name, id, tag, active, position, rotation, scale, "
                           "components, children)");

    std::string error;
    // The first object to claim an id keeps it, as emplace does not overwrite: with "door" on two
    // objects, "#door" means the first and the second is reported. Empty ids are refused, so the
    // reference "#" by itself never finds an object.
    if (const JsonValue* id = keys.id; id) {
        if (!id->isString() || id->asString().empty()) {
            report(id, &object, "expected \"id\" to be a non-empty string, got " + preview(*id));
        } else if (auto [at, added] = ids_.emplace(std::string(id->asString()), &object); !added) {
            report(id, &object, "id \"" + at->first + "\" is already used by \"" + at->second->path() + "\"");
        }
    }
    if (const JsonValue* tag = keys.tag; tag) {
        std::string value;
        if (SceneJson::readString(*tag, value, error))
            object.setTag(std::move(value));
        else
            report(tag, &object, "tag: " + error);
    }
    if (const JsonValue* active = keys.active; active) {
        bool value = true;
        if (SceneJson::readBool(*active, value, error))
            object.setActive(value);
        else
            report(active, &object, "active: " + error);
    }
    readPlacement(object, keys.position, keys.rotation, keys.scale);
    if (const JsonValue* components = keys.components; components) buildComponents(object, *components);
    if (const JsonValue* children = keys.children; children) {
        if (!children->isArray()) {
            report(children, &object, "expected \"children\" to be an array of objects, got " + preview(*children));
        } else {
            object.transform().reserveChildren(children->size());
            for (const JsonValue& child : *children) buildObject(child, &object.transform(), depth + 1);
        }
    }
}

// The three parts are independent: one that is missing or unreadable leaves that part of the
// transform as it was, and the others are still applied. Rotation is read as Euler angles but set
// as a quaternion.
void SceneBuilder::readPlacement(GameObject& object, const JsonValue* p, const JsonValue* r, const JsonValue* s) {
    std::string error;
    Transform& t = object.transform();
    if (p) {
        Vec3 v;
        if (SceneJson::readVec3(*p, v, error))
            t.setLocalPosition(v);
        else
            report(p, &object, "position: " + error);
    }
    if (r) {
        Quat q;
        if (SceneJson::readEuler(*r, q, error))
            t.setLocalRotation(q);
        else
            report(r, &object, "rotation: " + error);
    }
    if (s) {
        Vec3 v;
        if (SceneJson::readVec3(*s, v, error))
            t.setLocalScale(v);
        else
            report(s, &object, "scale: " + error);
    }
}

// Adds components in list order. An entry without a usable class is skipped with its fields, which
// are then not read at all, while the entries after it are still added.
void SceneBuilder::buildComponents(GameObject& object, const JsonValue& list) {
    if (!list.isArray()) {
        report(&list, &object, "expected \"components\" to be an array, got " + preview(list));
        return;
    }
    object.reserveComponents(object.components().size() + list.size());
    for (const JsonValue& entry : list) {
        if (!entry.isObject()) {
            report(&entry, &object, "expected a component {\"class\": ..., \"fields\": {...}}, got " + preview(entry));
            continue;
        }
        const ComponentKeys keys(entry);
        if (keys.unknown)
            for (const JsonMember& it : entry.members())
                if (it.key() != "class" && it.key() != "enabled" && it.key() != "fields")
                    report(&it.value(), &object,
                           "unknown key \"" + std::string(it.key()) + "\" in a component (class, enabled, fields)");
        const JsonValue* cls = keys.cls;
        if (!cls || !cls->isString()) {
            report(!cls ? &entry : cls, &object, "a component needs a \"class\" (its class name)");
            continue;
        }
        std::string_view className = cls->asString();
        const ClassInfo* info = findClass(className);
        if (!info) {
            report(cls, &object, "unknown component class \"" + std::string(className) + "\"");
            continue;
        }
        if (!info->create) {
            report(cls, &object, "component class \"" + std::string(className) + "\" is abstract and cannot be placed");
            continue;
        }
        Component& component = object.addComponent(*info);
        if (const JsonValue* enabled = keys.enabled; enabled) {
            bool value = true;
            std::string error;
            if (SceneJson::readBool(*enabled, value, error))
                component.setEnabled(value);
            else
                report(enabled, &object, std::string(className) + " enabled: " + error);
        }
        // Fields wait until every object is made. Both pointers are used only then, so neither the
        // component nor the document's tree may move or go before the build ends.
        if (const JsonValue* fields = keys.fields; fields) pending_.push_back({&component, fields});
    }
}

// Asks this builder's own map before the registry. The key kept is a view, so the name must come
// from text that outlives the map.
const ClassInfo* SceneBuilder::findClass(std::string_view name) {
    if (auto it = classes_.find(name); it != classes_.end()) return it->second;
    // Only classes found are kept: a class may register on first use.
    const ClassInfo* info = ClassRegistry::find(name);
    if (info) classes_.emplace(name, info);
    return info;
}

// Tells the forms apart by shape: a string starting with '#' is an id, any other string a path,
// and an object whose sole key is "template" names a template. A root whose name starts with '#'
// therefore cannot be reached by path.
GameObject* SceneBuilder::resolve(const JsonValue& reference, std::string& error) {
    if (reference.isString()) {
        std::string_view s = reference.asString();
        if (!s.empty() && s[0] == '#') {
            auto it = ids_.find(std::string(s.substr(1)));
            if (it == ids_.end())
                error = "dangling reference: no object with id \"" + std::string(s.substr(1)) + "\" in this file";
            return it == ids_.end() ? nullptr : it->second;
        }
        return resolvePath(s, error);
    }
    if (reference.isObject() && reference.size() == 1 && reference.find("template")) {
        const JsonValue& name = *reference.find("template");
        if (!name.isString()) {
            error = "expected a template name, got " + preview(name);
            return nullptr;
        }
        return templates_.templateRoot(name.asString(), errors_, error);
    }
    error =
        "expected a reference (an object path, \"#id\", {\"template\": \"Name\"} or null), got " + preview(reference);
    return nullptr;
}

// Walks the path one name at a time, first among the roots, then among the children of the object
// just found; each step must match exactly one object. For "A/B" the slash is at 1, so "A" is
// looked up, start becomes 2, and "B" runs to the end and is returned.
GameObject* SceneBuilder::resolvePath(std::string_view path, std::string& error) const {
    // The index is not refreshed once filled, so no path may be resolved before the last root is
    // made.
    if (rootsByName_.empty())
        for (GameObject* root : roots_) {
            auto& entry = rootsByName_[root->name()];
            // The first object of a name is kept and later ones only raise the count: two roots
            // called "Crate" give the first one and 2, which is refused below as ambiguous.
            if (entry.second++ == 0) entry.first = root;
        }
    GameObject* found = nullptr;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view name =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Catches an empty path, a leading or trailing slash and two slashes in a row. For "A/"
        // start is 2, the length of the path, where substr still gives an empty view.
        if (name.empty()) {
            error = "malformed object path \"" + std::string(path) + "\" (names separated by '/')";
            return nullptr;
        }
        GameObject* match = nullptr;
        int matches = 0;
        if (!found) {
            if (auto it = rootsByName_.find(name); it != rootsByName_.end()) std::tie(match, matches) = it->second;
        } else {
            std::tie(match, matches) = childNamed(*found, name);
        }
        if (matches != 1) {
            // Quotes the path only as far as it was walked: if "A/B/C" fails at B, slash is 3 and
            // the message names "A/B". At the last name slash is npos and the whole path is
            // quoted.
            std::string walked(path.substr(0, slash));
            if (matches == 0) {
                error = "dangling reference: no object at \"" + walked + "\" in this file";
            } else {
                error = "ambiguous reference: " + std::to_string(matches) + " objects are at \"" + walked +
                        "\"; give the one meant an \"id\" and refer to it as \"#id\"";
            }
            return nullptr;
        }
        found = match;
        if (slash == std::string_view::npos) return found;
        start = slash + 1;
    }
}

std::pair<GameObject*, int> SceneBuilder::childNamed(const GameObject& parent, std::string_view name) const {
    // A few children are quicker to scan than to index.
    constexpr std::size_t kIndexFrom = 16;
    const auto& children = parent.transform().children();
    if (children.size() < kIndexFrom) {
        std::pair<GameObject*, int> found{nullptr, 0};
        // The name is compared first, so the count covers matching children only and the earliest
        // of them is kept.
        for (Transform* child : children)
            if (child->gameObject().name() == name && found.second++ == 0) found.first = &child->gameObject();
        return found;
    }
    // try_emplace makes an empty index only for a parent not seen before, so the loop fills it
    // once; a child added later would not be found.
    auto [at, made] = childrenByName_.try_emplace(&parent);
    if (made)
        for (Transform* child : children) {
            auto& entry = at->second[child->gameObject().name()];
            if (entry.second++ == 0) entry.first = &child->gameObject();
        }
    auto it = at->second.find(name);
    return it == at->second.end() ? std::pair<GameObject*, int>{nullptr, 0} : it->second;
}

}  // namespace Kelvane::Engine
