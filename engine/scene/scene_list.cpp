#include "engine/scene/scene_list.h"

#include "engine/scene/content_path.h"

namespace Kelvane::Engine {

SceneList SceneList::read(const std::filesystem::path& file, SceneErrors& errors) {
    JsonDocument doc;
    SceneError error;
    if (!readJsonDocument(file, doc, error)) {
        errors.push_back(error);
        SceneList list;
        list.source_ = doc.file;
        return list;
    }
    return parse(doc, errors);
}

SceneList SceneList::parse(const JsonDocument& doc, SceneErrors& errors) {
    SceneList list;
    list.source_ = doc.file;
    const Json& root = doc.root;
    auto report = [&](const Json* at, std::string message) { errors.push_back(doc.errorAt(at, "", "", std::move(message))); };
    if (!root.is_object()) {
        report(&root, "expected an object {\"start\": ..., \"scenes\": {...}}, got " + preview(root));
        return list;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "start" && it.key() != "scenes")
            report(&it.value(), "unknown key \"" + it.key() + "\" (a scene list has start and scenes)");
    auto scenes = root.find("scenes");
    if (scenes == root.end() || !scenes->is_object()) {
        report(scenes == root.end() ? &root : &*scenes, "expected \"scenes\": an object of scene name -> file");
    } else {
        for (auto it = scenes->begin(); it != scenes->end(); ++it) {
            std::string error;
            if (!it.value().is_string()) {
                report(&it.value(), "scene \"" + it.key() + "\": expected a file path, got " + preview(it.value()));
            } else if (!list.add(it.key(), it.value().get<std::string>(), error)) {
                report(&it.value(), "scene \"" + it.key() + "\": " + error);
            }
        }
    }
    if (auto start = root.find("start"); start != root.end()) {
        if (!start->is_string()) {
            report(&*start, "expected \"start\" to be a scene name, got " + preview(*start));
        } else {
            list.start_ = start->get<std::string>();
            if (!list.fileOf(list.start_)) report(&*start, "start scene \"" + list.start_ + "\" is not in the list");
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
    if (contentPath("content", file, error).empty()) return false;
    scenes_.insert_or_assign(std::move(name), std::move(file));
    return true;
}

const std::string* SceneList::fileOf(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

std::string SceneList::nameOf(std::string_view file) const {
    std::string wanted = std::filesystem::path(std::string(file)).lexically_normal().generic_string();
    for (const auto& [name, path] : scenes_)
        if (std::filesystem::path(path).lexically_normal().generic_string() == wanted) return name;
    return {};
}

}  // namespace Kelvane::Engine
