/*
 * Turns live object trees into a scene document in two passes, then offers a printer for the text.
 * The first pass walks the trees and records a path for each object, plus an id where the path
 * cannot serve as a reference. The second walks them again in the same order and writes the
 * objects, with references spelled from that record. Naming has to be finished before writing
 * starts, because a field may point to an object further on in the trees. Problems are appended to
 * the caller's error list and writing goes on, so a document is returned even when errors were
 * reported.
 */
#include "engine/scene/scene_writer.h"

#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/scene/field_writer.h"
#include "engine/scene/scene_value_io.h"

namespace Kelvane::Engine {

namespace {

// Keyed by object address, so the trees must stay alive and keep their shape and names while the
// namer is in use.
class TreeNamer final : public ReferenceNamer {
public:
    TreeNamer(const std::vector<const GameObject*>& roots, const TemplateNamer& templateName)
        : templateName_(templateName) {
        // One count over all roots together: two roots of the same name make each other's paths
        // ambiguous, and so do equal paths below them.
        std::unordered_map<std::string, int> uses;
        for (const GameObject* r : roots) index(*r, "", true, uses);
        int next = 1;
        // Runs only when the count is complete, so each object sharing a path gets an id, the
        // first one included. Two roots "Lamp", each with a child "Bulb", come out in tree order
        // as o1 (Lamp), o2 (its Bulb), o3 and o4.
        for (const GameObject* o : order_) {
            Entry& entry = entries_[o];
            if (!entry.pathSafe || uses[entry.path] > 1) entry.id = "o" + std::to_string(next++);
        }
    }

    OrderedJson name(const GameObject& target, std::string& error) override {
        // The trees are searched before the templates, so an object found in both is written by
        // path or id.
        if (auto it = entries_.find(&target); it != entries_.end())
            return it->second.id.empty() ? OrderedJson(it->second.path) : OrderedJson("#" + it->second.id);
        // An empty std::function throws when called, so a missing template namer counts as "not a
        // template".
        if (std::string t = templateName_ ? templateName_(target) : std::string(); !t.empty())
            return OrderedJson{{"template", t}};
        error = "refers to \"" + target.path() + "\", which is neither in the saved objects nor a template";
        return nullptr;
    }

    // Throws std::out_of_range for an object that was not indexed; writeObject only walks objects
    // under the same roots.
    const std::string& idOf(const GameObject& o) const { return entries_.at(&o).id; }

private:
    struct Entry {
        std::string path;
        bool pathSafe;
        std::string id;
    };

    void index(const GameObject& o, const std::string& parentPath, bool parentSafe,
               std::unordered_map<std::string, int>& uses) {
        const std::string& n = o.name();
        // An empty name or one with '/' would make the path split differently from the tree, and a
        // root name starting with '#' would read as an id. Every path below contains the bad name,
        // so the whole subtree becomes unsafe with it. A '#' further down is fine: "Menu/#1" does
        // not start with one.
        bool safe =
            parentSafe && !n.empty() && n.find('/') == std::string::npos && (!parentPath.empty() || n[0] != '#');
        std::string path = parentPath.empty() ? n : parentPath + "/" + n;
        // Unsafe paths are counted too. A root named "A/B" and a child "B" of a root "A" both have
        // the path "A/B", so the count of 2 gives the child an id as well.
        ++uses[path];
        entries_[&o] = {path, safe, {}};
        order_.push_back(&o);
        for (const Transform* c : o.transform().children()) index(c->gameObject(), path, safe, uses);
    }

