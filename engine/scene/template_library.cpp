/*
 * Resolves a template name to its root object, building the tree from its file when first asked.
 * templateRoot tries the loaded templates, then the ones being loaded, then the failed ones, and
 * only then the disk. The builder receives this library as its template source, so a nested
 * request can arrive while an outer load is still running; loading_ holds that chain and ends a
 * loop. Success fills loaded_ and names_ together, while a failed build has its roots destroyed
 * and its name remembered.
 */
#include "engine/scene/template_library.h"

#include <algorithm>

#include "engine/core/world.h"

namespace Kelvane::Engine {

std::filesystem::path TemplateLibrary::fileOf(std::string_view name, std::string& error) const {
    // The name must stay a single file name inside the templates folder: separators and ':' could
    // lead elsewhere, a leading '.' covers "..", and a zero byte would end the path early in
    // system calls.
    bool plain = !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string_view::npos &&
                 name.find('\0') == std::string_view::npos;
    if (!plain) {
        error = "template name \"" + std::string(name) + "\" must be a plain name (no folders, not starting with '.')";
        return {};
    }
    // root / "templates" / (name + ".json") as one text, made into a path
    // once: a separator is put after the root only where operator/ puts one.
    std::string text = assets_.contentRoot().native();
    if (!text.empty() && text.back() != '/') text += '/';
    text += "templates/";
    text += name;
    text += ".json";
    return std::filesystem::path(std::move(text));
}

std::string TemplateLibrary::nameOf(const GameObject& root) const {
    auto it = names_.find(&root);
    return it == names_.end() ? std::string() : it->second;
}

GameObject* TemplateLibrary::templateRoot(std::string_view name, SceneErrors& fileErrors, std::string& error) {
    std::string key(name);
    if (auto it = loaded_.find(key); it != loaded_.end()) {
        // The reference reads null once the object is gone. The names_ entry is then searched by
        // template name, as the old address it is keyed by can no longer be had from here.
        if (GameObject* root = it->second.get()) return root;
        // Destroyed by the game: load it afresh.
        std::erase_if(names_, [&](const auto& entry) { return entry.second == key; });
        loaded_.erase(it);
    }
    if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
        std::string chain;
        // The chain starts at the repeated name, not at the outermost load: with A, B and C
        // loading, a request for B reports "B -> C -> B".
        auto first = std::find(loading_.begin(), loading_.end(), key);
        for (auto it = first; it != loading_.end(); ++it) chain += *it + " -> ";
        error = "template cycle: " + chain + key;
        return nullptr;
    }
    if (std::find(failed_.begin(), failed_.end(), key) != failed_.end()) {
        error = "template \"" + key + "\" has errors";
        return nullptr;
    }
    std::filesystem::path file = fileOf(name, error);
    if (file.empty()) return nullptr;

    JsonDocument doc;
    SceneError readError;
    std::error_code ec;
    // The error_code overload reports a file system failure as "no file" instead of throwing. A
    // missing file is not put in failed_, so the next request looks at the disk again.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no template \"" + key + "\" (no file " + file.generic_string() + ")";
        return nullptr;
    }
    if (!readJsonDocument(file, doc, readError)) {
        fileErrors.push_back(readError);
        failed_.push_back(key);
        error = "template \"" + key + "\" has errors";
        return nullptr;
    }

    // The caller's list may already hold entries, so success is judged by whether it grew during
    // the build, not by whether it is empty.
    std::size_t before = fileErrors.size();
    loading_.push_back(key);
    std::vector<GameObject*> roots = SceneBuilder(world_, doc, fileErrors, *this, assets_).build();
    loading_.pop_back();
    // The roots are counted only after a build without errors, so a broken file does not get a
    // second complaint about its count.
    if (fileErrors.size() == before && roots.size() != 1)
        fileErrors.push_back(doc.errorAt(
            nullptr, "", "", "a template file holds exactly one root object, found " + std::to_string(roots.size())));
    if (fileErrors.size() != before) {
        for (GameObject* r : roots) world_.destroy(*r);
        failed_.push_back(key);
        error = "template \"" + key + "\" has errors";
        return nullptr;
    }
    loaded_[key].reset(roots.front());
    names_[roots.front()] = key;
    return roots.front();
}

}  // namespace Kelvane::Engine
