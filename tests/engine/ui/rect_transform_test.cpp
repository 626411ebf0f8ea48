#include "engine/ui/rect_transform.h"

#include <functional>

#include "engine/math/math.h"
#include "engine/ui/grid_layout.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

void expectRect(const Rect& r, Vec2 min, Vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

using RectTransformTest = UiWorld;

TEST_F(RectTransformTest, ScreenCanvasMapsCanvasUnitsToPixelsByItsScaleFactor) {
    GameObject& c = canvas("Canvas");
    GameObject& panel = element("Panel", c, {100, 50}, {200, 100});
    expectRect(panel.getComponent<RectTransform>()->screenRect(), {400, 300}, {600, 400});

    c.getComponent<Canvas>()->setScaleFactor(2);
    step();
    EXPECT_EQ(c.getComponent<RectTransform>()->size(), Vec2(400, 300));
    expectRect(panel.getComponent<RectTransform>()->screenRect(), {400, 300}, {800, 500});
}

TEST_F(RectTransformTest, ReferenceResolutionScalesWithTheScreen) {
    GameObject& c = canvas("Canvas");
    c.getComponent<Canvas>()->setReferenceResolution({400, 300});
    EXPECT_FLOAT_EQ(c.getComponent<Canvas>()->scaleFactor(), 2.0f);
    GameObject& panel = element("Panel", c, {0, 0}, {400, 300});
    step();
    expectRect(panel.getComponent<RectTransform>()->screenRect(), {0, 0}, {800, 600});
}

TEST_F(RectTransformTest, CornerAnchoredElementFollowsItsCornerWhenTheScreenChanges) {
    GameObject& c = canvas("Canvas");
    GameObject& badge = world.createObject("Badge", &c.transform());
    auto& rt = badge.addComponent<RectTransform>();
    rt.setPlacement({1, 1}, {1, 1}, {50, 50}, {-10, -10});
    rt.setPivot({1, 1});
    expectRect(rt.screenRect(), {740, 540}, {790, 590});

    world.screen().width = 1000;
    world.screen().height = 500;
    step();
    expectRect(rt.screenRect(), {940, 440}, {990, 490});
    EXPECT_EQ(rt.anchoredPosition(), Vec2(-10, -10));
}

TEST_F(RectTransformTest, StretchedElementTakesItsParentsSizeLessTheDelta) {
    GameObject& c = canvas("Canvas");
    GameObject& fill = world.createObject("Fill", &c.transform());
    auto& rt = fill.addComponent<RectTransform>();
    rt.setPlacement({0, 0}, {1, 1}, {-20, -40}, {0, 0});
    EXPECT_EQ(rt.size(), Vec2(780, 560));
    expectRect(rt.screenRect(), {10, 20}, {790, 580});
    rt.setSize({100, 100});
    EXPECT_EQ(rt.sizeDelta(), Vec2(-700, -500));
}

// The frame's layout writes the Transforms themselves (what a renderer reads
// without asking the rectangle): each kind of change reaches them by the end
// of the next frame, on screen and world-space canvases alike, and a layout
// with nothing changed leaves them be.
TEST_F(RectTransformTest, FrameLayoutFollowsEveryKindOfChangeIntoTheTransforms) {
    GameObject& screenCanvas = canvas("Screen");
    GameObject& worldCanvas = canvas("World");
    worldCanvas.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
    worldCanvas.getComponent<RectTransform>()->setSizeDelta({100, 20});
    // A badge tied to the top right corner of each canvas.
    auto badge = [&](GameObject& parent) -> RectTransform& {
        auto& rt = world.createObject("Badge", &parent.transform()).addComponent<RectTransform>();
        rt.setPlacement({1, 1}, {1, 1}, {10, 10}, {-5, -5});
        return rt;
    };
    RectTransform& onScreen = badge(screenCanvas);
    RectTransform& inWorld = badge(worldCanvas);
    step();
    auto local = [](const RectTransform& rt) {
        Vec3 p = rt.transform().localPosition();
        return Vec2(p.x, p.y);
    };
    EXPECT_EQ(local(onScreen), Vec2(395, 295));
    EXPECT_EQ(local(inWorld), Vec2(45, 5));

    world.screen().width = 1000;  // nothing else moves
    step();
    EXPECT_EQ(local(onScreen), Vec2(495, 295));
    worldCanvas.getComponent<RectTransform>()->setSizeDelta({200, 20});
    step();
    EXPECT_EQ(local(inWorld), Vec2(95, 5));
    screenCanvas.getComponent<Canvas>()->setScaleFactor(2);
    step();
    EXPECT_EQ(local(onScreen), Vec2(245, 145));
    // Moved by hand: taken over as the anchored position, kept when the
    // parent changes next.
    inWorld.transform().setLocalPosition({0, 0, 0});
    step();
    worldCanvas.getComponent<RectTransform>()->setSizeDelta({100, 20});
    step();
    EXPECT_EQ(local(inWorld), Vec2(-50, 0));
    EXPECT_EQ(inWorld.anchoredPosition(), Vec2(-100, -10));

    const std::uint64_t settled = worldCanvas.transform().treeChangeStamp();
    step();
    EXPECT_EQ(worldCanvas.transform().treeChangeStamp(), settled);
}

// A world-space canvas is laid out in its own units: turning or moving it, or
// what carries it (a health bar facing the camera on a walking enemy), keeps
// its children's local placements without laying it out again, while their
// world placements follow through the Transform tree. A screen-space canvas
// under a moved parent is still put back over the screen.
TEST_F(RectTransformTest, MovingAWorldSpaceCanvasKeepsItsLayoutAndCarriesItsChildren) {
    GameObject& board = world.createObject("Board");
    GameObject& bar = canvas("HealthBar");
    bar.transform().setParent(&board.transform(), false);
    bar.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
    bar.getComponent<RectTransform>()->setSizeDelta({100, 12});
    auto& badge = world.createObject("Badge", &bar.transform()).addComponent<RectTransform>();
    badge.setPlacement({1, 1}, {1, 1}, {10, 10}, {-5, -5});
    auto& fill = world.createObject("Fill", &bar.transform()).addComponent<RectTransform>();
    fill.setPlacement({0, 0}, {1, 1}, {-4, -4}, {0, 0});
    step();
    const Vec2 badgeAt(45, 1), fillAt(0, 0);
    auto local = [](const RectTransform& rt) {
        Vec3 p = rt.transform().localPosition();
        return Vec2(p.x, p.y);
    };
    ASSERT_EQ(local(badge), badgeAt);
    ASSERT_EQ(local(fill), fillAt);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"canvas turned",
         [&] {
             bar.transform().setRotation(Math::fromEuler({0, 140, 0}));
         }},
        {"canvas moved",
         [&] {
             bar.transform().setPosition({3, 1.5f, -2});
         }},
        {"canvas scaled",
         [&] {
             bar.transform().setLocalScale({0.02f, 0.01f, 0.01f});
         }},
        {"carrier moved",
         [&] {
             board.transform().setPosition({-7, 0, 12});
         }},
        {"carrier turned",
         [&] {
             board.transform().setLocalEulerAngles({0, -35, 10});
         }},
        {"carrier turned and moved in one frame",
         [&] {
             board.transform().setPositionAndRotation({1, 2, 3}, Math::fromEuler({5, 60, 0}));
             bar.transform().setRotation(Math::fromEuler({0, 200, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t layoutsBefore = ui.canvasLayouts();
        c.change();
        step();
        EXPECT_EQ(ui.canvasLayouts(), layoutsBefore);
        EXPECT_EQ(local(badge), badgeAt);
        EXPECT_EQ(local(fill), fillAt);
        // The children's world corners are the canvas's placement applied to
        // their rectangles in canvas units.
        const Transform& t = bar.transform();
        const auto corners = badge.worldCorners();
        const Vec3 want[] = {t.transformPoint({40, -4, 0}), t.transformPoint({40, 6, 0}), t.transformPoint({50, 6, 0}),
                             t.transformPoint({50, -4, 0})};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(glm::distance(corners[i], want[i]), 0, 1e-4f) << "corner " << i;
        }
        EXPECT_NEAR(glm::distance(fill.transform().position(), t.position()), 0, 1e-4f);
    }

    // A change of the canvas's own rectangle lays it out again.
    const std::uint64_t layoutsBefore = ui.canvasLayouts();
    bar.getComponent<RectTransform>()->setSizeDelta({200, 12});
    step();
    EXPECT_GT(ui.canvasLayouts(), layoutsBefore);
    EXPECT_EQ(local(badge), Vec2(95, 1));
    EXPECT_EQ(fill.size(), Vec2(196, 8));

    // A screen-space canvas under a carrier that moves, turns and scales is
    // put back over the screen.
    GameObject& rig = world.createObject("Rig");
    GameObject& hud = canvas("Hud");
    hud.transform().setParent(&rig.transform(), false);
    step();
    rig.transform().setPositionAndRotation({5, -3, 2}, Math::fromEuler({0, 0, 30}));
    rig.transform().setLocalScale({2, 2, 2});
    step();
    expectRect(hud.getComponent<RectTransform>()->screenRect(), {0, 0}, {800, 600});
}

// Elements that only move (a crosshair following the aim) are taken over
// one by one, without laying the whole canvas out again; a grid still puts
// back a cell moved by hand, and a later change of the screen lays out the
// whole canvas with the moves kept.
TEST_F(RectTransformTest, MovedElementsAreTakenOverWithoutLayingOutTheWholeCanvas) {
    GameObject& c = canvas("Canvas");
    GameObject& crosshair = element("Crosshair", c, {0, 0}, {32, 32});
    GameObject& marker = element("Marker", crosshair, {10, 0}, {4, 4});
    GameObject& cells = element("Cells", c, {0, -200}, {300, 100});
    cells.addComponent<GridLayoutGroup>().setCellSize({50, 50});
    GameObject& cell = element("Cell", cells, {0, 0}, {10, 10});
    step();
    const Vec3 cellAt = cell.transform().localPosition();
    const std::uint64_t layouts = ui.canvasLayouts();
    // The stored field, as a scene dump reads it.
    auto stored = [](const GameObject& o) {
        const RectTransform* rt = o.getComponent<RectTransform>();
        return *static_cast<const Vec2*>(RectTransform::staticClass().field("anchoredPosition")->address(rt));
    };
    for (float x : {100.0f, 120.0f, 140.0f}) {
        crosshair.transform().setPosition({x, 250, 0});
        step();
        EXPECT_EQ(stored(crosshair), Vec2(x - 400, 250 - 300));
        EXPECT_EQ(centreOf(marker), Vec2(x + 10, 250));
    }
    cell.transform().setLocalPosition({999, 999, 0});
    step();
    EXPECT_EQ(cell.transform().localPosition(), cellAt);
    EXPECT_EQ(ui.canvasLayouts(), layouts);

    world.screen().width = 1000;
    step();
    EXPECT_GT(ui.canvasLayouts(), layouts);
    EXPECT_EQ(centreOf(crosshair), Vec2(500 + 140 - 400, 250));
    EXPECT_EQ(centreOf(marker), Vec2(500 + 140 - 400 + 10, 250));
}

// The pointer test keeps each element's corners between asks; after every
// kind of change, mid-frame and after a frame, it answers as corners worked
// out afresh do.
TEST_F(RectTransformTest, PointerTestAnswersAsFreshCornersAfterEveryChange) {
    GameObject& c = canvas("Canvas");
    GameObject& panel = element("Panel", c, {-100, 50}, {300, 200});
    Image& button = image("Button", panel, {40, -20}, {120, 40});
    GameObject& other = element("Other", c, {200, -150}, {100, 100});
    RectTransform& rt = *button.gameObject().getComponent<RectTransform>();
    auto agrees = [&](const char* when) {
        int hits = 0;
        for (float x = -400; x <= 1400; x += 10)
            for (float y = -400; y <= 1000; y += 10) {
                const bool kept = UiSystem::topmostGraphicAt(world, {x, y}) == &button;
                if (kept != rt.containsScreenPoint({x, y})) {
                    ADD_FAILURE() << when << ": differs at " << x << ", " << y;
                    return;
                }
                hits += kept;
            }
        EXPECT_GT(hits, 0) << when;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"moved by hand",
         [&] {
             button.transform().setLocalPosition({-30, 10, 0});
         }},
        {"parent moved",
         [&] {
             panel.transform().setPosition({300, 320, 0});
         }},
        {"parent turned",
         [&] {
             panel.transform().setLocalEulerAngles({0, 0, 30});
         }},
        {"anchored to the corner",
         [&] {
             rt.setAnchors({1, 1}, {1, 1});
         }},
        {"parent resized",
         [&] {
             panel.getComponent<RectTransform>()->setSizeDelta({400, 250});
         }},
        {"new pivot",
         [&] {
             rt.setPivot({0, 0});
         }},
        {"resized",
         [&] {
             rt.setSizeDelta({60, 90});
         }},
        {"scaled",
         [&] {
             button.transform().setLocalScale({2, 1, 1});
         }},
        {"screen resized", [&] { world.screen().width = 1000; }},
        {"scale factor", [&] { c.getComponent<Canvas>()->setScaleFactor(1.5f); }},
        {"under another parent", [&] { button.transform().setParent(&other.transform(), false); }},
    };
    agrees("at first");
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        change.change();
        agrees("mid-frame");
        step();
        agrees("after a frame");
    }
}

// The pointer test keeps each canvas's graphics between asks; after every
// change to which graphics a canvas holds, in what order and whether they
// take the pointer, it names the graphic a fresh walk of the canvases finds.
TEST_F(RectTransformTest, PointerTestFindsWhatAFreshWalkFindsAfterEveryChange) {
    GameObject& hud = canvas("Hud");
    GameObject& menu = canvas("Menu", 1);
    GameObject& panel = element("Panel", hud, {0, 0}, {400, 300});
    Image& under = image("Under", hud, {0, 0}, {200, 200});
    Image& over = image("Over", panel, {50, 0}, {200, 200});
    Image& side = image("Side", hud, {-250, 0}, {100, 100});
    image("Badge", menu, {300, -150}, {50, 50});
    GameObject* added = nullptr;
    // Draw order walk: canvases bottom first, parents before children,
    // earlier siblings before later ones; the last graphic hit is on top.
    auto fresh = [&](Vec2 p) {
        Graphic* top = nullptr;
        auto walk = [&](auto& self, GameObject& o) -> void {
            for (const auto& c : o.components())
                if (auto* g = componentAs<Graphic>(c.get()); g && g->catchesPointerAt(p)) top = g;
            for (Transform* child : o.transform().children())
                if (child->gameObject().activeSelf()) self(self, child->gameObject());
        };
        for (Canvas* c : UiSystem::canvasesInDrawOrder(world))
            if (c->isScreenSpace()) walk(walk, c->gameObject());
        return top;
    };
    auto agrees = [&](const char* when) {
        int hits = 0;
        for (float x = 0; x <= 800; x += 20)
            for (float y = 100; y <= 500; y += 20) {
                Graphic* expected = fresh({x, y});
                Graphic* kept = UiSystem::topmostGraphicAt(world, {x, y});
                if (kept != expected) {
                    ADD_FAILURE() << when << ": at " << x << ", " << y << " "
                                  << (kept ? kept->gameObject().name() : "nothing") << " instead of "
                                  << (expected ? expected->gameObject().name() : "nothing");
                    return;
                }
                hits += kept != nullptr;
            }
        EXPECT_GT(hits, 0) << when;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"nothing", [] {}},
        {"lets the pointer through", [&] { over.setRaycastTarget(false); }},
        {"takes it again", [&] { over.setRaycastTarget(true); }},
        {"disabled", [&] { over.setEnabled(false); }},
        {"enabled", [&] { over.setEnabled(true); }},
        {"parent turned off", [&] { panel.setActive(false); }},
        {"parent turned on", [&] { panel.setActive(true); }},
        {"drawn first", [&] { panel.transform().setSiblingIndex(0); }},
        {"drawn last", [&] { panel.transform().setSiblingIndex(5); }},
        {"graphic added on top",
         [&] {
             added = &image("Added", hud, {100, 50}, {300, 100}).gameObject();
         }},
        {"its graphic removed", [&] { world.destroy(*added->getComponent<Image>()); }},
        {"a graphic added to its object", [&] { added->addComponent<Image>(); }},
        {"under another canvas", [&] { under.transform().setParent(&menu.transform(), false); }},
        {"back", [&] { under.transform().setParent(&hud.transform(), false); }},
        {"object destroyed", [&] { world.destroy(side.gameObject()); }},
        {"canvas turned off", [&] { hud.setActive(false); }},
        {"canvas turned on", [&] { hud.setActive(true); }},
        {"copied", [&] { world.instantiate(panel, &menu.transform()); }},
    };
    agrees("at first");
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        change.change();
        agrees("mid-frame");
        step();
        agrees("after a frame");
    }
}

