/*
 * Draws the canvases as textured quads: world-space ones first, depth tested against the scene,
 * then screen-space ones over everything. draw walks each canvas's object tree; drawImage and
 * drawText turn components into corners, and quad moves these to clip space and gathers them in a
 * batch. flush sends the batch whenever the texture or sampling changes and before draw changes
 * the depth state, so painting order is kept. Picture textures are made on first use and kept
 * between frames, while text uses glyph faces picked by on-screen size. init has to succeed before
 * draw.
 */
#include "engine/window/gl_interface_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/picture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace Kelvane::Engine {

namespace {

// Positions arrive already in clip space, multiplied on the CPU in quad, so canvases with
// different matrices can share one draw call. Their w is kept, which leaves the perspective
// division and perspective-correct texture coordinates to the GPU.
const char* kVertex = R"(
layout(location = 0) in vec4 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
out vec2 fragUv;
out vec4 fragColor;
void main() {
    fragUv = uv;
    fragColor = color;
    gl_Position = position;
}
)";

// Colour textures tint by the vertex colour; glyph textures hold coverage in
// their red channel.
const char* kFragment = R"(
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D picture;
uniform bool alphaOnly;
out vec4 outColor;
void main() {
    vec4 t = texture(picture, fragUv);
    outColor = alphaOnly ? vec4(fragColor.rgb, fragColor.a * t.r) : fragColor * t;
}
)";

bool drawn(const Component& c) { return c.isActiveAndEnabled(); }

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Whole words that fit the width go on one line; a word wider than the line
// stands alone. Explicit line breaks always break.
std::vector<std::u32string> wrapLines(const std::u32string& text, GlyphFace& face, float scale, float width) {
    std::vector<std::u32string> lines;
    // Characters without a glyph add no width, matching drawText, which skips them without moving
    // the pen.
    auto measure = [&](const std::u32string& s) {
        float w = 0;
        for (char32_t c : s)
            if (const Glyph* g = face.glyph(c)) w += g->advance;
        return w * scale;
    };
    std::size_t start = 0;
    // Using <= lets a text ending in a line break yield a last empty line: "a\n" gives "a" and "".
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        std::u32string paragraph = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        std::u32string line;
        std::size_t i = 0;
        while (i <= paragraph.size()) {
            std::size_t space = paragraph.find(U' ', i);
            std::u32string word = paragraph.substr(i, space == std::u32string::npos ? std::u32string::npos : space - i);
            // While the line is empty the word is taken without a space, so a leading space
            // vanishes. Doubled spaces further on produce an empty word and are kept.
            std::u32string candidate = line.empty() ? word : line + U' ' + word;
            // A width of zero or less turns wrapping off. With width 100, a line measuring 70 that
            // would reach 110 with the next word is pushed as it is, and that word starts the next
            // line.
            if (!line.empty() && width > 0 && measure(candidate) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            if (space == std::u32string::npos) break;
            i = space + 1;
        }
        lines.push_back(line);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

// A world-space canvas is read from behind its forward axis. Turned the
// other way (its forward toward the viewer, as a bar turned to look at the
// camera is), it is mirrored about its own up axis, so its left still shows
// on the viewer's left and its text reads forwards.
glm::mat4 facingViewer(const Canvas& canvas, const glm::mat4& viewProjection) {
    const Transform& t = canvas.transform();
    const Vec3 origin = t.position();
    // The viewer stands at the centre of the near plane (close enough to the eye).
    const Vec4 nearPoint = glm::inverse(viewProjection) * Vec4(0, 0, -1, 1);
    // The vector runs from the viewer to the canvas. A dot product of zero or more with forward
    // means the viewer is behind the canvas, so no mirroring is needed. Dividing by w turns the
    // unprojected point into a world position.
    if (glm::dot(t.forward(), origin - Vec3(nearPoint) / nearPoint.w) >= 0) return viewProjection;
    // Reflection through the plane holding the canvas's up and forward axes.
    const Vec3 across = glm::normalize(t.right());
    // This is the identity minus twice the outer product of across with itself, which is a
    // reflection only when across has unit length. With across = (1, 0, 0) only mirror[0][0]
    // changes, from 1 to -1.
    glm::mat4 mirror(1);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) mirror[column][row] -= 2 * across[column] * across[row];
    // Read from the right: move the canvas origin to zero, reflect, move back. A point 2 units to
    // the right of the origin lands 2 units to its left, and the origin stays put.
    return viewProjection * glm::translate(glm::mat4(1), origin) * mirror * glm::translate(glm::mat4(1), -origin);
}

}  // namespace

