/*
 * Turns text into code points and rasterises their glyphs on demand into textures. GlyphAtlas owns
 * the FreeType library and a map of faces; face() loads one on first request and falls back to the
 * default font. Each GlyphFace then renders, packs and uploads a glyph the first time it is asked
 * for and answers later requests from its own map. Loading, adding glyphs and destroying faces
 * call OpenGL, so they need the context current.
 */
#include "engine/window/glyph_atlas.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

namespace Kelvane::Engine {

namespace {

FT_Face asFace(void* p) { return static_cast<FT_Face>(p); }

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell how many bytes follow; a stray continuation byte
        // matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: for C3 A9, C3 & 1F is 3, and (3 << 6) | 29 gives
        // E9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skipping just the lead byte lets the next one be read afresh, so C3 41 yields U+FFFD and
        // then 'A'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

GlyphFace::~GlyphFace() {
    if (texture_) glDeleteTextures(1, &texture_);
    if (face_) FT_Done_Face(asFace(face_));
}

// Glyphs are held by pointer, so a returned one stays valid while the map grows. Failures are not
// stored and are tried again on the next call.
const Glyph* GlyphFace::glyph(char32_t codePoint) {
    if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second.get();
    FT_Face face = asFace(face_);
    if (FT_Load_Char(face, codePoint, FT_LOAD_RENDER) != 0) return nullptr;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    auto g = std::make_unique<Glyph>();
    g->width = static_cast<int>(bitmap.width);
    g->height = static_cast<int>(bitmap.rows);
    g->left = face->glyph->bitmap_left;
    g->top = face->glyph->bitmap_top;
    // FreeType counts in 1/64 pixel: 640 is an advance of 10.
    g->advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    // A blank such as a space has no bitmap but is still stored for its advance.
    if (g->width > 0 && g->height > 0) {
        const int size = GlyphAtlas::kTextureSize;
        // Glyphs fill rows from left to right: at penX_ 1000 a width of 30 would pass 1024, so a
        // new row starts below the tallest glyph of this one. The one-pixel gap keeps linear
        // filtering from picking up neighbours.
        if (penX_ + g->width + 1 > size) {
            penX_ = 1;
            penY_ += rowHeight_ + 1;
            rowHeight_ = 0;
        }
        if (penY_ + g->height + 1 > size || g->width + 2 > size) return nullptr;  // full: not drawn
        // Rows tightly packed, whatever FreeType's pitch.
        std::vector<unsigned char> rows(static_cast<std::size_t>(g->width * g->height));
        for (int y = 0; y < g->height; ++y)
            std::copy_n(bitmap.buffer + y * bitmap.pitch, g->width, rows.begin() + y * g->width);
        glBindTexture(GL_TEXTURE_2D, texture_);
        // With the default alignment of 4, OpenGL would step 8 bytes per row for a glyph 5 wide,
        // although the rows lie 5 apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX_, penY_, g->width, g->height, GL_RED, GL_UNSIGNED_BYTE, rows.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        g->u0 = static_cast<float>(penX_) / size;
        g->v0 = static_cast<float>(penY_) / size;
        g->u1 = static_cast<float>(penX_ + g->width) / size;
        g->v1 = static_cast<float>(penY_ + g->height) / size;
        penX_ += g->width + 1;
        rowHeight_ = std::max(rowHeight_, g->height);
    }
    return glyphs_.emplace(codePoint, std::move(g)).first->second.get();
}

GlyphAtlas::GlyphAtlas(std::function<void(const std::string&)> report) : report_(std::move(report)) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_ = library;
}

GlyphAtlas::~GlyphAtlas() {
    // Faces must go first, because FT_Done_Face() needs the library still alive.
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::unique_ptr<GlyphFace> GlyphAtlas::load(const std::filesystem::path& file, int pixelSize, std::string& error) {
    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &face) != 0) {
        error = "cannot read the font " + file.string();
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        error = "the font " + file.string() + " has no size " + std::to_string(pixelSize);
        FT_Done_Face(face);
        return nullptr;
    }
    // From here the GlyphFace owns the FreeType face; the failure above had to free it by hand.
    std::unique_ptr<GlyphFace> f(new GlyphFace);
    f->face_ = face;
    f->pixelSize_ = pixelSize;
    f->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    f->lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f;
    glGenTextures(1, &f->texture_);
    glBindTexture(GL_TEXTURE_2D, f->texture_);
    // Zeroed so that the gaps between glyphs sample as empty.
    std::vector<unsigned char> clear(static_cast<std::size_t>(kTextureSize * kTextureSize), 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kTextureSize, kTextureSize, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return f;
}

GlyphFace* GlyphAtlas::face(const std::filesystem::path& file, int pixelSize) {
    if (!library_) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 256);
    std::string key = file.empty() ? kDefaultFont : file.string();
    auto found = faces_.find({key, pixelSize});
    if (found == faces_.end()) {
        std::string error;
        auto loaded = load(key, pixelSize, error);
        // Reports are kept by file while faces are kept by file and size, so a second size of a
        // bad font fails silently.
        if (!loaded && report_ && !reported_[key])
            report_(key == kDefaultFont ? error : error + "; drawing its texts in " + kDefaultFont);
        if (!loaded) reported_[key] = true;
        // A face that failed stays null in the map, so it is not retried every frame.
        found = faces_.emplace(std::make_pair(key, pixelSize), std::move(loaded)).first;
    }
    if (found->second) return found->second.get();
    // The empty path selects the default font, whose own failure returns null, so this recursion
    // goes one level deep.
    return key == kDefaultFont ? nullptr : face({}, pixelSize);
}

}  // namespace Kelvane::Engine