TEST_F(RectTransformTest, MovingTheTransformBecomesTheAnchoredPosition) {
    // The crosshair is placed by its world position in screen pixels.
    GameObject& c = canvas("Canvas");
    GameObject& crosshair = element("Crosshair", c, {0, 0}, {32, 32});
    crosshair.transform().setPosition({123, 456, 0});
    EXPECT_EQ(crosshair.getComponent<RectTransform>()->anchoredPosition(), Vec2(123 - 400, 456 - 300));
    step();
    EXPECT_EQ(centreOf(crosshair), Vec2(123, 456));
    EXPECT_EQ(crosshair.transform().position(), Vec3(123, 456, 0));
}

TEST_F(RectTransformTest, ReparentingKeepsThePlaceOnScreen) {
    GameObject& c = canvas("Canvas");
    GameObject& panel = element("Panel", c, {-200, 100}, {300, 200});
    panel.transform().setLocalScale({2, 2, 1});
    GameObject& message = element("DeadMessage", panel, {20, 10}, {50, 20});
    Rect before = message.getComponent<RectTransform>()->screenRect();
    message.transform().setParent(&c.transform(), true);
    step();
    expectRect(message.getComponent<RectTransform>()->screenRect(), before.min, before.max);
}

TEST_F(RectTransformTest, AuthoredFieldsPlaceATreeBroughtToLife) {
    // As the scene loader does: fields written on a detached tree, then life.
    GameObject& c = canvas("Canvas");
    GameObject& root = world.createDetached("Screen", &c.transform());
    auto& rt = root.addComponent<RectTransform>();
    const ClassInfo& cls = RectTransform::staticClass();
    auto set = [&](const char* field, Vec2 v) { *static_cast<Vec2*>(cls.field(field)->address(&rt)) = v; };
    set("anchorMin", {0, 0});
    set("anchorMax", {0, 0});
    set("sizeDelta", {100, 40});
    set("anchoredPosition", {60, 30});
    world.addToScene(root);
    expectRect(rt.screenRect(), {10, 10}, {110, 50});
    EXPECT_EQ(root.transform().localPosition(), Vec3(60 - 400, 30 - 300, 0));
}

