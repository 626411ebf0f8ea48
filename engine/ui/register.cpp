#include "engine/ui/register.h"

#include "engine/scene/asset_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace Kelvane::Engine {

void registerUiClasses() {
    Canvas::staticClass();
    RectTransform::staticClass();
    Graphic::staticClass();
    Image::staticClass();
    Text::staticClass();
    Button::staticClass();
    GridLayoutGroup::staticClass();
    EventSystem::staticClass();
}

void registerUiAssetLoaders(AssetRegistry& registry) {
    registry.registerLoader(Sprite::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                return Sprite::loadFile(file, error);
                            });
    registry.registerLoader(Font::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                return Font::open(file, error);
                            });
}

}  // namespace Kelvane::Engine
