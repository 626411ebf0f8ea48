// Whether the pointer is over the interface, on a level's interface loaded
// from a scene file: a HUD whose crosshair and score let the pointer through,
// a pause menu whose panel does too but whose button does not, and a world-
// space health bar.
#include "engine/scene/scene_files.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/register.h"
#include "tests/engine/ui/content_folder.h"
#include "tests/engine/ui/ui_test_support.h"

namespace Kelvane::Engine::UiTest {
namespace {

// The health bar, 800 × 600 around (400, 300), spans the same numbers as the 800 × 600 screen, and
// its image does not let the pointer through. If a world-space canvas were taken for a screen one,
// every point on the screen would count as over the interface.
const char* kLevel = R"({
 "objects": [
  {"name": "Controller", "components": [{"class": "CallRecorder"}]},
  {"name": "EventSystem", "components": [{"class": "EventSystem"}]},
  {"name": "GameCanvas", "components": [{"class": "Canvas"}, {"class": "RectTransform"}],
   "children": [
    {"name": "Crosshair", "components": [
      {"class": "RectTransform", "fields": {"sizeDelta": [64, 64]}},
      {"class": "Image", "fields": {"raycastTarget": false}}]},
    {"name": "TextScore", "components": [
      {"class": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
                                            "anchoredPosition": [10, -10], "sizeDelta": [200, 40]}},
      {"class": "Text", "fields": {"text": "0", "raycastTarget": false}}]},
    {"name": "ButtonReload", "components": [
      {"class": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0],
                                            "anchoredPosition": [-110, 60], "sizeDelta": [160, 48]}},
      {"class": "Image"},
      {"class": "Button", "fields": {"onClick": [{"target": "Controller", "operation": "Hit", "argument": 1}]}}]}
   ]},
  {"name": "PauseCanvas", "components": [{"class": "Canvas", "fields": {"sortingOrder": 1}}, {"class": "RectTransform"}],
   "children": [
    {"name": "Base", "components": [
      {"class": "RectTransform", "fields": {"sizeDelta": [500, 300]}},
      {"class": "Image", "fields": {"raycastTarget": false}}],
     "children": [
      {"name": "ButtonResume", "components": [
        {"class": "RectTransform", "fields": {"anchoredPosition": [0, -40], "sizeDelta": [220, 56]}},
        {"class": "Image"},
        {"class": "Button", "fields": {"onClick": [{"target": "Controller", "operation": "Ping"}]}}]}
     ]}
   ]},
  {"name": "Enemy", "position": [400, 300, 0], "children": [
    {"name": "HealthBar", "components": [{"class": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                                         {"class": "RectTransform", "fields": {"sizeDelta": [800, 600]}}],
     "children": [
      {"name": "Full", "components": [{"class": "RectTransform", "fields": {"sizeDelta": [800, 600]}},
                                      {"class": "Image", "fields": {"fillAmount": 0.5}}]}]}
   ]}
 ]
})";

// Loads the level afresh for each test and steps one frame, so that the rectangles are laid out
// before a test asks about them.
class PointerOverTest : public UiWorld {
protected:
    PointerOverTest() : assets(folder.root()), files(world, assets) {
        // The level names its classes as text, so they are registered before it is loaded;
        // CallRecorder is the tests' own and is asked for separately.
        registerUiClasses();
        CallRecorder::staticClass();
        registerUiAssetLoaders(assets);
        SceneErrors errors = files.loadFile(folder.write("level.json", kLevel));
        EXPECT_TRUE(errors.empty()) << describe(errors);
        step();
        recorder = world.find("Controller")->getComponent<CallRecorder>();
        events = EventSystem::current(world);
    }
    // Asks without stepping a frame, so the answer has to reflect changes made since the last one.
    bool overAt(Vec2 p) {
        input.pointer = p;
        return events->isPointerOverInterface();
    }

    // Members are initialised in the order they are declared: the folder has to come before the
    // registry that takes its root, and the registry before the scene files that use it.
    ContentFolder folder;
    AssetRegistry assets;
    SceneFiles files;
    CallRecorder* recorder = nullptr;
    EventSystem* events = nullptr;
};

