#pragma once
// Draws the interface: every active root canvas in draw order, world-space
// canvases (health bars) first, at their place in the world and hidden behind
// what stands in front of them, then screen-space canvases on top, in screen
// pixels. Within a canvas, parents before children, later siblings on top.
//
// Images are quads in their colour, textured with their sprite's part of its
// picture when they have one; a filled image shows its fill amount, cut
// horizontally or vertically from its fill origin (a radial fill draws whole).
// Texts are laid out in their rectangle with their alignment, wrapped at
// spaces, in their font (or DejaVu Sans) through a FreeType glyph atlas.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/types.h"
#include "engine/window/gl_program.h"
#include "engine/window/glyph_atlas.h"

namespace Kelvane::Engine {

class Canvas;
class GameObject;
class Image;
struct Picture;
class Text;
class World;

class GlInterfacePass {
public:
    explicit GlInterfacePass(std::function<void(const std::string&)> report = {});
    ~GlInterfacePass();
    GlInterfacePass(const GlInterfacePass&) = delete;
    GlInterfacePass& operator=(const GlInterfacePass&) = delete;

    bool init(std::string& error);
    // `viewProjection` places world-space canvases; null skips them (no camera).
    void draw(const World& world, int width, int height, const glm::mat4* viewProjection);

private:
    struct Vertex {
        float x, y, z, w;
        float u, v;
        float r, g, b, a;
    };
    enum class Sampling { Colour, Alpha };

    void drawTree(const GameObject& object, const glm::mat4& toClip, float viewportHeight);
    void drawImage(const Image& image, const glm::mat4& toClip);
    void drawText(const Text& text, const glm::mat4& toClip, float viewportHeight);
    // Adds a quad with corners bottom left, top left, top right, bottom right
    // and their texture coordinates.
    void quad(const glm::mat4& toClip, const Vec3 (&corners)[4], const Vec2 (&uv)[4], Color color, unsigned texture,
              Sampling sampling);
    void flush();
    unsigned textureOf(const std::shared_ptr<const Picture>& picture);

    GlProgram program_;
    int alphaUniform_ = -1;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<Canvas*> canvases_;  // this frame's, kept so a frame allocates no list
    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    Sampling batchSampling_ = Sampling::Colour;
    GlyphAtlas glyphs_;
    struct PictureTexture {
        std::weak_ptr<const Picture> picture;
        unsigned texture = 0;
    };
    std::unordered_map<const Picture*, PictureTexture> textures_;
};

}  // namespace Kelvane::Engine