GlInterfacePass::GlInterfacePass(std::function<void(const std::string&)> report) : glyphs_(std::move(report)) {}

GlInterfacePass::~GlInterfacePass() {
    // textureOf returns white_ without storing it in this map, so the shared white texture is
    // deleted once, below.
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.texture);
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlInterfacePass::init(std::string& error) {
    if (!program_.build(kVertex, kFragment, error)) return false;
    if (!glyphs_.ready()) {
        error = "FreeType could not start";
        return false;
    }
    alphaUniform_ = program_.uniform("alphaOnly");
    program_.use();
    // The sampler reads texture unit 0, the unit draw makes active. Setting a uniform acts on the
    // program in use, hence the use() just before.
    glUniform1i(program_.uniform("picture"), 0);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Attributes 0, 1 and 2 are four floats from x, two from u and four from r. The order of
    // Vertex's fields also has to match the list that quad fills it with.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // Plain coloured quads sample this.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps. With only one level uploaded, the texture
    // would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void GlInterfacePass::draw(const World& world, int width, int height, const glm::mat4* viewProjection) {
    if (width <= 0 || height <= 0) return;
    program_.use();
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that drawing over an opaque target leaves it opaque: source
    // alpha 0.5 over 1 gives 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Quads test depth but do not write it, so a translucent quad cannot hide one drawn after it;
    // drawing order decides what is on top.
    glDepthMask(GL_FALSE);
    UiSystem::canvasesInDrawOrder(world, canvases_);
    // A null matrix skips world-space canvases and draws just the screen-space ones.
    if (viewProjection) {
        // Behind walls and boards, as anything else in the world.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        for (Canvas* c : canvases_)
            if (!c->isScreenSpace())
                drawTree(c->gameObject(), facingViewer(*c, *viewProjection), static_cast<float>(height));
        // Quads still in the batch belong to the depth-tested canvases, so they have to be sent
        // before the test is switched off.
        flush();
    }
    glDisable(GL_DEPTH_TEST);
    // Screen pixels, origin bottom left.
    glm::mat4 screen = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    for (Canvas* c : canvases_)
        if (c->isScreenSpace()) drawTree(c->gameObject(), screen, static_cast<float>(height));
    flush();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// An inactive object ends the walk for its whole subtree. A parent is drawn before its children,
// and an object's image before its text, so later ones paint over earlier ones.
void GlInterfacePass::drawTree(const GameObject& object, const glm::mat4& toClip, float viewportHeight) {
    if (!object.activeInHierarchy()) return;
    if (const Image* image = object.getComponent<Image>(); image && drawn(*image)) drawImage(*image, toClip);
    if (const Text* text = object.getComponent<Text>(); text && drawn(*text)) drawText(*text, toClip, viewportHeight);
    for (const Transform* child : object.transform().children()) drawTree(child->gameObject(), toClip, viewportHeight);
}

void GlInterfacePass::drawImage(const Image& image, const glm::mat4& toClip) {
    const RectTransform* rt = image.rectTransform();
    if (!rt) return;
    auto w = rt->worldCorners();  // bottom left, top left, top right, bottom right
    Vec3 corners[4] = {w[0], w[1], w[2], w[3]};
    // Corners run bottom left, top left, top right, bottom right, and v is 0 at the top. This
    // covers the whole texture until a sprite narrows it.
    Vec2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    unsigned texture = white_;
    if (const auto& sprite = image.sprite();
        sprite && sprite->picture() && sprite->textureWidth() > 0 && sprite->textureHeight() > 0) {
        texture = textureOf(sprite->picture());
        // Pictures are stored top row first; sprite rectangles count from the bottom.
        float tw = static_cast<float>(sprite->textureWidth()), th = static_cast<float>(sprite->textureHeight());
        const Rect& r = sprite->rect();
        // In a texture 100 high, a sprite from y 20 to 60 gets vBottom 0.8 and vTop 0.4.
        float u0 = r.min.x / tw, u1 = r.max.x / tw, vBottom = 1 - r.min.y / th, vTop = 1 - r.max.y / th;
        uv[0] = {u0, vBottom};
        uv[1] = {u0, vTop};
        uv[2] = {u1, vTop};
        uv[3] = {u1, vBottom};
    }
    if (image.type() == Image::Type::Filled && image.fillMethod() != Image::FillMethod::Radial360) {
        float f = image.fillAmount();
        if (f <= 0) return;
        bool fromEnd = image.fillOrigin() == 1;  // right or top
        // Pairs of corners that move toward each other: [start side, far side].
        int moving[2][2];
        if (image.fillMethod() == Image::FillMethod::Horizontal) {
            // Left side is corners 0,1; right side 3,2.
            if (fromEnd) {
                moving[0][0] = 3;
                moving[0][1] = 0;
                moving[1][0] = 2;
                moving[1][1] = 1;
            } else {
                moving[0][0] = 0;
                moving[0][1] = 3;
                moving[1][0] = 1;
                moving[1][1] = 2;
            }
        } else {
            // Bottom is corners 0,3; top 1,2.
            if (fromEnd) {
                moving[0][0] = 1;
                moving[0][1] = 0;
                moving[1][0] = 2;
                moving[1][1] = 3;
            } else {
                moving[0][0] = 0;
                moving[0][1] = 1;
                moving[1][0] = 3;
                moving[1][1] = 2;
            }
        }
        Vec3 c[4] = {corners[0], corners[1], corners[2], corners[3]};
        Vec2 t[4] = {uv[0], uv[1], uv[2], uv[3]};
        for (auto& pair : moving) {
            int start = pair[0], far = pair[1];
            // Position and texture coordinate move by the same fraction, so the picture is cropped
            // rather than squashed. Filled 0.25 from the left, an image 200 wide keeps its left 50
            // units and shows u from 0 to 0.25.
            corners[far] = lerp(c[start], c[far], f);
            uv[far] = t[start] + (t[far] - t[start]) * f;
        }
    }
    quad(toClip, corners, uv, image.color(), texture, Sampling::Colour);
}

void GlInterfacePass::drawText(const Text& text, const glm::mat4& toClip, float viewportHeight) {
    const RectTransform* rt = text.rectTransform();
    if (!rt || text.text().empty() || text.fontSize() <= 0) return;
    const Transform& t = text.transform();
    // Rasterise at the size the text appears on screen.
    Vec4 a = toClip * Vec4(t.transformPoint(Vec3(0, 0, 0)), 1);
    Vec4 b = toClip * Vec4(t.transformPoint(Vec3(0, static_cast<float>(text.fontSize()), 0)), 1);
    if (a.w <= 0 || b.w <= 0) return;  // behind the camera
    // Clip y after division spans 2 units over the viewport height, hence the half: a difference
    // of 0.1 at height 1080 is 54 pixels.
    float screenSize = std::abs(b.y / b.w - a.y / a.w) * 0.5f * viewportHeight;
    // The clamp bounds the glyph sizes asked for. Larger text is still drawn at its full size,
    // from glyphs enlarged by scale.
    int pixelSize = std::clamp(static_cast<int>(std::lround(screenSize)), 4, 256);
    GlyphFace* face = glyphs_.face(text.font() ? text.font()->file() : std::filesystem::path(), pixelSize);
    if (!face) return;
    // Glyph metrics are in raster pixels and the layout is in canvas units. Font size 20 with a 40
    // pixel face gives 0.5, so a sharper face does not make the text bigger.
    const float scale = static_cast<float>(text.fontSize()) / static_cast<float>(face->pixelSize());  // units per pixel
    const Rect r = rt->rect();
    std::vector<std::u32string> lines = wrapLines(decodeUtf8(text.text()), *face, scale, r.width());

    int align = static_cast<int>(text.alignment());
    // This relies on the alignment values running row by row, three to a row: 5 gives column 2 and
    // row 1, middle right.
    int column = align % 3, row = align / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    float lineHeight = face->lineHeight() * scale;
    float block = lineHeight * static_cast<float>(lines.size());
    // The top edge of the whole block of lines. Three lines of height 10, centred vertically,
    // start 15 above the rectangle's centre.
    float top = row == 0 ? r.max.y : row == 1 ? r.center().y + block / 2 : r.min.y + block;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float lineWidth = 0;
        for (char32_t c : lines[i])
            if (const Glyph* g = face->glyph(c)) lineWidth += g->advance * scale;
        float pen = column == 0 ? r.min.x : column == 1 ? r.center().x - lineWidth / 2 : r.max.x - lineWidth;
        // y grows upward, so the baseline sits one ascender below the line's top and each further
        // line is one line height lower.
        float baseline = top - face->ascender() * scale - lineHeight * static_cast<float>(i);
        for (char32_t c : lines[i]) {
            const Glyph* g = face->glyph(c);
            if (!g) continue;
            // A glyph without a bitmap, such as a space, draws no quad but still advances the pen
            // below.
            if (g->width > 0 && g->height > 0) {
                // left and top are offsets from the pen and baseline to the bitmap's top left
                // corner, so letters like g can reach below the baseline.
                float x0 = pen + static_cast<float>(g->left) * scale, x1 = x0 + static_cast<float>(g->width) * scale;
                float y1 = baseline + static_cast<float>(g->top) * scale,
                      y0 = y1 - static_cast<float>(g->height) * scale;
                Vec3 corners[4] = {t.transformPoint({x0, y0, 0}), t.transformPoint({x0, y1, 0}),
                                   t.transformPoint({x1, y1, 0}), t.transformPoint({x1, y0, 0})};
                Vec2 uv[4] = {{g->u0, g->v1}, {g->u0, g->v0}, {g->u1, g->v0}, {g->u1, g->v1}};
                quad(toClip, corners, uv, text.color(), face->texture(), Sampling::Alpha);
            }
            pen += g->advance * scale;
        }
    }
}