TEST_F(PointerOverTest, OnlyElementsThatCatchThePointerCount) {
    ASSERT_NE(events, nullptr);
    // The point called panel lies inside the pause panel (150 to 650 across, 150 to 450 up) but
    // off its button; reload is the centre of the reload button, (800 - 110, 60).
    const Vec2 resume(400, 260), panel(200, 400), reload(690, 60), score(20, 580), outside(790, 590);
    world.find("PauseCanvas")->setActive(true);
    EXPECT_TRUE(overAt(resume));
    EXPECT_FALSE(overAt(panel));  // the pause panel lets the pointer through
    EXPECT_TRUE(overAt(reload));
    EXPECT_FALSE(overAt(score));  // texts that let the pointer through
    EXPECT_FALSE(overAt(outside));

    world.find("PauseCanvas")->setActive(false);
    EXPECT_FALSE(overAt(resume));  // the crosshair there lets it through; the health bar is in the world

    // Only the Image is disabled and the Button stays as it was, so it is the graphic that makes a
    // button count.
    world.find("GameCanvas/ButtonReload")->getComponent<Image>()->setEnabled(false);
    EXPECT_FALSE(overAt(reload));
}

// The canvases that take the pointer are kept between frames: after steady
// frames, a canvas changing its render mode, or turned off or on, is
// answered for as it is now.
TEST_F(PointerOverTest, ACanvasChangedAfterSteadyFramesIsAnsweredForAsItIsNow) {
    ASSERT_NE(events, nullptr);
    const Vec2 outside(790, 590), reload(690, 60);
    auto* bar = world.find("Enemy/HealthBar")->getComponent<Canvas>();
    // Several frames without a change, so that what is kept between frames has settled before the
    // next change.
    auto steady = [&] {
        for (int i = 0; i < 3; ++i) step();
    };
    steady();
    EXPECT_FALSE(overAt(outside));
    bar->setRenderMode(Canvas::RenderMode::ScreenSpace);
    step();
    EXPECT_TRUE(overAt(outside));  // over the screen now, its image covering it
    steady();
    // Asked with no frame in between: the bar must stop counting at once, not at the next step().
    bar->setRenderMode(Canvas::RenderMode::WorldSpace);
    EXPECT_FALSE(overAt(outside));

    steady();
    EXPECT_TRUE(overAt(reload));
    world.find("GameCanvas")->setActive(false);
    // Asked both before and after a frame, since a kept list could be wrong at either moment.
    EXPECT_FALSE(overAt(reload));
    step();
    EXPECT_FALSE(overAt(reload));
    steady();
    // Turning the canvas on again has to show at once too, without a frame to lay it out.
    world.find("GameCanvas")->setActive(true);
    EXPECT_TRUE(overAt(reload));
}

TEST_F(PointerOverTest, ATouchOverAButtonCountsWhereverThePointerIs) {
    // The pointer itself is over nothing that counts, so a yes can only come from the touch on the
    // reload button.
    input.pointer = {10, 300};
    input.touches = {{0, {690, 60}, TouchPhase::Stationary}};
    EXPECT_TRUE(events->isPointerOverInterface());
    // Left of the pause panel, which starts at x = 150: a touch alone is not enough, it has to be
    // over an element.
    input.touches = {{0, {100, 300}, TouchPhase::Stationary}};
    EXPECT_FALSE(events->isPointerOverInterface());
}

TEST_F(PointerOverTest, AuthoredButtonCallsRunOnClick) {
    clickAt({400, 260});
    clickAt({690, 60});
    // The calls arrive in click order. Resume's has no argument and is recorded by its operation
    // alone, while Reload's carries the authored 1.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Ping", "Hit 1"}));
    EXPECT_EQ(world.log().count(LogLevel::Error), 0u);
}

TEST_F(PointerOverTest, LoadedLayoutMatchesTheAuthoredAnchors) {
    // With a scale of one pixel per unit, each rectangle follows from anchor, offset, pivot and
    // size. ButtonResume is centred 40 below the panel's centre, at (400, 260), so its 220 × 56
    // units run from (290, 232) to (510, 288). TextScore hangs from its top-left pivot at (10,
    // 590) instead.
    auto rect = [&](const char* path) { return world.find(path)->getComponent<RectTransform>()->screenRect(); };
    EXPECT_EQ(rect("GameCanvas/TextScore"), (Rect{{10, 550}, {210, 590}}));
    EXPECT_EQ(rect("GameCanvas/ButtonReload"), (Rect{{610, 36}, {770, 84}}));
    EXPECT_EQ(rect("PauseCanvas/Base/ButtonResume"), (Rect{{290, 232}, {510, 288}}));
    EXPECT_EQ(world.find("Enemy/HealthBar/Full")->getComponent<Image>()->fillAmount(), 0.5f);
}

}  // namespace
}  // namespace Kelvane::Engine::UiTest