TEST_F(RectTransformTest, HitTestFollowsRotationAndMirroring) {
    GameObject& c = canvas("Canvas");
    GameObject& bar = element("Bar", c, {0, 0}, {200, 20});
    auto& rt = *bar.getComponent<RectTransform>();
    Vec2 centre(400, 300);
    EXPECT_TRUE(rt.containsScreenPoint(centre + Vec2(90, 0)));
    EXPECT_FALSE(rt.containsScreenPoint(centre + Vec2(0, 90)));

    bar.transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(rt.containsScreenPoint(centre + Vec2(90, 0)));
    EXPECT_TRUE(rt.containsScreenPoint(centre + Vec2(0, 90)));

    // A button flipped upside down (scale y -1) still covers the same area.
    bar.transform().setLocalEulerAngles({0, 0, 0});
    bar.transform().setLocalScale({1, -1, 1});
    EXPECT_TRUE(rt.containsScreenPoint(centre + Vec2(90, 5)));
    EXPECT_FALSE(rt.containsScreenPoint(centre + Vec2(110, 0)));
}

TEST_F(RectTransformTest, ZeroSizedElementCoversNothing) {
    GameObject& c = canvas("Canvas");
    GameObject& dot = element("Dot", c, {0, 0}, {0, 0});
    EXPECT_FALSE(dot.getComponent<RectTransform>()->containsScreenPoint({400, 300}));
    EXPECT_FALSE(dot.getComponent<RectTransform>()->containsScreenPoint({0, 0}));
}

