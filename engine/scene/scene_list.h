#pragma once
// The scene list: which scene names exist and which file under the content
// folder each one is. A scene is only ever loaded by a name in this list; a
// name is never taken as a path. Written as JSON (comments allowed):
//
//   {
//     "start": "StartMenu",                       // optional: the first scene
//     "scenes": {
//       "StartMenu": "scenes/start_menu.json",    // paths relative to content/
//       "Level1":    "levels/level1.json"
//     }
//   }
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/json_document.h"

namespace Kelvane::Engine {

class SceneList {
public:
    // Reads a list file. Every problem goes to `errors`; the entries that
    // were fine are kept.
    static SceneList read(const std::filesystem::path& file, SceneErrors& errors);
    static SceneList parse(const JsonDocument& doc, SceneErrors& errors);

    // Adds or replaces an entry; false with a reason when the name is empty
    // or the file is not a relative path inside the content folder.
    bool add(std::string name, std::string file, std::string& error);

    // The file of a scene, relative to the content folder; null when the
    // name is not in the list.
    const std::string* fileOf(std::string_view name) const;
    // The name listed for a file (relative to the content folder); empty when none.
    std::string nameOf(std::string_view file) const;

    const std::string& start() const { return start_; }
    void setStart(std::string name) { start_ = std::move(name); }
    const std::map<std::string, std::string, std::less<>>& scenes() const { return scenes_; }
    bool empty() const { return scenes_.empty(); }
    const std::string& source() const { return source_; }  // the file it was read from

private:
    std::map<std::string, std::string, std::less<>> scenes_;
    std::string start_;
    std::string source_;
};

}  // namespace Kelvane::Engine
