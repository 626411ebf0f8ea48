#include "engine/scene/scene_builder.h"

#include "engine/core/class_info.h"
#include "engine/core/world.h"
#include "engine/scene/json_values.h"

namespace Kelvane::Engine {

namespace {
constexpr int kMaxObjectDepth = 128;

bool isObjectKey(std::string_view k) {
    return k == "name" || k == "id" || k == "tag" || k == "active" || k == "position" || k == "rotation" ||
           k == "scale" || k == "components" || k == "children";
}
}  // namespace

SceneBuilder::SceneBuilder(World& world, const JsonDocument& doc, SceneErrors& errors, TemplateSource& templates,
                           AssetRegistry& assets)
    : world_(world), doc_(doc), errors_(errors), templates_(templates), assets_(assets) {}

void SceneBuilder::report(const Json* at, const GameObject* object, std::string message) {
    errors_.push_back(doc_.errorAt(at, object ? object->path() : std::string(), "", std::move(message)));
}

std::vector<GameObject*> SceneBuilder::build() {
    const Json& root = doc_.root;
    if (!root.is_object()) {
        report(&root, nullptr, "expected an object {\"objects\": [...]} at the top, got " + preview(root));
        return {};
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects") report(&it.value(), nullptr, "unknown key \"" + it.key() + "\" at the top (only \"objects\")");
    auto objects = root.find("objects");
    if (objects == root.end()) {
        report(&root, nullptr, "the file has no \"objects\" list");
        return {};
    }
    if (!objects->is_array()) {
        report(&*objects, nullptr, "expected \"objects\" to be an array of objects, got " + preview(*objects));
        return {};
    }
    // Objects first, so references may name objects anywhere in the file.
    for (const Json& entry : *objects) buildObject(entry, nullptr, 0);
    FieldReader reader(doc_, errors_, *this, assets_);
    for (const PendingFields& p : pending_) reader.readComponent(*p.component, *p.fields);
    pending_.clear();
    return roots_;
}

void SceneBuilder::buildObject(const Json& entry, Transform* parent, int depth) {
    const GameObject* parentObject = parent ? &parent->gameObject() : nullptr;
    if (!entry.is_object()) {
        report(&entry, parentObject, "expected an object {\"name\": ...}, got " + preview(entry));
        return;
    }
    if (depth >= kMaxObjectDepth) {
        report(&entry, parentObject, "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return;
    }
    std::string name;
    auto nameField = entry.find("name");
    if (nameField == entry.end() || !nameField->is_string() || nameField->get_ref<const std::string&>().empty()) {
        report(nameField == entry.end() ? &entry : &*nameField, parentObject, "an object needs a \"name\" (a non-empty string)");
        name = "?";
    } else {
        name = nameField->get<std::string>();
    }
    GameObject& object = world_.createDetached(std::move(name), parent);
    if (!parent) roots_.push_back(&object);

    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!isObjectKey(it.key()))
            report(&it.value(), &object,
                   "unknown key \"" + it.key() + "\" (an object has name, id, tag, active, position, rotation, scale, "
                                                 "components, children)");

    std::string error;
    if (auto id = entry.find("id"); id != entry.end()) {
        if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
            report(&*id, &object, "expected \"id\" to be a non-empty string, got " + preview(*id));
        } else if (!ids_.emplace(id->get<std::string>(), &object).second) {
            report(&*id, &object, "id \"" + id->get<std::string>() + "\" is already used by \"" +
                                      ids_[id->get<std::string>()]->path() + "\"");
        }
    }
    if (auto tag = entry.find("tag"); tag != entry.end()) {
        std::string value;
        if (SceneJson::readString(*tag, value, error)) object.setTag(std::move(value));
        else report(&*tag, &object, "tag: " + error);
    }
    if (auto active = entry.find("active"); active != entry.end()) {
        bool value = true;
        if (SceneJson::readBool(*active, value, error)) object.setActive(value);
        else report(&*active, &object, "active: " + error);
    }
    readPlacement(object, entry);
    if (auto components = entry.find("components"); components != entry.end()) buildComponents(object, *components);
    if (auto children = entry.find("children"); children != entry.end()) {
        if (!children->is_array()) {
            report(&*children, &object, "expected \"children\" to be an array of objects, got " + preview(*children));
        } else {
            for (const Json& child : *children) buildObject(child, &object.transform(), depth + 1);
        }
    }
}

