#pragma once
// The slow assets of a scene (models, music) loaded on worker threads while
// the scene is read and built.
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/scene/asset_registry.h"

namespace Kelvane::App {

// Asks `assets` to load ahead each model and each Ogg Vorbis or FLAC sound
// that a string of the scene file names ("models/walker.glb", and the model
// of "models/walker.glb#Walk"), in the order the file first names them.
// Nothing is reported: a file that is not there, or not a scene, simply
// gives nothing to load ahead, and loading the scene says what is wrong, as
// it would.
void loadSceneAssetsAhead(const std::filesystem::path& sceneFile, Engine::AssetRegistry& assets);

// The files of those kinds that the JSON strings of `text` name, each once,
// in the order first named; a string with an escape in it is passed over
// (it names no asset file of ours).
std::vector<std::string_view> aheadFilesNamed(std::string_view text);

}  // namespace Kelvane::App
