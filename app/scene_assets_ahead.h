#pragma once
// The slow assets of a scene (models, music) loaded on worker threads while
// the scene is read and built.
#include <filesystem>
#include <string_view>

#include "engine/scene/asset_registry.h"

namespace Kelvane::App {

// Asks `assets` to load ahead each model and each Ogg Vorbis or FLAC sound
// that a string of the scene file names ("models/walker.glb", and the model
// of "models/walker.glb#Walk"), in the order the file names them. Nothing is
// reported: a file that is not there, or not a scene, simply gives nothing to
// load ahead, and loading the scene says what is wrong, as it would.
void loadSceneAssetsAhead(const std::filesystem::path& sceneFile, Engine::AssetRegistry& assets);

// Each string of a JSON text without escapes in it, in order; for the scan
// above (a string with an escape names no asset file of ours).
template <class F>
void eachPlainString(std::string_view text, F&& visit) {
    std::size_t at = 0;
    while ((at = text.find('"', at)) != std::string_view::npos) {
        const std::size_t begin = ++at;
        bool escaped = false;
        while (at < text.size() && text[at] != '"') {
            if (text[at] == '\\') {
                escaped = true;
                ++at;
            }
            ++at;
        }
        if (at >= text.size()) return;
        if (!escaped) visit(text.substr(begin, at - begin));
        ++at;
    }
}

}  // namespace Kelvane::App