bool SceneBuilder::readPlacement(GameObject& object, const Json& entry) {
    bool ok = true;
    std::string error;
    Transform& t = object.transform();
    if (auto p = entry.find("position"); p != entry.end()) {
        Vec3 v;
        if (SceneJson::readVec3(*p, v, error)) t.setLocalPosition(v);
        else { report(&*p, &object, "position: " + error); ok = false; }
    }
    if (auto r = entry.find("rotation"); r != entry.end()) {
        Quat q;
        if (SceneJson::readEuler(*r, q, error)) t.setLocalRotation(q);
        else { report(&*r, &object, "rotation: " + error); ok = false; }
    }
    if (auto s = entry.find("scale"); s != entry.end()) {
        Vec3 v;
        if (SceneJson::readVec3(*s, v, error)) t.setLocalScale(v);
        else { report(&*s, &object, "scale: " + error); ok = false; }
    }
    return ok;
}

void SceneBuilder::buildComponents(GameObject& object, const Json& list) {
    if (!list.is_array()) {
        report(&list, &object, "expected \"components\" to be an array, got " + preview(list));
        return;
    }
    for (const Json& entry : list) {
        if (!entry.is_object()) {
            report(&entry, &object, "expected a component {\"class\": ..., \"fields\": {...}}, got " + preview(entry));
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "class" && it.key() != "enabled" && it.key() != "fields")
                report(&it.value(), &object, "unknown key \"" + it.key() + "\" in a component (class, enabled, fields)");
        auto cls = entry.find("class");
        if (cls == entry.end() || !cls->is_string()) {
            report(cls == entry.end() ? &entry : &*cls, &object, "a component needs a \"class\" (its class name)");
            continue;
        }
        const std::string& className = cls->get_ref<const std::string&>();
        const ClassInfo* info = ClassRegistry::find(className);
        if (!info) {
            report(&*cls, &object, "unknown component class \"" + className + "\"");
            continue;
        }
        if (!info->create) {
            report(&*cls, &object, "component class \"" + className + "\" is abstract and cannot be placed");
            continue;
        }
        Component& component = object.addComponent(*info);
        if (auto enabled = entry.find("enabled"); enabled != entry.end()) {
            bool value = true;
            std::string error;
            if (SceneJson::readBool(*enabled, value, error)) component.setEnabled(value);
            else report(&*enabled, &object, className + " enabled: " + error);
        }
        if (auto fields = entry.find("fields"); fields != entry.end()) pending_.push_back({&component, &*fields});
    }
}

GameObject* SceneBuilder::resolve(const Json& reference, std::string& error) {
    if (reference.is_string()) {
        const std::string& s = reference.get_ref<const std::string&>();
        if (!s.empty() && s[0] == '#') {
            auto it = ids_.find(s.substr(1));
            if (it == ids_.end()) error = "dangling reference: no object with id \"" + s.substr(1) + "\" in this file";
            return it == ids_.end() ? nullptr : it->second;
        }
        return resolvePath(s, error);
    }
    if (reference.is_object() && reference.size() == 1 && reference.contains("template")) {
        const Json& name = reference["template"];
        if (!name.is_string()) {
            error = "expected a template name, got " + preview(name);
            return nullptr;
        }
        return templates_.templateRoot(name.get_ref<const std::string&>(), errors_, error);
    }
    error = "expected a reference (an object path, \"#id\", {\"template\": \"Name\"} or null), got " + preview(reference);
    return nullptr;
}

GameObject* SceneBuilder::resolvePath(std::string_view path, std::string& error) const {
    const std::vector<GameObject*>* candidates = &roots_;
    std::vector<GameObject*> children;
    GameObject* found = nullptr;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view name = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (name.empty()) {
            error = "malformed object path \"" + std::string(path) + "\" (names separated by '/')";
            return nullptr;
        }
        GameObject* match = nullptr;
        int matches = 0;
        for (GameObject* o : *candidates)
            if (o->name() == name) {
                match = o;
                ++matches;
            }
        std::string walked(path.substr(0, slash));
        if (matches == 0) {
            error = "dangling reference: no object at \"" + walked + "\" in this file";
            return nullptr;
        }
        if (matches > 1) {
            error = "ambiguous reference: " + std::to_string(matches) + " objects are at \"" + walked +
                    "\"; give the one meant an \"id\" and refer to it as \"#id\"";
            return nullptr;
        }
        found = match;
        if (slash == std::string_view::npos) return found;
        children.clear();
        for (Transform* c : found->transform().children()) children.push_back(&c->gameObject());
        candidates = &children;
        start = slash + 1;
    }
}

}  // namespace Kelvane::Engine