// A steady world-space canvas is checked by its tree's stamp alone. After
// steady frames, each change below, to one of several health bars, is laid
// out at the next frame, while its own tree or the canvas list says so
// however the change came.
TEST_F(RectTransformTest, AWorldSpaceCanvasChangedAfterSteadyFramesIsLaidOutAtTheNext) {
    struct Bar {
        GameObject* object;
        RectTransform* badge;
    };
    std::vector<Bar> bars;
    for (int i = 0; i < 3; ++i) {
        GameObject& bar = canvas("HealthBar" + std::to_string(i));
        bar.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
        bar.getComponent<RectTransform>()->setSizeDelta({100, 12});
        auto& badge = world.createObject("Badge", &bar.transform()).addComponent<RectTransform>();
        badge.setPlacement({1, 1}, {1, 1}, {10, 10}, {-5, -5});
        bars.push_back({&bar, &badge});
    }
    auto local = [](const RectTransform& rt) {
        Vec3 p = rt.transform().localPosition();
        return Vec2(p.x, p.y);
    };
    auto steady = [&] {
        for (int i = 0; i < 3; ++i) step();
    };
    GameObject& bar = *bars[1].object;
    RectTransform& badge = *bars[1].badge;
    RectTransform& barRect = *bar.getComponent<RectTransform>();
    struct Case {
        const char* what;
        std::function<void()> change;
        float width;  // the bar's width after the change
    };
    const Case cases[] = {
        {"its rectangle",
         [&] {
             barRect.setSizeDelta({200, 12});
         },
         200},
        {"its rectangle while another bar is destroyed",
         [&] {
             world.destroy(*bars[2].object);
             barRect.setSizeDelta({120, 12});
         },
         120},
        {"its rectangle while another bar turns off",
         [&] {
             bars[0].object->setActive(false);
             barRect.setSizeDelta({140, 12});
         },
         140},
        {"its rectangle while another bar turns on",
         [&] {
             bars[0].object->setActive(true);
             barRect.setSizeDelta({160, 12});
         },
         160},
        {"its rectangle while another bar's sorting order changes",
         [&] {
             bars[0].object->getComponent<Canvas>()->setSortingOrder(5);
             barRect.setSizeDelta({180, 12});
         },
         180},
        {"turned off and on in one frame, its rectangle changed meanwhile",
         [&] {
             bar.setActive(false);
             barRect.setSizeDelta({60, 12});
             bar.setActive(true);
         },
         60},
        // Nothing in its tree changed: laid out again as a canvas that changed.
        {"to the screen and back",
         [&] {
             bar.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::ScreenSpace);
             bar.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
         },
         60},
    };
    step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        steady();
        const std::uint64_t layouts = ui.canvasLayouts();
        steady();
        EXPECT_EQ(ui.canvasLayouts(), layouts);
        c.change();
        step();
        EXPECT_GT(ui.canvasLayouts(), layouts);
        EXPECT_EQ(local(badge), Vec2(c.width / 2 - 5, 1));
    }
    // Each change of the others' is laid out too.
    bars[0].badge->setPlacement({0, 0}, {0, 0}, {10, 10}, {5, 5});
    step();
    EXPECT_EQ(local(*bars[0].badge), Vec2(-45, -1));
}

