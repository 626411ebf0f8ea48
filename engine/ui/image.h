#pragma once
// A picture on the interface: a sprite drawn over the element's rectangle,
// tinted by the colour. A filled image shows only the fill amount of it
// (0..1, kept within that range), cut horizontally, vertically or around the
// centre; the amount is kept for every image type so code can read it back.
#include <string>

#include "engine/core/asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace Kelvane::Engine {

class Image : public Graphic {
    KLV_COMPONENT(Image, Graphic)
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const AssetRef<Sprite>& sprite() const { return sprite_; }
    void setSprite(AssetRef<Sprite> sprite) { sprite_ = std::move(sprite); }

    // Always within 0..1, also when authored outside it.
    float fillAmount() const;
    void setFillAmount(float amount);

    Type type() const;
    void setType(Type t);
    FillMethod fillMethod() const;
    void setFillMethod(FillMethod m);
    // Where the fill starts: 0 left or bottom (or the bottom for radial), 1
    // right or top; radial origins 0..3 run bottom, right, top, left.
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    bool preserveAspect() const { return preserveAspect_; }

    // Sizes the element to the sprite's pixel size.
    void setNativeSize();

    void onCreated() override;
    static void describe(ClassBuilder<Image>& c);

private:
    AssetRef<Sprite> sprite_;
    float fillAmount_ = 1;
    std::string type_ = "Simple";
    std::string fillMethod_ = "Horizontal";
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
};

}  // namespace Kelvane::Engine