    const TemplateNamer& templateName_;
    std::unordered_map<const GameObject*, Entry> entries_;
    std::vector<const GameObject*> order_;  // tree order, so ids come out the same each time
};

// Writes one object and, by recursion, its subtree. Tag, active flag and placement appear only
// when they differ from the values tested here, and the comparison is exact: a position of (0, 0,
// 0) is left out, one of (0, 0.001, 0) is written.
OrderedJson writeObject(const GameObject& o, TreeNamer& namer, SceneErrors& errors, const std::string& file) {
    OrderedJson out = OrderedJson::object();
    out["name"] = o.name();
    // Only reported: the object is still written, with an empty name.
    if (o.name().empty()) errors.push_back({file, 0, o.path(), "", "an object without a name cannot be saved"});
    if (const std::string& id = namer.idOf(o); !id.empty()) out["id"] = id;
    if (o.tag() != "Untagged") out["tag"] = o.tag();
    if (!o.activeSelf()) out["active"] = false;
    const Transform& t = o.transform();
    if (t.localPosition() != Vec3(0)) out["position"] = SceneJson::write(t.localPosition());
    if (t.localRotation() != kIdentity) out["rotation"] = SceneJson::writeEuler(t.localRotation());
    if (t.localScale() != Vec3(1)) out["scale"] = SceneJson::write(t.localScale());

    FieldWriter writer(namer);
    if (!o.components().empty()) {
        OrderedJson components = OrderedJson::array();
        for (const auto& c : o.components()) {
            OrderedJson entry = {{"class", c->classInfo().name}};
            if (!c->enabled()) entry["enabled"] = false;
            OrderedJson fields = writer.writeComponent(*c, true, errors, file);
            // Without fields the entry still stands with its class, since it is what records that
            // the object has the component.
            if (!fields.empty()) entry["fields"] = std::move(fields);
            components.push_back(std::move(entry));
        }
        out["components"] = std::move(components);
    }
    if (t.childCount() > 0) {
        OrderedJson children = OrderedJson::array();
        for (const Transform* c : t.children()) children.push_back(writeObject(c->gameObject(), namer, errors, file));
        out["children"] = std::move(children);
    }
    return out;
}

}  // namespace

OrderedJson writeScene(const std::vector<const GameObject*>& roots, const TemplateNamer& templateName,
                       SceneErrors& errors, const std::string& file) {
    TreeNamer namer(roots, templateName);
    OrderedJson objects = OrderedJson::array();
    for (const GameObject* r : roots) objects.push_back(writeObject(*r, namer, errors, file));
    return OrderedJson{{"objects", std::move(objects)}};
}

namespace {
// True for arrays of at most 8 elements with no array or object among them: [1, 0.5, 0] is flat,
// [[1, 2]] is not.
bool isFlat(const OrderedJson& v) {
    if (!v.is_array() || v.size() > 8) return false;
    for (const OrderedJson& e : v)
        if (e.is_structured()) return false;
    return true;
}

// Like nlohmann's indented dump, but short arrays of plain values (vectors,
// colours, angles) stay on one line.
void print(const OrderedJson& v, int indent, std::string& out) {
    // With the default error handler dump would throw on invalid UTF-8; "replace" writes U+FFFD
    // instead. Keys go through here as well, to be quoted and escaped.
    auto scalar = [&](const OrderedJson& x) { out += x.dump(-1, ' ', false, OrderedJson::error_handler_t::replace); };
    // The opening bracket follows whatever the caller has already written on the line, so only the
    // members and the closing bracket need padding: members at indent + 2, the bracket at indent.
    std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    if (v.is_object() && !v.empty()) {
        out += "{\n";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            out += pad;
            scalar(OrderedJson(it.key()));
            out += ": ";
            print(it.value(), indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else if (v.is_array() && !v.empty() && !isFlat(v)) {
        out += "[\n";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ",\n";
            out += pad;
            print(v[i], indent + 2, out);
        }
        out += "\n" + std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else if (v.is_array() && !v.empty()) {
        out += "[";
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (i) out += ", ";
            scalar(v[i]);
        }
        out += "]";
    } else {
        // Empty objects and arrays also end here and come out as {} and [].
        scalar(v);
    }
}
}  // namespace

std::string toText(const OrderedJson& document) {
    std::string out;
    print(document, 0, out);
    return out + "\n";
}

}  // namespace Kelvane::Engine
