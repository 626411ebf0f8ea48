// Pixel checks of the lit scene: shadows, textures, fog, particles, the
// interface's scaling and world-space canvases seen from either side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sky.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/window/gl_offscreen_target.h"
#include "engine/window/gl_renderer.h"
#include "engine/window/sdl_window.h"
#include "tests/engine/window/window_test_support.h"

namespace Kelvane::Engine {
namespace {

// Adds the three colour channels as ints and leaves alpha out, so the shadow, sky and particle
// checks compare light without caring about hue. White at 255 per channel gives 765.
int brightness(Pixel p) { return p.r + p.g + p.b; }

// Adds scene builders to SceneView. Everything they make lives in the fixture's own world, and
// googletest builds a new fixture for each test, so no object carries over from one picture to the
// next.
class GlSceneTest : public WindowTest::SceneView {
protected:
    // Returns the Renderer rather than the object, so a test can go on to change the material, as
    // the textured quad does.
    Renderer& shape(const char* name, const char* mesh, Vec3 position, Vec3 scale, Color color) {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(position);
        o.transform().setLocalScale(scale);
        auto& r = o.addComponent<Renderer>();
        r.mesh = mesh;
        r.material().color = color;
        return r;
    }

    // Sets only the angles and leaves the position alone. With all angles at 0 the light shines
    // along +z, the way the camera looks by default.
    Light& sun(Vec3 eulerDegrees) {
        GameObject& o = world.createObject("Sun");
        o.transform().setEulerAngles(eulerDegrees);
        return o.addComponent<Light>();
    }
};

TEST_F(GlSceneTest, BoxCastsAShadowOnTheGroundAwayFromTheLight) {
    // Looking down at a white floor; the sun shines down and toward +x, so
    // the box's shadow lies on its +x side.
    camera->transform().setPosition({0, 6, -6});
    // From 6 up and 6 back, a pitch of 45 degrees points the middle of the view at the origin,
    // where the box stands.
    camera->transform().setEulerAngles({45, 0, 0});
    shape("Ground", "plane", {0, 0, 0}, {2, 1, 2}, {0.8f, 0.8f, 0.8f, 1});
    // The cube mesh is one unit wide, so at scale 2 and height 1 the box stands on the floor and
    // covers x and z from -1 to 1. With the sun 50 degrees down, its 2 unit height throws a shadow
    // 2 / tan 50 = 1.7 long, to about x 2.7.
    shape("Box", "cube", {0, 1, 0}, {2, 2, 2}, {0.8f, 0.8f, 0.8f, 1});
    sun({50, 90, 0});  // pitched down 50 degrees, heading +x
    // The same scene is drawn twice with only the shadow switch changed, so a difference between
    // the ground points in the first pass can't come from shading or the view.
    for (bool shadows : {true, false}) {
        renderer.scene().shadows = shadows;
        draw();
        // x 1.8 with z 0 lies inside the shadow. The other two points are clear of it: one on the
        // sunny side of the box, one at z -2.5, past the shadow's edge at -1.
        const Pixel behind = at({1.8f, 0, 0}), beside = at({-2.5f, 0, 0}), sideways = at({1.8f, 0, -2.5f});
        if (shadows) {
            // Comparing ten times one side with seven times the other asks for less than 70% in
            // whole numbers: if the lit ground reads 600, the shaded ground must stay below 420.
            EXPECT_LT(brightness(behind) * 10, brightness(beside) * 7) << "shaded ground behind the box";
            EXPECT_LT(brightness(behind) * 10, brightness(sideways) * 7) << "beside the shadow it is lit";
        } else {
            EXPECT_NEAR(brightness(behind), brightness(beside), 12) << "without shadows the ground is even";
        }
    }
}

TEST_F(GlSceneTest, TexturedQuadShowsItsTexturesColours) {
    // Four texels: top row red, green; bottom row blue, yellow (stored top row first).
    auto texture = std::make_shared<Texture>();
    texture->width = texture->height = 2;
    // Four bytes per texel, red, green, blue and alpha, so 2 x 2 texels need 16 values. Width,
    // height and this count have to agree.
    texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    // The quad spans -1 to 1 on both axes, so the points at plus and minus 0.5 below fall on the
    // texels' centres, where neighbours blend in least. The white material leaves the texture's
    // colours untinted.
    Renderer& quad = shape("Quad", "quad", {0, 0, 2}, {2, 2, 1}, {1, 1, 1, 1});
    quad.material().texture = texture;
    sun({0, 0, 0});  // shining along +z, straight onto the quad
    draw();
    struct Case {
        Vec3 point;
        bool r, g, b;
    };
    const Case cases[] = {{{-0.5f, 0.5f, 2}, true, false, false},
                          {{0.5f, 0.5f, 2}, false, true, false},
                          {{-0.5f, -0.5f, 2}, false, false, true},
                          {{0.5f, -0.5f, 2}, true, true, false}};
    for (const Case& c : cases) {
        Pixel p = at(c.point);
        SCOPED_TRACE(testing::Message() << "at " << c.point.x << ", " << c.point.y);
        // Each channel of the texture is either 0 or 255, so one threshold tells them apart and
        // still leaves room for the lighting to dim the result. A flipped or mirrored texture
        // fails at two or more points.
        EXPECT_EQ(p.r > 150, c.r) << int(p.r);
        EXPECT_EQ(p.g > 150, c.g) << int(p.g);
        EXPECT_EQ(p.b > 150, c.b) << int(p.b);
    }
}

TEST_F(GlSceneTest, FogTurnsFarObjectsTowardItsColour) {
    sun({0, 0, 0});
    shape("Near", "cube", {-1, 0, 6}, {1, 1, 1}, {1, 1, 1, 1});
    // Set to the right, the far cube isn't hidden by the near one, and its size of 8 keeps it
    // large enough on screen to sample.
    shape("Far", "cube", {9, 0, 60}, {8, 8, 8}, {1, 1, 1, 1});
    GameObject& f = world.createObject("Fog");
    Fog& fog = f.addComponent<Fog>();
    fog.color = {0, 0, 1, 1};
    fog.start = 4;
    fog.end = 70;
    draw();
    // Counts blue above the mean of red and green, so white, grey and black all give 0 and pure
    // blue gives 255. Plain brightness differences between the cubes therefore don't pass for fog.
    auto blueness = [](Pixel p) { return static_cast<int>(p.b) - (p.r + p.g) / 2; };
    // The points are the middles of the front faces: 6 - 0.5 = 5.5 and 60 - 4 = 56. Between the
    // fog's start at 4 and end at 70 that is about 2% and 79% of the way.
    const Pixel near = at({-1, 0, 5.5f}), far = at({9, 0, 56});
    EXPECT_GT(near.r, 150) << "the near cube is mostly its own white";
    EXPECT_GT(blueness(far), blueness(near) + 60) << "the far cube is much closer to the fog's blue";
}

TEST_F(GlSceneTest, SkyFillsTheBackgroundWithItsGradient) {
    camera->transform().setEulerAngles({0, 0, 0});
    GameObject& s = world.createObject("Sky");
    Sky& sky = s.addComponent<Sky>();
    sky.topColor = {0, 0, 1, 1};
    sky.horizonColor = {1, 1, 1, 1};
    sky.groundColor = {0, 1, 0, 1};
    // The wide angle brings directions well above and below the horizon into the top and bottom
    // rows, where the gradient has moved far from white.
    camera->fieldOfView = 120;
    draw();
    // Rows count from the bottom, so 238 of 240 is near the top edge and 1 near the lower one. The
    // level camera has the horizon in the middle row.
    const Pixel top = readPixel(kWidth / 2, kHeight - 2), bottom = readPixel(kWidth / 2, 1),
                middle = readPixel(kWidth / 2, kHeight / 2);
    // The gradient may still hold some of the horizon's white at the edge of the view, so the test
    // asks for a lead of 40 over red, not for pure blue.
    EXPECT_GT(top.b, top.r + 40) << "blue overhead";
    EXPECT_GT(bottom.g, bottom.r + 40) << "green below the horizon";
    EXPECT_GT(brightness(middle), 600) << "white at the horizon";
}

TEST_F(GlSceneTest, ParticleBurstShowsAfterItStartsAndIsGoneAfterItsLifetime) {
    GameObject& o = world.createObject("Sparks");
    o.transform().setPosition({0, 0, 4});
    auto& sparks = o.addComponent<ParticleSystem>();
    sparks.bursts = {{0, 30}};
    // Without speed the particles stay by the emitter, which stands on the camera's axis, so the
    // centre pixel is enough to find them.
    sparks.startSpeed = {0, 0};
    sparks.startLifetime = {0.5f, 0.5f};
    sparks.startSize = sparks.endSize = 1;
    sparks.startColor = {1, 0.8f, 0.2f, 1};
    sparks.endColor = {1, 0.8f, 0.2f, 1};
    world.step(1.0 / 60);
    draw();
    EXPECT_GT(readPixel(kWidth / 2, kHeight / 2).r, 200) << "the burst the frame after it started";
    // 40 steps of 1/60 are 0.67 seconds, past the lifetime of 0.5, and the centre is back to the
    // black background.
    for (int i = 0; i < 40; ++i) world.step(1.0 / 60);
    draw();
    EXPECT_LT(brightness(readPixel(kWidth / 2, kHeight / 2)), 10) << "gone after its lifetime";
}

TEST_F(GlSceneTest, ScaledCanvasKeepsACornerImageInItsCorner) {
    GameObject& canvasObject = world.createObject("Canvas");
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.setReferenceResolution({1280, 720});
    canvas.setMatchWidthOrHeight(0.5f);
    GameObject& corner = world.createObject("Corner", &canvasObject.transform());
    auto& rt = corner.addComponent<RectTransform>();
    rt.setPivot({1, 1});
    // Both anchors sit on the canvas's top right corner, so 128 x 72 is the full size, and with
    // the pivot at the image's own top right the offset of -20 is the gap between the two corners.
    rt.setPlacement({1, 1}, {1, 1}, {128, 72}, {-20, -20});  // 20 units in from the top right
    corner.addComponent<Image>().setColor({0, 1, 0, 1});
    struct Case {
        int width, height;
    };
    // The first size has the reference's 16:9 shape, the second is taller and the third upright,
    // so width and height ask for different scales in the last two.
    for (const Case c : {Case{320, 180}, Case{320, 240}, Case{180, 320}}) {
        world.screen() = Screen{c.width, c.height, false};
        canvas.refresh();
        // Made anew for each size, it has to stay alive until the last readPixel of the pass.
        GlOffscreenTarget target;  // the window's own frame may be smaller
        std::string error;
        ASSERT_TRUE(target.create(c.width, c.height, error)) << error;
        draw(c.width, c.height);
        const float scale = canvas.scaleFactor();
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " scale " << scale);
        // At 320 x 180 both sides are a quarter of the reference, so the scale is 0.25: the 20
        // unit margin becomes 5 pixels, inset is 6 with one spare, and the image is 32 x 18. The
        // checks then read x 313 and 284 inside, 279 past its left edge and 318 in the margin.
        const int inset = static_cast<int>(std::ceil(20 * scale)) + 1;
        const int w = static_cast<int>(128 * scale), h = static_cast<int>(72 * scale);
        EXPECT_GT(readPixel(c.width - inset - 1, c.height - inset - 1).g, 250) << "inside, by the corner";
        EXPECT_GT(readPixel(c.width - inset - w + 2, c.height - inset - h + 2).g, 250) << "its far corner";
        EXPECT_LT(readPixel(c.width - inset - w - 3, c.height - inset - h - 3).g, 10) << "scaled, not wider";
        EXPECT_LT(readPixel(c.width - 2, c.height - 2).g, 10) << "the margin scales too";
    }
}

TEST_F(GlSceneTest, WorldSpaceCanvasTurnedTowardTheCameraReadsTheRightWayRound) {
    // A bar filled from its left half; whichever way the canvas is turned,
    // the filled half shows on the viewer's left.
    GameObject& canvasObject = world.createObject("Bar");
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvas.setRenderMode(Canvas::RenderMode::WorldSpace);
    // No RectTransform is added by hand: the one used is there once the object has its Canvas. In
    // world space its size is in world units, so the bar spans x -1 to 1.
    canvasObject.getComponent<RectTransform>()->setSize({2, 1});
    canvasObject.transform().setPosition({0, 0, 3});
    GameObject& fill = world.createObject("Fill", &canvasObject.transform());
    // Anchors at opposite corners with no extra size stretch the fill over the whole canvas, so
    // half a fill ends exactly at x 0.
    fill.addComponent<RectTransform>().setPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& image = fill.addComponent<Image>();
    image.setColor({0, 1, 0, 1});
    image.setType(Image::Type::Filled);
    image.setFillMethod(Image::FillMethod::Horizontal);
    image.setFillAmount(0.5f);
    // Turned by 180 degrees, the canvas's own left side points to the viewer's right. The
    // expectations are the same for both angles, so the back view has to be drawn mirrored to
    // pass.
    for (float yaw : {0.0f, 180.0f}) {
        canvasObject.transform().setEulerAngles({0, yaw, 0});
        draw();
        SCOPED_TRACE(testing::Message() << "turned " << yaw);
        EXPECT_GT(at({-0.5f, 0, 3}).g, 250) << "filled on the left";
        EXPECT_LT(at({0.5f, 0, 3}).g, 10) << "empty on the right";
    }
}

}  // namespace
}  // namespace Kelvane::Engine

