#include "app/scene_assets_ahead.h"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/audio/audio_clip.h"
#include "engine/model/model_asset.h"
#include "engine/scene/authored_file.h"

namespace Kelvane::App {

namespace {

// Larger scene files are read by the scene loader alone.
constexpr std::uintmax_t kLargestScanned = std::uintmax_t{64} << 20;

// The asset type a path is loaded ahead as; null for the rest (pictures and
// WAV sounds decode fast, and a picture may be read as either of two types).
const char* aheadType(std::string_view path) {
    if (path.ends_with(".glb") || path.ends_with(".gltf")) return Engine::ModelAsset::kAssetType;
    if (path.ends_with(".ogg") || path.ends_with(".flac")) return Engine::AudioClip::kAssetType;
    return nullptr;
}

}  // namespace

void loadSceneAssetsAhead(const std::filesystem::path& sceneFile, Engine::AssetRegistry& assets) {
    std::error_code ec;
    if (!Engine::whyNotARegularFile(sceneFile).empty()) return;
    const std::uintmax_t size = std::filesystem::file_size(sceneFile, ec);
    if (ec || size > kLargestScanned) return;
    std::ifstream in(sceneFile, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) return;
    eachPlainString(text, [&](std::string_view s) {
        const std::string_view file = s.substr(0, s.find('#'));
        if (const char* type = aheadType(file)) assets.loadAhead(type, file);
    });
}

}  // namespace Kelvane::App
