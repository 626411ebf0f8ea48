#pragma once
// A decoded picture: width × height pixels, four bytes each (red, green, blue,
// alpha), rows from the top. Sprites share pictures; a windowed renderer
// uploads them as textures.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace Kelvane::Engine {

struct Picture {
    static constexpr int kMaxPictureSide = 16384;  // pixels; a larger picture is refused

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

    // One colour everywhere; a picture made in code.
    static std::shared_ptr<Picture> solid(int width, int height, Color color);
    // Decodes a PNG file. On failure: nullptr and the reason in `error`.
    static std::shared_ptr<Picture> loadFile(const std::filesystem::path& file, std::string& error);
    static std::shared_ptr<Picture> decode(const std::uint8_t* bytes, std::size_t size, std::string& error);

    Color pixel(int x, int y) const;  // x from the left, y from the top
};

}  // namespace Kelvane::Engine
