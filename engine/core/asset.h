#pragma once
// Base of loaded assets (pictures, sounds, animation clips, fonts). A field of
// type AssetRef<T> is authored as a path under content/.
#include <memory>
#include <string>

namespace Kelvane::Engine {

class Asset {
public:
    virtual ~Asset() = default;
    virtual const char* assetType() const = 0;
    std::string path;  // as authored, relative to content/
};

template <class T>
using AssetRef = std::shared_ptr<T>;

}  // namespace Kelvane::Engine
