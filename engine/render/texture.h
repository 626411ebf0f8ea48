#pragma once
// A picture used as a material's base colour texture: width × height pixels,
// four bytes each (red, green, blue, alpha, sRGB encoded), rows from the top.
// Authored as a PNG path under content/; the windowed renderer uploads it
// once with its mipmaps.
#include <cstdint>
#include <vector>

#include "engine/core/asset.h"

namespace Kelvane::Engine {

class Texture : public Asset {
public:
    static constexpr const char* kAssetType = "texture";
    const char* assetType() const override { return kAssetType; }

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // Holds width * height * 4 bytes (anything else draws untextured).
    bool valid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace Kelvane::Engine
