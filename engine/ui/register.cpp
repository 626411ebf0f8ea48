/*
 * Connects the interface to animation and to asset loading. Animation gets one writer function for
 * each property group; a writer looks up the component it needs on the target, reads its present
 * value, passes that along with each channel index to the sample, and sets the result through the
 * component's own setter. A target without that component is left alone.
 */
#include "engine/ui/register.h"

#include "engine/animation/property_writer.h"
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

namespace {
void writeColor(GameObject& target, const GroupSample& v) {
    if (auto* g = target.getComponent<Graphic>()) {
        Color c = g->color();
        g->setColor({v.value(0, c.r), v.value(1, c.g), v.value(2, c.b), v.value(3, c.a)});
    }
}

void writeFillAmount(GameObject& target, const GroupSample& v) {
    if (auto* image = target.getComponent<Image>()) image->setFillAmount(v.value(0, image->fillAmount()));
}

void writeAnchoredPosition(GameObject& target, const GroupSample& v) {
    if (auto* rt = target.getComponent<RectTransform>()) {
        // The getter takes in a Transform moved since it was last written: with the anchor
        // reference at 0, a written x of 10 and a local x now 15, it gives 15.
        Vec2 a = rt->anchoredPosition();
        rt->setAnchoredPosition({v.value(0, a.x), v.value(1, a.y)});
    }
}

void writeSizeDelta(GameObject& target, const GroupSample& v) {
    if (auto* rt = target.getComponent<RectTransform>()) {
        // This is the size only when the anchors coincide: with anchors 0 to 1 across a parent 200
        // wide, a delta of -20 makes the element 180 wide.
        Vec2 d = rt->sizeDelta();
        rt->setSizeDelta({v.value(0, d.x), v.value(1, d.y)});
    }
}

// Interface colours, fill amounts and rectangle placement can be animated.
void registerAnimatedInterfaceProperties() {
    registerPropertyWriter(PropertyGroup::Color, writeColor);
    registerPropertyWriter(PropertyGroup::FillAmount, writeFillAmount);
    registerPropertyWriter(PropertyGroup::AnchoredPosition, writeAnchoredPosition);
    registerPropertyWriter(PropertyGroup::SizeDelta, writeSizeDelta);
}
}  // namespace

void registerUiClasses() {
    registerAnimatedInterfaceProperties();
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
                                // A failed load stays null through the conversion to an Asset
                                // pointer.
                                return Sprite::loadFile(file, error);
                            });
    registry.registerLoader(Font::kAssetType,
                            [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<Asset> {
                                return Font::open(file, error);
                            });
}

}  // namespace Kelvane::Engine