void GlInterfacePass::quad(const glm::mat4& toClip, const Vec3 (&corners)[4], const Vec2 (&uv)[4], Color color,
                           unsigned texture, Sampling sampling) {
    // One draw call can use one texture and one sampling mode, so a change of either first sends
    // what is waiting. Merging only consecutive quads keeps the painting order.
    if (texture != batchTexture_ || sampling != batchSampling_) {
        flush();
        batchTexture_ = texture;
        batchSampling_ = sampling;
    }
    Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec4 p = toClip * Vec4(corners[i], 1);
        v[i] = Vertex{p.x, p.y, p.z, p.w, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a};
    }
    // Two triangles share the diagonal from corner 0 to corner 2, so each quad adds six vertices.
    batch_.insert(batch_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

// Relies on the program, vertex array, buffer and texture unit that draw has set up. An empty
// batch returns early, which covers the first quad of a frame and a frame with nothing to draw.
void GlInterfacePass::flush() {
    if (batch_.empty()) return;
    // Bound here rather than when the quad was added, because textureOf binds new textures while a
    // batch is still being gathered.
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glUniform1i(alphaUniform_, batchSampling_ == Sampling::Alpha ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    // clear keeps the vector's capacity, so later batches can reuse the memory.
    batch_.clear();
}

unsigned GlInterfacePass::textureOf(const std::shared_ptr<const Picture>& picture) {
    auto it = textures_.find(picture.get());
    // A picture freed and another made at the same address is a new picture.
    if (it != textures_.end() && it->second.picture.lock() == picture) return it->second.texture;
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.texture);
        textures_.erase(it);
    }
    // A picture short of pixels draws as a plain quad rather than reading past its end.
    const std::size_t needed = static_cast<std::size_t>(std::max(picture->width, 0)) *
                               static_cast<std::size_t>(std::max(picture->height, 0)) * 4;
    // The fallback is not cached, so a picture whose pixels are filled in later gets its own
    // texture on a later call.
    if (needed == 0 || picture->pixels.size() < needed) return white_;
    unsigned texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops linear filtering at the picture's border from blending in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_[picture.get()] = PictureTexture{picture, texture};
    return texture;
}

}  // namespace Kelvane::Engine
