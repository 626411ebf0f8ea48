/*
 * Makes pictures of four-byte RGBA pixels, either filled with one colour or decoded from PNG by
 * stb_image. loadFile() reads a file into memory and hands it to decode(), which checks the
 * signature, the byte count and the size claimed in the header before it decodes and copies the
 * pixels. pixel() turns one of them back into floats.
 */
#include "engine/ui/picture.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/read_in_blocks.h"

namespace Kelvane::Engine {

namespace {
std::uint8_t toByte(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest byte instead of down: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}  // namespace

std::shared_ptr<Picture> Picture::solid(int width, int height, Color color) {
    auto p = std::make_shared<Picture>();
    // A negative side becomes 0 and gives an empty picture; cast to size_t below, it would become
    // enormous.
    p->width = std::max(width, 0);
    p->height = std::max(height, 0);
    const std::uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    p->pixels.resize(static_cast<std::size_t>(p->width) * static_cast<std::size_t>(p->height) * 4);
    for (std::size_t i = 0; i < p->pixels.size(); i += 4) std::memcpy(&p->pixels[i], rgba, 4);
    return p;
}

std::shared_ptr<Picture> Picture::decode(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    // The length is tested first so that memcmp does not read past a short buffer. stb_image reads
    // other formats too; this check keeps them out.
    if (size < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
        error = "not a PNG picture";
        return nullptr;
    }
    // stb_image takes the length as an int, so the casts below need this bound.
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "picture file too large";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The size is read from the header first: a file that claims a huge
    // picture is refused before its pixels are allocated.
    if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) &&
        (w > kMaxPictureSide || h > kMaxPictureSide)) {
        error = "the PNG picture is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
                std::to_string(kMaxPictureSide) + " a side is read";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds, which the copy below relies on; channels
    // receives the file's own count.
    stbi_uc* data = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!data) {
        error = std::string("cannot decode the PNG picture: it is damaged or cut short (the decoder stopped at \"") +
                stbi_failure_reason() + "\")";
        return nullptr;
    }
    auto p = std::make_shared<Picture>();
    p->width = w;
    p->height = h;
    p->pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return p;
}

std::shared_ptr<Picture> Picture::loadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string();
        return nullptr;
    }
    // The size told only says where to start; at most 64 MiB are taken at
    // once, so a huge or sparse file is not allocated in one go.
    constexpr std::uintmax_t kFirstBlockMax = std::uintmax_t{1} << 26;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    std::vector<std::uint8_t> bytes;
    // A failed size query is not an error here: 0 is passed as the starting size and the read goes
    // ahead.
    readInBlocks(in, ec ? 0 : static_cast<std::size_t>(std::min(size + 1, kFirstBlockMax)), bytes);
    return decode(bytes.data(), bytes.size(), error);
}

Color Picture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows follow one another from the top: in a picture 10 wide, pixel (3, 2) starts at byte (2 *
    // 10 + 3) * 4 = 92.
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

}  // namespace Kelvane::Engine
