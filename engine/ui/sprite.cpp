/*
 * Builds sprites over a shared, read-only picture, from memory or from a file.
 */
#include "engine/ui/sprite.h"

namespace Kelvane::Engine {

namespace {
// Both constructors pass through here, so picture_ is never null and the accessors can dereference
// it unchecked.
std::shared_ptr<const Picture> orEmpty(std::shared_ptr<const Picture> p) {
    return p ? std::move(p) : std::make_shared<const Picture>();
}
}  // namespace

// rect_ reads picture_, not the moved-from parameter, which relies on picture_ being declared
// first.
Sprite::Sprite(std::shared_ptr<const Picture> picture)
    : picture_(orEmpty(std::move(picture))),
      rect_{{0, 0}, {static_cast<float>(picture_->width), static_cast<float>(picture_->height)}},
      pivot_{0.5f, 0.5f} {}

Sprite::Sprite(std::shared_ptr<const Picture> picture, Rect rect, Vec2 pivot)
    : picture_(orEmpty(std::move(picture))), rect_(rect), pivot_(pivot) {}

std::shared_ptr<Sprite> Sprite::create(int width, int height, Color color) {
    return std::make_shared<Sprite>(Picture::solid(width, height, color));
}

std::shared_ptr<Sprite> Sprite::loadFile(const std::filesystem::path& file, std::string& error) {
    auto picture = Picture::loadFile(file, error);
    // Without this check the constructor would turn a failed load into an empty sprite.
    if (!picture) return nullptr;
    return std::make_shared<Sprite>(std::move(picture));
}

}  // namespace Kelvane::Engine
