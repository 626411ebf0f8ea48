#pragma once
// A picture for a UI image: a rectangle of a picture (the whole picture unless
// told otherwise) and the point the sprite pivots on. Loaded from a PNG file
// (asset type "sprite"), or made in code. Two fields that name the same file
// share one Sprite, so sprites compare by identity.
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/ui/picture.h"
#include "engine/ui/rect.h"

namespace Kelvane::Engine {

class Sprite : public Asset {
public:
    static constexpr const char* kAssetType = "sprite";
    const char* assetType() const override { return kAssetType; }

    // The whole picture.
    explicit Sprite(std::shared_ptr<const Picture> picture);
    // A part of the picture, in pixels from its bottom-left corner.
    Sprite(std::shared_ptr<const Picture> picture, Rect rect, Vec2 pivot = {0.5f, 0.5f});

    static std::shared_ptr<Sprite> create(int width, int height, Color color = {});
    static std::shared_ptr<Sprite> loadFile(const std::filesystem::path& file, std::string& error);

    const Picture& texture() const { return *picture_; }
    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    // Pixel size of the picture that holds the sprite.
    int textureWidth() const { return picture_->width; }
    int textureHeight() const { return picture_->height; }
    const Rect& rect() const { return rect_; }  // the part shown, in picture pixels
    Vec2 size() const { return rect_.size(); }
    Vec2 pivot() const { return pivot_; }  // 0..1 within rect

private:
    std::shared_ptr<const Picture> picture_;
    Rect rect_;
    Vec2 pivot_;
};

}  // namespace Kelvane::Engine
