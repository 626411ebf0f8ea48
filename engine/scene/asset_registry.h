#pragma once
// Loads and caches assets (pictures, sounds, animation clips, fonts, ...) by
// their path under the content root.
//
// Each module that defines an asset class registers one loader for its type
// name (the class's kAssetType), e.g. in its register function:
//
//     registry.registerLoader(Sprite::kAssetType,
//         [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
//             ...; if (bad) { error = "not a PNG picture"; return nullptr; }
//             return sprite;
//         });
//
// The registry calls the loader with the full file path (content root joined
// with the authored path) and sets Asset::path to the authored path itself.
// A loader reports failure by returning nullptr, with a reason in `error`.
//
// Paths are relative to the content root with '/' separators; a path that is
// absolute or climbs out of the root ("..") is refused before any file is
// touched. A loaded asset is cached: the same path of the same type yields the
// same object until clear().
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/scene/assets_ahead.h"

namespace Kelvane::Engine {

class AssetRegistry {
public:
    // The threads that load ahead. Two: the models and music of a level are a
    // handful of files, and the machine is shared with the program's own
    // thread and the physics module loading beside it.
    static constexpr unsigned kAheadWorkers = 2;

    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string& error)>;
    using PartLoader =
        std::function<std::shared_ptr<Asset>(std::string_view filePath, std::string_view part, std::string& error)>;

    explicit AssetRegistry(std::filesystem::path contentRoot = "content");

    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    // Changing the root forgets every cached asset.
    void setContentRoot(std::filesystem::path root);

    // Replaces any loader already registered for the type.
    void registerLoader(std::string type, Loader loader);
    bool hasLoader(std::string_view type) const;
    void registerPartLoader(std::string type, PartLoader loader);

    // The asset of `type` at `path` (relative to the content root), loaded on
    // first use. On failure: nullptr and a one-line reason in `error` (unknown
    // type, path outside the content root, missing file, the loader's reason,
    // or a loader that made an asset of another type).
    std::shared_ptr<Asset> load(std::string_view type, std::string_view path, std::string& error);

    template <class T>
    AssetRef<T> load(std::string_view path, std::string& error) {
        return std::static_pointer_cast<T>(load(T::kAssetType, path, error));
    }

    // Starts loading the asset of `type` at `path` on a worker thread, for a
    // later load() to take instead of loading it then (see assets_ahead.h):
    // for a program that knows from a scene's text which files it will ask
    // for. Only types whose loader reads nothing but files, and is safe to
    // run beside the program, may be asked for (models, sounds). A path that
    // cannot be loaded is left for load() to refuse as it would.
    void loadAhead(std::string_view type, std::string_view path);
    // Where the assets a file's text names are told, as (type, path).
    using AheadFound = std::function<void(std::string_view type, std::string_view path)>;
    // Tells `found` each asset a file's text names; see loadAheadNamedIn.
    using AheadNames = std::function<void(std::string_view text, const AheadFound& found)>;
    // Reads `file` (a scene, say) on a worker thread and loads ahead, as
    // loadAhead does, each asset `namedIn` finds in its text, as soon as it
    // is found (the other workers start on it while the text is still
    // read). The caller goes on at once; a file that cannot be read gives
    // nothing to load.
    void loadAheadNamedIn(std::filesystem::path file, AheadNames namedIn);

    // The full file path for an authored path, or an empty path and a reason
    // when the authored path is empty, absolute or leaves the content root.
    std::filesystem::path resolve(std::string_view path, std::string& error) const;

    void clear();
    std::size_t cachedCount() const { return cache_.size(); }

private:
    std::filesystem::path contentRoot_;
    std::shared_ptr<Asset> loadPart(std::string_view type, std::string_view path, std::size_t hash, std::string& error);

    std::map<std::string, Loader, std::less<>> loaders_;
    std::map<std::string, PartLoader, std::less<>> partLoaders_;
    std::shared_ptr<Asset> loadOnce(std::string_view type, std::string_view path, std::string& error);
    std::map<std::pair<std::string, std::string>, std::shared_ptr<Asset>> cache_;  // (type, normalised path)
    // The same assets by type and path exactly as written ("type\0path"),
    // found before any normalising: a scene names the same few files over
    // and over. The key is built in a kept string, so a look-up allocates
    // nothing.
    std::unordered_map<std::string, std::shared_ptr<Asset>> byWritten_;
    std::string writtenKey_;
    std::unique_ptr<AssetsAhead> ahead_;  // made by the first loadAhead
};

}  // namespace Kelvane::Engine
