/*
 * Flattens a world's object trees into one JSON array, depth first, so a parent comes before its
 * children and the nesting shows only in each object's path.
 */
#include "app/dump.h"

#include "app/field_json.h"

namespace Kelvane::App {

using namespace Engine;
using nlohmann::json;

namespace {

// Going through floatJson means a coordinate that is not finite becomes a string, and 2.0 is
// written as 2.
json vec3(Vec3 v) { return json::array({floatJson(v.x), floatJson(v.y), floatJson(v.z)}); }

void dumpTree(const GameObject& object, json& out) {
    json components = json::array();
    for (auto& c : object.components())
        components.push_back({{"class", c->classInfo().name}, {"enabled", c->enabled()}, {"fields", componentFieldsJson(*c)}});
    const Transform& t = object.transform();
    out.push_back({{"path", object.path()},
                   {"active", object.activeSelf()},
                   {"activeInHierarchy", object.activeInHierarchy()},
                   {"tag", object.tag()},
                   {"position", vec3(t.position())},
                   {"eulerAngles", vec3(t.eulerAngles())},
                   {"localScale", vec3(t.localScale())},
                   {"components", std::move(components)}});
    for (Transform* child : t.children()) dumpTree(child->gameObject(), out);
}

}  // namespace

json dumpWorld(const World& world) {
    json objects = json::array();
    // A root marked for destruction is left out with its whole subtree; objects further down are
    // not asked for that mark.
    for (GameObject* root : world.rootObjects())
        if (!root->destroyPending()) dumpTree(*root, objects);
    return {{"scene", world.activeSceneName()}, {"objects", std::move(objects)}};
}

}  // namespace Kelvane::App
