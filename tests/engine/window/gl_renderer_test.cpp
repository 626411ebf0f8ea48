/*
 * Renders a small scene through the GL renderer and checks single pixels read back from the
 * framebuffer. The fixture opens a window and builds the scene anew for each test; a test then
 * changes objects in the world, calls draw() and reads pixels. Headless devices must be chosen
 * before the window opens, and the interface must be laid out before each render. Pixel
 * coordinates start at the bottom left, as interface positions do here, so a point in a
 * corner-anchored rectangle is also its pixel. Limits are loose for lit surfaces and tight for
 * flat interface colours.
 */
#include "engine/window/gl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/window/sdl_window.h"
#include "tests/engine/window/window_test_support.h"

namespace Kelvane::Engine {
namespace {

// Window, camera, render call and sampled points all use this size, so they must change together.
constexpr int kWidth = 320, kHeight = 240;

// A camera at the origin looking along +Z, a red cube 3 units in front of
// it, black behind, and one white image in the bottom-left corner.
class GlRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { WindowTest::useHeadlessDevices(); }

    void SetUp() override {
        std::string error;
        if (!WindowTest::openWindow(window, renderer, kWidth, kHeight, error)) {
            // `rfind` with position 0 matches only at the start of the text. A machine without a
            // GL context skips the test, while other errors fail it. Both macros return from
            // SetUp, so the scene stays unbuilt and `image` null, and the test body does not run.
            if (error.rfind("no GL context", 0) == 0) GTEST_SKIP() << error;
            FAIL() << error;
        }
        WindowTest::addMainCamera(world, kWidth, kHeight);

        GameObject& cube = world.createObject("Cube");
        cube.transform().setPosition({0, 0, 3});
        auto& r = cube.addComponent<Renderer>();
        r.mesh = "cube";
        r.material().color = {1, 0, 0, 1};

        GameObject& canvasObject = world.createObject("Canvas");
        canvasObject.addComponent<Canvas>();
        GameObject& corner = world.createObject("Corner", &canvasObject.transform());
        auto& rt = corner.addComponent<RectTransform>();
        // With pivot and both anchors at the parent's lower-left corner, the image covers x 0 to
        // 40 and y 0 to 30.
        rt.setPivot({0, 0});
        rt.setPlacement({0, 0}, {0, 0}, {40, 30}, {0, 0});
        image = &corner.addComponent<Image>();
        image->setColor({1, 1, 1, 1});
    }

    // Layout runs again before every render, so changes a test makes between two draws reach the
    // picture.
    void draw() {
        UiSystem().layout(world);
        renderer.render(world, kWidth, kHeight);
    }

    // Members are destroyed in reverse order, so the world and the renderer go before the window.
    SdlWindow window;
    GlRenderer renderer;
    World world;
    // Points into a component owned by `world`; null until SetUp has built the scene.
    Image* image = nullptr;
};

TEST_F(GlRendererTest, DrawsTheCubeAtTheCentreAndTheImageInItsCorner) {
    draw();
    Pixel centre = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 100) << "the lit red cube";
    EXPECT_LT(centre.g, 30);
    EXPECT_LT(centre.b, 30);

    Pixel inCorner = readPixel(5, 5);
    EXPECT_GT(inCorner.r, 250);
    EXPECT_GT(inCorner.g, 250);
    EXPECT_GT(inCorner.b, 250);

    Pixel beside = readPixel(kWidth - 5, kHeight - 5);
    EXPECT_LT(beside.r + beside.g + beside.b, 10) << "background stays black";
}

// Covers both ways to hide something: switching off the whole object and disabling one component.
TEST_F(GlRendererTest, InactiveRendererAndImageAreNotDrawn) {
    world.find("Cube")->setActive(false);
    image->setEnabled(false);
    draw();
    Pixel centre = readPixel(kWidth / 2, kHeight / 2);
    Pixel inCorner = readPixel(5, 5);
    EXPECT_LT(centre.r, 10);
    EXPECT_LT(inCorner.r + inCorner.g + inCorner.b, 10);
}

TEST_F(GlRendererTest, FilledImageShowsOnlyItsFillAmount) {
    struct Case {
        Image::FillMethod method;
        int origin;
        Vec2 filledPoint, emptyPoint;  // within the 40 x 30 image
    };
    // At half fill the 40 wide image is filled for x 0 to 20 from origin 0, so x = 5 is white and
    // x = 35 black; origin 1 swaps them. Vertically, half of 30 is 15, which puts y = 3 inside and
    // y = 27 outside.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {5, 15}, {35, 15}},
        {Image::FillMethod::Horizontal, 1, {35, 15}, {5, 15}},
        {Image::FillMethod::Vertical, 0, {20, 3}, {20, 27}},
    };
    image->setType(Image::Type::Filled);
    image->setFillAmount(0.5f);
    for (const Case& c : cases) {
        image->setFillMethod(c.method);
        image->setFillOrigin(c.origin);
        draw();
        Pixel filled = readPixel(static_cast<int>(c.filledPoint.x), static_cast<int>(c.filledPoint.y));
        Pixel empty = readPixel(static_cast<int>(c.emptyPoint.x), static_cast<int>(c.emptyPoint.y));
        EXPECT_GT(filled.g, 250) << "method " << static_cast<int>(c.method) << " origin " << c.origin;
        EXPECT_LT(empty.g, 10) << "method " << static_cast<int>(c.method) << " origin " << c.origin;
    }
}

