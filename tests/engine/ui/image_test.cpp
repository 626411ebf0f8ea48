/*
 * Checks that an Image's fill amount reads back between 0 and 1 however it was set, and that its
 * native size comes from its sprite.
 */
#include "engine/ui/image.h"

#include <cmath>
#include <limits>

#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

using ImageTest = UiWorld;

TEST_F(ImageTest, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set;
        float read;
    };
    // NaN has a case of its own because a clamp that only asks "below 0?" and "above 1?" would let
    // it through: both comparisons are false for it.
    const Case cases[] = {{0.6f, 0.6f},
                          {-0.5f, 0},
                          {1.5f, 1},
                          {0, 0},
                          {1, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 1}};
    Image& img = world.createObject("Full").addComponent<Image>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        img.setFillAmount(c.set);
        EXPECT_EQ(img.fillAmount(), c.read);
    }
}

TEST_F(ImageTest, AuthoredFillAmountOutsideTheRangeReadsClamped) {
    // Writing the field through the class's description bypasses setFillAmount(), so clamping in
    // the setter alone would not be enough here.
    GameObject& o = world.createDetached("Full");
    Image& img = o.addComponent<Image>();
    *static_cast<float*>(Image::staticClass().field("fillAmount")->address(&img)) = 3.0f;
    EXPECT_EQ(img.fillAmount(), 1.0f);  // also before the object comes to life
    world.addToScene(o);
    EXPECT_EQ(img.fillAmount(), 1.0f);
}

TEST_F(ImageTest, NativeSizeIsTheSpritesPixelSize) {
    GameObject& c = canvas("Canvas");
    // Starts at 10 × 10, so a size of 24 × 16 can only come from the sprite.
    Image& img = image("Icon", c, {0, 0}, {10, 10});
    img.setSprite(Sprite::create(24, 16));
    img.setNativeSize();
    EXPECT_EQ(img.rectTransform()->size(), Vec2(24, 16));
    EXPECT_EQ(img.sprite()->textureWidth(), 24);
    EXPECT_EQ(img.sprite()->textureHeight(), 16);
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
