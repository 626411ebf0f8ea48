#include "engine/scene/asset_registry.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/scene/authored_file.h"
#include "engine/scene/content_path.h"

namespace Kelvane::Engine {

namespace {

// The key of a cached asset: its type and its normalised path ("a/./b.png"
// and "a/b.png" are one asset).
std::pair<std::string, std::string> cacheKey(std::string_view type, std::string_view path) {
    return {std::string(type), lexicallyNormalText(path)};
}

std::string aheadKey(const std::pair<std::string, std::string>& key) { return key.first + '\0' + key.second; }

// Files larger than this are not read to find what to load ahead.
constexpr std::uintmax_t kLargestNamingFile = std::uintmax_t{64} << 20;

// The whole of a regular file of at most kLargestNamingFile bytes, mapped
// rather than copied: it is scanned once, on a worker that starts while
// libraries load on another thread, and each page of a fresh copy would
// fault in on its own, waiting on the memory map lock the loader holds.
class MappedText {
public:
    explicit MappedText(const std::filesystem::path& file) {
        if (!whyNotARegularFile(file).empty()) return;
        // Non-blocking, so a file swapped for a pipe after the check cannot hang the open.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uintmax_t>(st.st_size) <= kLargestNamingFile) {
            size_ = static_cast<std::size_t>(st.st_size);
            if (size_ == 0) {
                ok_ = true;
            } else {
                void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | kPopulate, fd, 0);
                if (at != MAP_FAILED) {
                    data_ = static_cast<const char*>(at);
                    ok_ = true;
                }
            }
        }
        ::close(fd);
    }
    ~MappedText() {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedText(const MappedText&) = delete;
    MappedText& operator=(const MappedText&) = delete;

    bool ok() const { return ok_; }
    // An empty file's text still points somewhere.
    std::string_view text() const { return data_ ? std::string_view(data_, size_) : std::string_view(""); }

private:
#ifdef MAP_POPULATE
    static constexpr int kPopulate = MAP_POPULATE;  // all pages in one call
#else
    static constexpr int kPopulate = 0;
#endif
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

// The loader of an asset worth loading ahead, with its file, or null for
// what load() would refuse before its loader runs: a part of a file, a type
// with no loader, a path that does not name a regular file (a named pipe
// would hold a worker up).
const AssetRegistry::Loader* aheadLoader(const std::map<std::string, AssetRegistry::Loader, std::less<>>& loaders,
                                         const std::filesystem::path& root, std::string_view type,
                                         std::string_view path, std::filesystem::path& file) {
    if (path.find('#') != std::string_view::npos) return nullptr;
    auto loader = loaders.find(type);
    if (loader == loaders.end()) return nullptr;
    std::string error;
    file = contentPath(root, path, error);
    if (file.empty() || !whyNotARegularFile(file).empty()) return nullptr;
    return &loader->second;
}

}  // namespace

AssetRegistry::AssetRegistry(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

void AssetRegistry::clear() {
    cache_.clear();
    byWritten_.clear();
    if (ahead_) ahead_->clear();
}

void AssetRegistry::loadAhead(std::string_view type, std::string_view path) {
    auto key = cacheKey(type, path);
    if (cache_.count(key)) return;
    std::filesystem::path file;
    const Loader* loader = aheadLoader(loaders_, contentRoot_, type, path, file);
    if (!loader) return;
    if (!ahead_) ahead_ = std::make_unique<AssetsAhead>(kAheadWorkers);
    ahead_->add(aheadKey(key), *loader, std::move(file));
}

void AssetRegistry::loadAheadNamedIn(std::filesystem::path file, AheadNames namedIn) {
    if (!ahead_) ahead_ = std::make_unique<AssetsAhead>(kAheadWorkers);
    // The task has its own copies of what it needs: the registry goes on
    // being used meanwhile. Only its own files are loaded ahead, so an
    // asset found cached by then is simply loaded ahead for nothing.
    ahead_->run([ahead = ahead_.get(), loaders = loaders_, root = contentRoot_, file = std::move(file),
                 namedIn = std::move(namedIn)] {
        const MappedText mapped(file);
        if (!mapped.ok()) return;
        namedIn(mapped.text(), [&](std::string_view type, std::string_view path) {
            std::filesystem::path full;
            if (const Loader* loader = aheadLoader(loaders, root, type, path, full))
                ahead->add(aheadKey(cacheKey(type, path)), *loader, std::move(full));
        });
    });
}

void AssetRegistry::setContentRoot(std::filesystem::path root) {
    contentRoot_ = std::move(root);
    clear();
}

void AssetRegistry::registerLoader(std::string type, Loader loader) {
    loaders_.insert_or_assign(std::move(type), std::move(loader));
}

bool AssetRegistry::hasLoader(std::string_view type) const { return loaders_.find(type) != loaders_.end(); }

void AssetRegistry::registerPartLoader(std::string type, PartLoader loader) {
    partLoaders_.insert_or_assign(std::move(type), std::move(loader));
}

std::shared_ptr<Asset> AssetRegistry::loadPart(std::string_view type, std::string_view path, std::size_t hash,
                                               std::string& error) {
    auto loader = partLoaders_.find(type);
    if (loader == partLoaders_.end()) {
        error = "asset \"" + std::string(path) + "\": assets of type \"" + std::string(type) +
                "\" cannot be taken from inside another file ('#')";
        return nullptr;
    }
    std::string_view file = path.substr(0, hash), part = path.substr(hash + 1);
    if (file.empty() || part.empty()) {
        error = "asset \"" + std::string(path) + "\": expected \"file#part\"";
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Asset> asset = loader->second(file, part, reason);
    if (!asset) error = "cannot load asset \"" + std::string(path) + "\": " + reason;
    return asset;
}

std::filesystem::path AssetRegistry::resolve(std::string_view path, std::string& error) const {
    return contentPath(contentRoot_, path, error);
}

std::shared_ptr<Asset> AssetRegistry::load(std::string_view type, std::string_view path, std::string& error) {
    writtenKey_.assign(type);
    writtenKey_ += '\0';
    writtenKey_ += path;
    if (auto it = byWritten_.find(writtenKey_); it != byWritten_.end()) return it->second;
    std::shared_ptr<Asset> asset = loadOnce(type, path, error);
    if (asset) {
        writtenKey_.assign(type);  // the loaders may have loaded other assets meanwhile
        writtenKey_ += '\0';
        writtenKey_ += path;
        byWritten_.emplace(writtenKey_, asset);
    }
    return asset;
}

std::shared_ptr<Asset> AssetRegistry::loadOnce(std::string_view type, std::string_view path, std::string& error) {
    auto key = cacheKey(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;

    if (std::size_t hash = path.find('#'); hash != std::string_view::npos) {
        std::shared_ptr<Asset> part = loadPart(type, path, hash, error);
        if (!part) return nullptr;
        if (std::string_view(part->assetType()) != type) {
            error = "asset \"" + std::string(path) + "\" is a \"" + part->assetType() + "\", not \"" +
                    std::string(type) + "\"";
            return nullptr;
        }
        part->path = std::string(path);
        cache_.emplace(std::move(key), part);
        return part;
    }
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) {
        error = "no loader for asset type \"" + std::string(type) + "\"";
        return nullptr;
    }
    std::string reason;
    std::shared_ptr<Asset> asset;
    // Work loaded ahead was queued only for a path that resolved to a
    // regular file, checked as below when it was queued; its result stands
    // for the file as it was then.
    if (std::optional<AssetsAhead::Result> ahead = ahead_ ? ahead_->take(aheadKey(key)) : std::nullopt) {
        asset = std::move(ahead->asset);
        reason = std::move(ahead->reason);
    } else {
        std::filesystem::path file = resolve(path, error);
        if (file.empty()) return nullptr;
        if (std::string why = whyNotARegularFile(file); !why.empty()) {
            error = why == "does not exist"
                        ? "missing asset \"" + std::string(path) + "\" (no file " + file.generic_string() + ")"
                        : "asset \"" + std::string(path) + "\": " + file.generic_string() + " " + why;
            return nullptr;
        }
        asset = loader->second(file, reason);
    }
    if (!asset) {
        error = "cannot load asset \"" + std::string(path) + "\": " + (reason.empty() ? "loader failed" : reason);
        return nullptr;
    }
    if (std::string_view(asset->assetType()) != type) {
        error = "asset \"" + std::string(path) + "\" loaded as \"" + asset->assetType() + "\", not \"" +
                std::string(type) + "\"";
        return nullptr;
    }
    asset->path = std::string(path);
    cache_.emplace(std::move(key), asset);
    return asset;
}

}  // namespace Kelvane::Engine
