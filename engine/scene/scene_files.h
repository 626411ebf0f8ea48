#pragma once
// Scene and template files of one content folder, loaded into one world.
//
//   AssetRegistry assets("content");       // modules register their asset loaders here
//   SceneFiles files(world, assets);
//   files.readSceneList();                 // content/scenes.json
//   registerSceneLoader(world, files);     // World::loadScene("Level1") now works
//   world.loadSceneNow(files.sceneList().start());
//
// Loading builds the whole new scene detached, resolves every reference and
// loads every asset and template; only when nothing went wrong is the old
// scene unloaded (objects kept across loads stay) and the new one brought to
// life. On any error the current scene goes on untouched and every error is
// written to the world's log and returned. The file format is described in
// docs/scene-format.md.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset_registry.h"
#include "engine/scene/json_document.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_list.h"
#include "engine/scene/template_library.h"

namespace Kelvane::Engine {

class World;
class GameObject;

class SceneFiles {
public:
    // The content folder is the asset registry's root; templates live in
    // <content>/templates/<Name>.json.
    SceneFiles(World& world, AssetRegistry& assets);
    SceneFiles(const SceneFiles&) = delete;
    SceneFiles& operator=(const SceneFiles&) = delete;

    World& world() const { return world_; }
    AssetRegistry& assets() const { return assets_; }
    const std::filesystem::path& contentRoot() const { return assets_.contentRoot(); }

    // Reads the scene list, a path relative to the content folder. The
    // errors are also logged; entries that were fine are used anyway.
    SceneErrors readSceneList(std::string_view file = "scenes.json");
    void setSceneList(SceneList list) { sceneList_ = std::move(list); }
    const SceneList& sceneList() const { return sceneList_; }

    // Replaces the scene, now, with the scene of that name in the list; the
    // active scene name becomes `name`. A name outside the list is refused.
    SceneErrors loadScene(std::string_view name);
    // Replaces the scene, now, with the objects of a scene file (a path as
    // given, not under the content folder). The active scene name becomes
    // the file's name in the scene list, or else the file's stem.
    SceneErrors loadFile(const std::filesystem::path& file);
    // The same for text in memory; `file` only names it in errors.
    SceneErrors loadText(std::string_view text, std::string file, std::string sceneName);
    // Every error of a scene file and of the templates it uses, read into a
    // scratch world: nothing in this world changes. Warnings (text that is
    // not valid UTF-8, and the checks' own) are marked as such.
    SceneErrors check(const std::filesystem::path& file);
    // The same for text in memory (`file` only names it in errors).
    SceneErrors checkText(std::string text, std::string file = "scene");

    // A template by name, loaded on first use (see template_library.h);
    // null when it cannot be loaded, with the reasons in `errors`.
    GameObject* findTemplate(std::string_view name, SceneErrors* errors = nullptr);
    // The template name of a template's root; empty for any other object.
    std::string templateName(const GameObject& object) const { return templates_.nameOf(object); }

    // The scene in the scene format: the given roots, or every root of the
    // scene when none are given. Errors name references that cannot be saved.
    OrderedJson sceneJson(const std::vector<const GameObject*>& roots, SceneErrors& errors,
                          const std::string& file = "scene") const;
    SceneErrors save(const std::filesystem::path& file, const std::vector<const GameObject*>& roots = {}) const;
    // Every scene object with its fields (see scene_dump.h).
    OrderedJson dump() const;

private:
    SceneErrors replaceScene(const JsonDocument& doc, std::string sceneName);
    // The text and value buffers of the last load, taken by the next one
    // (a load run from a hook during a load makes its own) and given back
    // after it. Each is at most what the last scene needed and is let go by a
    // load that needs less than a quarter of it, so a large level's buffers
    // are held while it is the scene and until a smaller one loads. Making
    // them anew for each load of a large scene cost more than the parse
    // (the system hands fresh pages to each, one fault per page).
    JsonStorage takeBuffers();
    void keepBuffers(JsonDocument& doc);
    // Reads a scene file into `doc` in the kept buffers.
    bool readWithKeptBuffers(const std::filesystem::path& file, JsonDocument& doc, SceneError& error);
    // replaceScene, then keeps the document's buffers for the next load.
    SceneErrors replaceSceneKeepingBuffers(JsonDocument& doc, std::string sceneName);
    SceneErrors checkDocument(const JsonDocument& doc);
    void logAll(const SceneErrors& errors);

    World& world_;
    AssetRegistry& assets_;
    SceneList sceneList_;
    TemplateLibrary templates_;
    std::optional<JsonStorage> kept_;
};

// Makes World::loadScene and World::loadSceneNow load by name through the
// scene list of `files`, which must outlive that use.
void registerSceneLoader(World& world, SceneFiles& files);

}  // namespace Kelvane::Engine
