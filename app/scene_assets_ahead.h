#pragma once
// The slow assets of a scene (models, music) loaded on worker threads while
// the scene is read and built.
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/asset_registry.h"

namespace Kelvane::App {

// Asks `assets` to load ahead, on a worker thread that reads the scene file,
// each model, Ogg Vorbis or FLAC sound and PNG picture that a string of the
// file names ("models/walker.glb", and the model of "models/walker.glb#Walk"),
// in the order the file first names them, each as soon as it is found. Nothing is reported: a file that
// is not there, or not a scene, simply gives nothing to load ahead, and
// loading the scene says what is wrong, as it would.
void loadSceneAssetsAhead(const std::filesystem::path& sceneFile, Engine::AssetRegistry& assets);

struct AheadFile {
    std::string_view path;
    const char* type;  // the asset type it is loaded ahead as
    friend bool operator==(const AheadFile& a, const AheadFile& b) {
        return a.path == b.path && std::string_view(a.type) == b.type;
    }
};

// The files of those kinds that the JSON strings of `text` name, each once
// per type, in the order first named; a string with an escape in it is
// passed over (it names no asset file of ours).
std::vector<AheadFile> aheadFilesNamed(std::string_view text);
// Gives `each` those files one by one as they are found.
void forEachAheadFileNamed(std::string_view text, const std::function<void(const AheadFile&)>& each);

}  // namespace Kelvane::App