namespace Kelvane::Engine {
namespace {

TEST_F(GlSceneTest, GizmosDrawOverTheSceneOnlyWhenGiven) {
    shape("Wall", "cube", {0, 0, 3}, {4, 4, 1}, {0, 0, 1, 1});
    DebugDrawCollector shapes;
    shapes.line({-5, 0, 6}, {5, 0, 6}, {1, 0, 0, 1});  // behind the wall: gizmos are not hidden
    shapes.wireBox({0, 0, 2}, {1, 1, 0.01f}, {0, 1, 0, 1});
    draw();
    EXPECT_LT(readPixel(kWidth / 2, kHeight / 2).r, 30) << "no gizmos unless asked";
    // The renderer takes a pointer, so the collector must outlive the draws that use it. The draw
    // before this line shows the same scene without one.
    renderer.gizmos = &shapes;
    draw();
    // Lines are a pixel wide: take the strongest pixel across each.
    auto strongest = [&](Vec3 point, bool vertical, auto channel) {
        const Vec3 s = camera->worldToScreenPoint(point);
        Pixel best;
        // Walks five pixels across the line, along x for a vertical line and along y for a level
        // one, so rounding the screen position can miss by two pixels and still find it.
        for (int d = -2; d <= 2; ++d) {
            Pixel p = readPixel(static_cast<int>(s.x) + (vertical ? d : 0), static_cast<int>(s.y) + (vertical ? 0 : d));
            if (channel(p) > channel(best)) best = p;
        }
        return best;
    };
    // Seen from the origin this point lies at x/z = -0.42, inside the wall's front face, which
    // reaches 2 / 2.5 = 0.8 to each side. Only a line drawn without regard to depth shows red
    // there.
    const Pixel line = strongest({-2.5f, 0, 6}, false, [](Pixel p) { return p.r; });
    EXPECT_GT(line.r, 200);
    EXPECT_LT(line.b, 60) << "drawn over the blue wall";
    // The box is 1 wide, so its right edge is at x 0.5. The height of 0.2 keeps the sample off the
    // red line, which crosses the picture at y 0.
    const Pixel edge = strongest({0.5f, 0.2f, 2}, true, [](Pixel p) { return p.g; });
    EXPECT_GT(edge.g, 200) << "the box's right edge";
}

}  // namespace
}  // namespace Kelvane::Engine
