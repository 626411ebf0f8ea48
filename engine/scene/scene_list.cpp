/*
 * Reads the scene list from JSON and answers lookups both ways, from name to file and from file to
 * name. Reading collects problems and carries on where it can, so one bad entry does not cost the
 * others. Entries from a file pass through add(), the same gate other callers use, which refuses
 * empty names and unsuitable paths.
 */
#include "engine/scene/scene_list.h"

#include "engine/scene/content_path.h"

namespace Kelvane::Engine {

SceneList SceneList::read(const std::filesystem::path& file, SceneErrors& errors) {
    JsonDocument doc;
    SceneError error;
    if (!readJsonDocument(file, doc, error)) {
        errors.push_back(error);
        SceneList list;
        // Even an unreadable list remembers its file, so later errors about missing scenes can
        // name it.
        list.source_ = doc.file;
        return list;
    }
    return parse(doc, errors);
}

SceneList SceneList::parse(const JsonDocument& doc, SceneErrors& errors) {
    SceneList list;
    list.source_ = doc.file;
    const JsonValue& root = doc.root();
    auto report = [&](const JsonValue* at, std::string message) {
        errors.push_back(doc.errorAt(at, "", "", std::move(message)));
    };
    if (!root.isObject()) {
        report(&root, "expected an object {\"start\": ..., \"scenes\": {...}}, got " + preview(root));
        return list;
    }
    for (const JsonMember& it : root.members())
        if (it.key() != "start" && it.key() != "scenes")
            report(&it.value(), "unknown key \"" + std::string(it.key()) + "\" (a scene list has start and scenes)");
    const JsonValue* scenes = root.find("scenes");
    if (!scenes || !scenes->isObject()) {
        // A missing "scenes" has no place of its own, so the error points at the root; one of the
        // wrong type is pointed at directly.
        report(!scenes ? &root : scenes, "expected \"scenes\": an object of scene name -> file");
    } else {
        for (const JsonMember& it : scenes->members()) {
            std::string error;
            if (!it.value().isString()) {
                report(&it.value(),
                       "scene \"" + std::string(it.key()) + "\": expected a file path, got " + preview(it.value()));
            } else if (!list.add(std::string(it.key()), std::string(it.value().asString()), error)) {
                report(&it.value(), "scene \"" + std::string(it.key()) + "\": " + error);
            }
        }
    }
    // Read after the scenes, whatever their order in the file, because the name is looked up among
    // them. A start name that is not listed is reported but still stored.
    if (const JsonValue* start = root.find("start"); start) {
        if (!start->isString()) {
            report(start, "expected \"start\" to be a scene name, got " + preview(*start));
        } else {
            list.start_ = std::string(start->asString());
            if (!list.fileOf(list.start_)) report(start, "start scene \"" + list.start_ + "\" is not in the list");
        }
    }
    return list;
}

bool SceneList::add(std::string name, std::string file, std::string& error) {
    if (name.empty()) {
        error = "a scene name cannot be empty";
        return false;
    }
    // The same rules as asset paths: relative, inside the content folder.
    // Where a symbolic link on the way leads is asked when the scene is
    // loaded, from the content folder of that run.
    if (normalContentPath(file, error).empty()) return false;
    // A name added twice keeps the later file. The path is stored as written, not in normal form,
    // which is why nameOf normalises it.
    scenes_.insert_or_assign(std::move(name), std::move(file));
    return true;
}

// The result points into the map, so it must not be held after the list is replaced.
const std::string* SceneList::fileOf(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

// Both sides are normalised, so "levels/./a.json" finds an entry written "levels/a.json". When
// several names share a file, the first in sorted order wins.
std::string SceneList::nameOf(std::string_view file) const {
    std::string wanted = std::filesystem::path(std::string(file)).lexically_normal().generic_string();
    for (const auto& [name, path] : scenes_)
        if (std::filesystem::path(path).lexically_normal().generic_string() == wanted) return name;
    return {};
}

}  // namespace Kelvane::Engine