// Further kinds of change to world-space bars, each after steady frames in
// which nothing was laid out: an element turned on, moved in from another
// bar, a grid joining and its cells reordered, a bar disabled while it
// changed, and a bar nested in another canvas that is a root again once what
// holds it is moved out (which changes nothing in the bar's own tree).
TEST_F(RectTransformTest, MoreKindsOfChangeToAWorldSpaceCanvasAfterSteadyFramesAreLaidOutAtTheNext) {
    auto worldCanvas = [&](const std::string& name, Vec2 size) -> GameObject& {
        GameObject& o = canvas(name);
        o.getComponent<Canvas>()->setRenderMode(Canvas::RenderMode::WorldSpace);
        o.getComponent<RectTransform>()->setSizeDelta(size);
        return o;
    };
    auto badgeOn = [&](GameObject& bar) -> RectTransform& {
        auto& badge = world.createObject("Badge", &bar.transform()).addComponent<RectTransform>();
        badge.setPlacement({1, 1}, {1, 1}, {10, 10}, {-5, -5});
        return badge;
    };
    GameObject& bar = worldCanvas("Bar", {100, 12});
    GameObject& other = worldCanvas("Other", {100, 12});
    GameObject& listBar = worldCanvas("List", {100, 12});
    GameObject& holder = worldCanvas("Holder", {300, 30});
    GameObject& frame = world.createObject("Frame", &holder.transform());
    frame.addComponent<RectTransform>().setPlacement({0, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform& barRect = *bar.getComponent<RectTransform>();
    RectTransform& badge = badgeOn(bar);
    RectTransform& otherBadge = badgeOn(other);
    GameObject& cellA = element("A", listBar, {0, 0}, {10, 10});
    GameObject& cellB = element("B", listBar, {0, 0}, {10, 10});
    auto local = [](const GameObject& o) {
        Vec3 p = o.transform().localPosition();
        return Vec2(p.x, p.y);
    };
    auto afterSteadyFrames = [&](const std::function<void()>& change) {
        for (int i = 0; i < 3; ++i) step();
        const std::uint64_t layouts = ui.canvasLayouts();
        for (int i = 0; i < 3; ++i) step();
        EXPECT_EQ(ui.canvasLayouts(), layouts);
        change();
        step();
    };
    step();
    {
        SCOPED_TRACE("an element turned on after its bar changed");
        badge.gameObject().setActive(false);
        afterSteadyFrames([&] { barRect.setSizeDelta({200, 12}); });
        afterSteadyFrames([&] { badge.gameObject().setActive(true); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(95, 1));
    }
    {
        SCOPED_TRACE("an element moved in from another bar");
        afterSteadyFrames([&] { otherBadge.transform().setParent(&bar.transform(), false); });
        EXPECT_EQ(local(otherBadge.gameObject()), Vec2(95, 1));
    }
    {
        SCOPED_TRACE("a grid joins, then its cells are reordered");
        afterSteadyFrames([&] { listBar.addComponent<GridLayoutGroup>(); });
        EXPECT_EQ(local(cellA), Vec2(0, -44));
        EXPECT_EQ(local(cellB), Vec2(0, -144));
        afterSteadyFrames([&] { cellB.transform().setSiblingIndex(0); });
        EXPECT_EQ(local(cellB), Vec2(0, -44));
        EXPECT_EQ(local(cellA), Vec2(0, -144));
    }
    {
        SCOPED_TRACE("disabled while it changed, then enabled and changed again");
        Canvas& c = *bar.getComponent<Canvas>();
        afterSteadyFrames([&] { c.setEnabled(false); });
        afterSteadyFrames([&] { barRect.setSizeDelta({160, 12}); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(95, 1));
        afterSteadyFrames([&] { c.setEnabled(true); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(75, 1));
        afterSteadyFrames([&] { barRect.setSizeDelta({180, 12}); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(85, 1));
    }
    {
        SCOPED_TRACE("nested in another canvas, then a root again");
        // Stretched, the bar is its own size as a root and the frame's size
        // more within the frame.
        afterSteadyFrames([&] { barRect.setPlacement({0, 0}, {1, 1}, {100, 12}, {0, 0}); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(45, 1));
        afterSteadyFrames([&] { bar.transform().setParent(&frame.transform(), false); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(195, 16));
        afterSteadyFrames([&] { frame.transform().setParent(nullptr, false); });
        EXPECT_EQ(local(badge.gameObject()), Vec2(45, 1));
    }
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
