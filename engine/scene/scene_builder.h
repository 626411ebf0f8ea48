#pragma once
// Builds the object trees of one scene or template file into a world as
// detached objects: no hook runs while building. Every problem is reported;
// the trees stay whole (a bad field keeps its default, an unknown component
// is left out) so a check can go on. The caller decides what to do with the
// trees: bring them to life, keep them as a template, or destroy them.
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/asset_registry.h"
#include "engine/scene/field_reader.h"
#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

class World;
class GameObject;
struct ClassInfo;
class Transform;

// Where references of the form {"template": "Name"} are looked up. Problems
// inside the template's own file go to `fileErrors`; why the template cannot
// be used goes to `error`.
class TemplateSource {
public:
    virtual ~TemplateSource() = default;
    virtual GameObject* templateRoot(std::string_view name, SceneErrors& fileErrors, std::string& error) = 0;
};

class SceneBuilder final : private ReferenceResolver {
public:
    SceneBuilder(World& world, const JsonDocument& doc, SceneErrors& errors, TemplateSource& templates,
                 AssetRegistry& assets);

    // The root objects of the file, in file order.
    std::vector<GameObject*> build();
    // The line of the object's entry in the file; 0 for an object this
    // builder did not make.
    int lineOf(const GameObject& object) const;

private:
    struct PendingFields {
        Component* component;
        const JsonValue* fields;
    };

    void buildObject(const JsonValue& entry, Transform* parent, int depth);
    void buildComponents(GameObject& object, const JsonValue& list);
    const ClassInfo* findClass(std::string_view name);
    void readPlacement(GameObject& object, const JsonValue* position, const JsonValue* rotation,
                       const JsonValue* scale);
    GameObject* resolve(const JsonValue& reference, std::string& error) override;
    GameObject* resolvePath(std::string_view path, std::string& error) const;
    // The child of `parent` by that name and how many children bear it.
    std::pair<GameObject*, int> childNamed(const GameObject& parent, std::string_view name) const;
    void report(const JsonValue* at, const GameObject* object, std::string message);

    World& world_;
    const JsonDocument& doc_;
    SceneErrors& errors_;
    TemplateSource& templates_;
    AssetRegistry& assets_;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, GameObject*> ids_;
    // Root objects by name, made on the first path look-up: a scene has many roots.
    mutable std::unordered_map<std::string_view, std::pair<GameObject*, int>> rootsByName_;
    // Children by name of each parent with many children, made on the first
    // path look-up through it: nothing is renamed or moved while building.
    using NameIndex = std::unordered_map<std::string_view, std::pair<GameObject*, int>>;
    mutable std::unordered_map<const GameObject*, NameIndex> childrenByName_;
    // Component classes by the names this file gives them (views of its text).
    std::unordered_map<std::string_view, const ClassInfo*> classes_;
    std::vector<PendingFields> pending_;
    std::vector<std::pair<const GameObject*, const JsonValue*>> entries_;  // for lineOf
};

}  // namespace Kelvane::Engine
