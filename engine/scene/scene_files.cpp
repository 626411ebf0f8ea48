/*
 * Loads, checks and saves scene files for one world. The three load calls differ in where the text
 * and the scene name come from; all parse into a JsonDocument and end in replaceScene, which
 * builds detached objects first and swaps scenes only if no error was collected. Parse buffers
 * travel from one load to the next through kept_. Checking runs the same builder in a world of its
 * own, and saving goes through sceneJson to a temporary file that is then renamed.
 */
#include "engine/scene/scene_files.h"

#include <fstream>
#include <system_error>

#include "engine/core/world.h"
#include "engine/scene/content_path.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_check.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_writer.h"
#include "engine/scene/text_check.h"

namespace Kelvane::Engine {

SceneFiles::SceneFiles(World& world, AssetRegistry& assets)
    : world_(world), assets_(assets), templates_(world, assets) {}

void SceneFiles::logAll(const SceneErrors& errors) {
    for (const SceneError& e : errors) world_.log().error(e.text());
}

SceneErrors SceneFiles::readSceneList(std::string_view file) {
    SceneErrors errors;
    std::string error;
    std::filesystem::path path = contentPath(contentRoot(), file, error);
    // An empty path is contentPath's refusal, with the reason in `error`; the list already held
    // stays in use.
    if (path.empty()) {
        errors.push_back({std::string(file), 0, "", "", "scene list: " + error});
    } else {
        sceneList_ = SceneList::read(path, errors);
    }
    logAll(errors);
    return errors;
}

SceneErrors SceneFiles::loadScene(std::string_view name) {
    const std::string* file = sceneList_.fileOf(name);
    if (!file) {
        // Before any list has been read there is no source to name, so a plain label stands in for
        // the file.
        std::string list = sceneList_.source().empty() ? std::string("scene list") : sceneList_.source();
        SceneErrors errors{{list, 0, "", "",
                            "scene \"" + std::string(name) + "\" is not in the scene list; the current scene goes on"}};
        logAll(errors);
        return errors;
    }
    std::string pathError;
    std::filesystem::path path = contentPath(contentRoot(), *file, pathError);
    if (path.empty()) {
        SceneErrors errors{{sceneList_.source(), 0, "", "", "scene \"" + std::string(name) + "\": " + pathError}};
        logAll(errors);
        return errors;
    }
    JsonDocument doc;
    SceneError readError;
    if (!readWithKeptBuffers(path, doc, readError)) {
        // The reader knows only the file, so the scene name asked for is put in front of its
        // message.
        readError.message = "scene \"" + std::string(name) + "\": " + readError.message;
        logAll({readError});
        return {readError};
    }
    return replaceSceneKeepingBuffers(doc, std::string(name));
}

SceneErrors SceneFiles::loadFile(const std::filesystem::path& file) {
    JsonDocument doc;
    SceneError readError;
    if (!readWithKeptBuffers(file, doc, readError)) {
        logAll({readError});
        return {readError};
    }
    // List entries are relative to the content folder, so the path is made relative before the
    // lookup: with root "content", "content/levels/a.json" is looked up as "levels/a.json". A file
    // elsewhere matches no entry and its stem, "a" here, becomes the name.
    std::filesystem::path relative = file.lexically_normal().lexically_relative(contentRoot().lexically_normal());
    std::string name = sceneList_.nameOf(relative.generic_string());
    return replaceSceneKeepingBuffers(doc, name.empty() ? file.stem().string() : name);
}

SceneErrors SceneFiles::loadText(std::string_view text, std::string file, std::string sceneName) {
    JsonDocument doc(std::move(file));
    JsonStorage buffers = takeBuffers();
    doc.reuse(std::move(buffers.nodes), buffers.capacity);
    // Reuses the old text buffer unless the new text needs under a quarter of it. With a capacity
    // of 4096, a text of 1000 bytes gets a fresh string (1024 > 1000), while one of 1024 bytes is
    // copied into the old one.
    if (buffers.text.capacity() / 4 > text.size())
        buffers.text = std::string(text);
    else
        buffers.text.assign(text);
    SceneError parseError;
    if (!doc.parse(std::move(buffers.text), parseError)) {
        logAll({parseError});
        return {parseError};
    }
    return replaceSceneKeepingBuffers(doc, std::move(sceneName));
}

bool SceneFiles::readWithKeptBuffers(const std::filesystem::path& file, JsonDocument& doc, SceneError& error) {
    JsonStorage buffers = takeBuffers();
    doc.reuse(std::move(buffers.nodes), buffers.capacity);
    return readJsonDocument(file, doc, error, std::move(buffers.text));
}

SceneErrors SceneFiles::replaceSceneKeepingBuffers(JsonDocument& doc, std::string sceneName) {
    SceneErrors errors = replaceScene(doc, std::move(sceneName));
    // Comes last because release() takes the buffers out of the document, which must not be read
    // afterwards. It runs after a failed build too.
    keepBuffers(doc);
    return errors;
}

JsonStorage SceneFiles::takeBuffers() {
    if (!kept_) return {};
    JsonStorage buffers = std::move(*kept_);
    // A moved-from optional still counts as holding a value, so without the reset a nested load
    // would take the emptied storage as kept buffers.
    kept_.reset();
    return buffers;
}

void SceneFiles::keepBuffers(JsonDocument& doc) {
    if (!kept_) kept_ = doc.release();  // else a nested load's are kept
}

SceneErrors SceneFiles::replaceScene(const JsonDocument& doc, std::string sceneName) {
    templates_.forgetFailures();
    SceneErrors errors;
    std::vector<GameObject*> roots = SceneBuilder(world_, doc, errors, templates_, assets_).build();
    if (!errors.empty()) {
        // The builder made these objects in the real world, so a failed load has to destroy what
        // it built there.
        for (GameObject* root : roots) world_.destroy(*root);
        logAll(errors);
        return errors;
    }
    // The old scene goes before the new roots join, so that unloading does not take them with it.
    // No step from here on reports an error, which is why all checking has to be done by now.
    world_.unloadScene();
    world_.addToScene(roots);
    world_.setActiveSceneName(std::move(sceneName));
    return {};
}

SceneErrors SceneFiles::check(const std::filesystem::path& file) {
    JsonDocument doc;
    SceneError readError;
    if (!readJsonDocument(file, doc, readError)) return {readError};
    return checkDocument(doc);
}

SceneErrors SceneFiles::checkText(std::string text, std::string file) {
    JsonDocument doc(std::move(file));
    SceneError parseError;
    if (!doc.parse(std::move(text), parseError)) return {parseError};
    return checkDocument(doc);
}

SceneErrors SceneFiles::checkDocument(const JsonDocument& doc) {
    SceneErrors errors;
    // Declared before the template library and the builder, which both refer to it, so it is
    // destroyed after them. The asset registry is the shared one; only objects and templates are
    // kept apart.
    World scratch;
    TemplateLibrary templates(scratch, assets_);
    SceneBuilder builder(scratch, doc, errors, templates, assets_);
    const std::vector<GameObject*> roots = builder.build();
    // Runs even when the build reported errors, so one pass collects both kinds; a check must
    // therefore cope with whatever trees the builder returned. The builder has to stay alive here
    // because it answers the line lookups.
    runSceneChecks({roots, doc.file, [&builder](const GameObject& o) { return builder.lineOf(o); }}, errors);
    checkTextEncoding(doc, errors);
    return errors;
}

GameObject* SceneFiles::findTemplate(std::string_view name, SceneErrors* errors) {
    SceneErrors found;
    std::string error;
    GameObject* root = templates_.templateRoot(name, found, error);
    if (!root) {
        std::string ignored;
        // The reason for the failure is already in `error`, so whatever fileOf says about the path
        // is dropped.
        found.push_back({templates_.fileOf(name, ignored).generic_string(), 0, "", "", error});
    }
    // Appends to the caller's list, keeping what was there; problems can be added even when a
    // template is returned.
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return root;
}

OrderedJson SceneFiles::sceneJson(const std::vector<const GameObject*>& roots, SceneErrors& errors,
                                  const std::string& file) const {
    std::vector<const GameObject*> chosen = roots;
    // No roots given means the whole scene, so a caller whose own selection came out empty gets
    // everything.
    if (chosen.empty())
        for (GameObject* r : world_.rootObjects()) chosen.push_back(r);
    return writeScene(
        chosen, [this](const GameObject& o) { return templateName(o); }, errors, file);
}

SceneErrors SceneFiles::save(const std::filesystem::path& file, const std::vector<const GameObject*>& roots) const {
    SceneErrors errors;
    std::string shown = file.generic_string();
    std::string text = toText(sceneJson(roots, errors, shown));
    if (!errors.empty()) return errors;  // a file that loses references is not written
    // Written beside and renamed, so a failed write never leaves half a file.
    std::filesystem::path temporary = file;
    // "level1.json" is written as "level1.json.tmp" in the same folder, so the rename stays within
    // one file system.
    temporary += ".tmp";
    {
        // The inner block closes the stream before the rename, since Windows does not rename a
        // file held open this way.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings write errors out while the old file is still in place; a stream that
        // failed to open is caught here as well.
        if (!out.flush()) {
            errors.push_back({shown, 0, "", "", "cannot write the file"});
            return errors;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        errors.push_back({shown, 0, "", "", "cannot write the file"});
    }
    return errors;
}

OrderedJson SceneFiles::dump() const {
    return dumpScene(world_, [this](const GameObject& o) { return templateName(o); });
}

void registerSceneLoader(World& world, SceneFiles& files) {
    // An empty error list becomes true for the world; the errors themselves were logged by
    // loadScene. The world passed in is ignored, as `files` loads into the one it was made with.
    world.setSceneLoader([&files](World&, const std::string& name) { return files.loadScene(name).empty(); });
}

}  // namespace Kelvane::Engine