TEST_F(GlRendererTest, EmissionBrightensTheBaseColour) {
    Renderer& r = *world.find("Cube")->getComponent<Renderer>();
    // With a black base colour, strong blue at the centre can only come from the emission.
    r.material().color = {0, 0, 0, 1};
    r.material().setColor("_EmissionColor", {0, 0, 1, 1});
    draw();
    Pixel centre = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.b, 220) << "full emission, softened only by the tone curve's shoulder";
    EXPECT_GT(centre.b, centre.r + 180) << "a black base shows only a faint highlight besides";
}

// The brightest green value in a block of the framebuffer.
int brightestGreen(int x0, int y0, int width, int height) {
    // Glyph strokes are thin and a single sample could fall between them, so the whole block is
    // searched. Starting at 0 makes a block without green return 0.
    int best = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) best = std::max(best, static_cast<int>(readPixel(x, y).g));
    return best;
}

TEST_F(GlRendererTest, TextIsDrawnInsideItsRectangleWithItsAlignment) {
    // The cube and the white image are hidden because white also has full green and would count as
    // ink in the check of the bottom rows.
    world.find("Cube")->setActive(false);
    image->setEnabled(false);
    GameObject& label = world.createObject("Label", &world.find("Canvas")->transform());
    auto& rt = label.addComponent<RectTransform>();
    rt.setPivot({0, 0});
    rt.setPlacement({0, 0}, {0, 0}, {kWidth, 60}, {0, kHeight - 60});  // the top strip
    auto& text = label.addComponent<Text>();
    text.setText("HH");
    text.setFontSize(30);
    text.setColor({0, 1, 0, 1});

    // The number is the left edge of the 60 pixel wide block where ink is expected: 0 for the
    // left, 320 - 60 = 260 for the right. The opposite block must stay dark.
    const std::pair<Text::Alignment, int> cases[] = {{Text::Alignment::UpperLeft, 0},
                                                     {Text::Alignment::UpperRight, kWidth - 60}};
    for (auto [alignment, inkX] : cases) {
        text.setAlignment(alignment);
        draw();
        EXPECT_GT(brightestGreen(inkX, kHeight - 60, 60, 60), 200) << "ink where the alignment puts it";
        int otherX = inkX == 0 ? kWidth - 60 : 0;
        EXPECT_LT(brightestGreen(otherX, kHeight - 60, 60, 60), 10) << "no ink on the far side";
        EXPECT_LT(brightestGreen(0, 0, kWidth, 40), 10) << "nothing below the rectangle";
    }
}

TEST_F(GlRendererTest, WorldSpaceCanvasIsDrawnAtItsPlaceAndHiddenBehindTheScene) {
    image->setEnabled(false);
    // A green 1 x 1 bar in front of the cube, and the same behind it.
    auto bar = [&](const char* name, float z) {
        GameObject& canvasObject = world.createObject(name);
        auto& canvas = canvasObject.addComponent<Canvas>();
        canvas.setRenderMode(Canvas::RenderMode::WorldSpace);
        // No RectTransform is added here; the line relies on the Canvas having brought one, since
        // the pointer is used unchecked.
        canvasObject.getComponent<RectTransform>()->setSize({1, 1});
        // The cube stands at z = 3 and the camera looks along +Z, so z = 2 is nearer than the cube
        // and z = 5 is behind it.
        canvasObject.transform().setPosition({0, 0, z});
        GameObject& fill = world.createObject("Fill", &canvasObject.transform());
        auto& rt = fill.addComponent<RectTransform>();
        // Anchors from 0 to 1 with no extra size stretch the fill over the whole canvas.
        rt.setPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
        fill.addComponent<Image>().setColor({0, 1, 0, 1});
        return &canvasObject;
    };
    GameObject* front = bar("Front", 2);
    GameObject* back = bar("Back", 5);
    // Only one bar is active per draw; the front one would otherwise cover the centre pixel and
    // hide what the first check looks at.
    front->setActive(false);
    draw();
    Pixel hidden = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(hidden.r, 100) << "the bar behind the cube does not show through";
    EXPECT_LT(hidden.g, 30);
    front->setActive(true);
    back->setActive(false);
    draw();
    Pixel shown = readPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(shown.g, 250) << "the bar in front of the cube";
    EXPECT_LT(shown.r, 10);
}

}  // namespace
}  // namespace Kelvane::Engine
