#include "app/scene_assets_ahead.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/model/model_asset.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace Kelvane::App {

namespace {

// The endings looked for (WAV sounds are read fast), with the type each is
// loaded as. A picture is a material's texture under the field "texture",
// an interface sprite under any other (a wrong guess only loads it twice).
struct Ending {
    std::string_view text;
    const char* type;
};
const Ending kEndings[] = {{".glb", Engine::ModelAsset::kAssetType},
                           {".gltf", Engine::ModelAsset::kAssetType},
                           {".ogg", Engine::AudioClip::kAssetType},
                           {".flac", Engine::AudioClip::kAssetType},
                           {".png", Engine::Sprite::kAssetType}};

const char* aheadType(std::string_view path) {
    for (const Ending& e : kEndings)
        if (path.ends_with(e.text)) return e.type;
    return nullptr;
}

const char* find(const char* from, const char* to, char c) {
    if (from == to) return nullptr;  // an empty text may have no bytes at all
    return static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(to - from)));
}

// The closing quote of the string opened before `from`, passing over escaped
// ones; null when the text ends first. `escaped` tells whether one was seen.
const char* closingQuote(const char* from, const char* to, bool& escaped) {
    for (const char* q = find(from, to, '"'); q; q = find(q + 1, to, '"')) {
        const char* p = q;
        while (p > from && p[-1] == '\\') --p;
        if ((q - p) % 2 == 0) return q;
        escaped = true;
    }
    return nullptr;
}

// The file a string names, when it is of a kind loaded ahead: the string
// itself, or its part before '#' ("models/walker.glb#Walk").
std::string_view aheadFileIn(std::string_view s) {
    if (aheadType(s)) return s;
    const void* hash = std::memchr(s.data(), '#', s.size());
    if (!hash) return {};
    s = s.substr(0, static_cast<std::size_t>(static_cast<const char*>(hash) - s.data()));
    return aheadType(s) ? s : std::string_view();
}

// Whether only spaces and one ':' lie between two strings: the first is the
// second's field name.
bool namesTheField(const char* keyClose, const char* valueOpen) {
    int colons = 0;
    for (const char* p = keyClose + 1; p < valueOpen; ++p) {
        if (*p == ':')
            ++colons;
        else if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r')
            return false;
    }
    return colons == 1;
}

}  // namespace

void forEachAheadFileNamed(std::string_view text, const std::function<void(const AheadFile&)>& each) {
    std::vector<AheadFile> found;
    const char* const to = text.data() + text.size();
    std::string_view previous;  // the string before, and where it closed
    const char* previousClose = nullptr;
    for (const char* open = find(text.data(), to, '"'); open; open = find(open + 1, to, '"')) {
        bool escaped = false;
        const char* close = closingQuote(open + 1, to, escaped);
        if (!close) break;
        const std::string_view s(open + 1, static_cast<std::size_t>(close - open - 1));
        const bool underTexture = previousClose && previous == "texture" && namesTheField(previousClose, open);
        previous = s;
        previousClose = close;
        open = close;
        const std::string_view file = aheadFileIn(s);
        if (file.empty() || escaped || std::memchr(s.data(), '\\', s.size())) continue;
        const char* type = aheadType(file);
        if (type == Engine::Sprite::kAssetType && underTexture) type = Engine::Texture::kAssetType;
        const AheadFile named{file, type};
        if (std::find(found.begin(), found.end(), named) != found.end()) continue;
        found.push_back(named);
        each(named);
    }
}

std::vector<AheadFile> aheadFilesNamed(std::string_view text) {
    std::vector<AheadFile> files;
    forEachAheadFileNamed(text, [&](const AheadFile& f) { files.push_back(f); });
    return files;
}

void loadSceneAssetsAhead(const std::filesystem::path& sceneFile, Engine::AssetRegistry& assets) {
    assets.loadAheadNamedIn(sceneFile, [](std::string_view text, const Engine::AssetRegistry::AheadFound& found) {
        forEachAheadFileNamed(text, [&](const AheadFile& f) { found(f.type, f.path); });
    });
}

}  // namespace Kelvane::App
