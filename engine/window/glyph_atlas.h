#pragma once
// Text glyphs rasterised by FreeType into one alpha texture per font and
// pixel size, a glyph at a time as text asks for it. A font file that cannot
// be read falls back to the default font (DejaVu Sans), reported once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace Kelvane::Engine {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture corners, v0 at the glyph's top
    int width = 0, height = 0;             // pixels
    int left = 0, top = 0;                 // from the pen on the baseline to the bitmap's top left
    float advance = 0;                     // pixels to the next pen position
};

class GlyphFace {
public:
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    // The glyph of a code point (the font's missing-glyph box if it has none);
    // null when the atlas is full.
    const Glyph* glyph(char32_t codePoint);
    unsigned texture() const { return texture_; }
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }
    int pixelSize() const { return pixelSize_; }

private:
    friend class GlyphAtlas;
    GlyphFace() = default;

    void* face_ = nullptr;  // FT_Face
    unsigned texture_ = 0;
    int pixelSize_ = 0;
    float ascender_ = 0, lineHeight_ = 0;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;  // packing cursor in the atlas
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs_;
};

class GlyphAtlas {
public:
    static constexpr int kTextureSize = 1024;
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Problems (unreadable font files) go to `report`, once per file.
    explicit GlyphAtlas(std::function<void(const std::string&)> report = {});
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    bool ready() const { return library_ != nullptr; }
    // The face of a font file (empty: the default) at a pixel size; null
    // when neither that font nor the default can be read.
    GlyphFace* face(const std::filesystem::path& file, int pixelSize);

private:
    std::unique_ptr<GlyphFace> load(const std::filesystem::path& file, int pixelSize, std::string& error);

    void* library_ = nullptr;  // FT_Library
    std::map<std::pair<std::string, int>, std::unique_ptr<GlyphFace>> faces_;
    std::map<std::string, bool> reported_;
    std::function<void(const std::string&)> report_;
};

// Splits UTF-8 into code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace Kelvane::Engine
