/*
 * Turns the live scene into one JSON object for inspection. dumpScene makes a DumpNamer and a
 * FieldWriter around it, then hands each root to dumpObject, which appends the object's entry to
 * one flat array and recurses into its children. Whenever the writer meets a reference to an
 * object it asks the namer for the JSON to put there. Problems the writer reports go into a list
 * that nobody reads, so a dump always comes back.
 */
#include "engine/scene/scene_dump.h"

#include "engine/core/world.h"
#include "engine/scene/field_writer.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

namespace {

class DumpNamer final : public ReferenceNamer {
public:
    explicit DumpNamer(const TemplateNamer& templateName) : templateName_(templateName) {}
    // Tries scene path, then template name, then the detached form, so a reference always gets
    // some value and the reason string stays unused.
    OrderedJson name(const GameObject& target, std::string&) override {
        if (target.inScene()) return target.path();
        if (std::string t = templateName_ ? templateName_(target) : std::string(); !t.empty())
            return OrderedJson{{"template", t}};
        return OrderedJson{{"detached", target.path()}};
    }

private:
    // Refers to dumpScene's own argument, which outlives the namer.
    const TemplateNamer& templateName_;
};

void dumpObject(const GameObject& o, FieldWriter& writer, SceneErrors& ignored, OrderedJson& out) {
    const Transform& t = o.transform();
    OrderedJson entry = {{"path", o.path()},
                         {"active", o.activeSelf()},
                         {"position", SceneJson::write(t.position())},
                         {"rotation", SceneJson::writeEuler(t.rotation())},
                         {"scale", SceneJson::write(t.localScale())}};
    OrderedJson components = OrderedJson::array();
    for (const auto& c : o.components())
        components.push_back({{"class", c->classInfo().name},
                              {"enabled", c->enabled()},
                              {"fields", writer.writeComponent(*c, false, ignored, "")}});
    entry["components"] = std::move(components);
    out.push_back(std::move(entry));
    // A child waiting to be destroyed is left out together with its whole subtree.
    for (const Transform* c : t.children())
        if (!c->gameObject().destroyPending()) dumpObject(c->gameObject(), writer, ignored, out);
}

}  // namespace

OrderedJson dumpScene(const World& world, const TemplateNamer& templateName) {
    DumpNamer namer(templateName);
    FieldWriter writer(namer);
    SceneErrors ignored;  // the dump writes what is there, named or not
    OrderedJson objects = OrderedJson::array();
    for (const GameObject* root : world.rootObjects()) dumpObject(*root, writer, ignored, objects);
    return OrderedJson{{"scene", world.activeSceneName()}, {"objects", std::move(objects)}};
}

}  // namespace Kelvane::Engine
