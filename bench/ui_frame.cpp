// One frame of a level with an interface, headless, with every engine service
// installed (Runtime): a screen-space canvas with a grid of slots, buttons
// with labels, texts and images (about 30 elements), an event system, a
// component that asks every frame whether the pointer is over the interface
// (as the game's frame loop does), a pointer moving across the buttons, and
// a number of other scene objects (the argument) that have nothing to do with
// the interface.
//
// Heap allocations are counted by replacing the global operator new and
// delete of this program. Goal: 0 allocations per steady-state frame, and a
// frame time that does not grow with the number of other objects.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"
#include "bench/scenery.h"

#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/input/input_source.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace Kelvane::Engine;

namespace {

// Sweeps the pointer to and fro across the screen's lower half, where the
// buttons are, one step a frame.
class SweepingPointer : public InputSource {
public:
    void poll(const InputFrame& frame, std::vector<InputEvent>& out) override {
        float phase = static_cast<float>(frame.frame % 240) / 240.0f;
        out.push_back(InputEvent::mouseMove({800.0f * phase, 150.0f + 100.0f * std::sin(6.2832f * phase)}));
    }
};

// What the game's frame loop does each frame before reading shots.
class PointerWatcher : public Component {
    KLV_COMPONENT(PointerWatcher, Component)
public:
    long long overFrames = 0;
    void onUpdate() override {
        const EventSystem* events = EventSystem::current(world());
        if (events && events->isPointerOverInterface()) ++overFrames;
    }
    static void describe(ClassBuilder<PointerWatcher>&) {}
};
KLV_DEFINE_COMPONENT(PointerWatcher)

GameObject& element(World& world, const std::string& name, GameObject& parent, Vec2 at, Vec2 size) {
    GameObject& o = world.createObject(name, &parent.transform());
    auto& rt = o.addComponent<RectTransform>();
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return o;
}

void buildInterface(World& world) {
    GameObject& root = world.createObject("Hud");
    root.addComponent<RectTransform>();
    root.addComponent<Canvas>();

    GameObject& grid = element(world, "Inventory", root, {0, 200}, {400, 120});
    grid.addComponent<GridLayoutGroup>();
    for (int i = 0; i < 12; ++i)
        element(world, "Slot" + std::to_string(i), grid, {0, 0}, {32, 32}).addComponent<Image>();

    for (int i = 0; i < 8; ++i) {
        GameObject& face = element(world, "Button" + std::to_string(i), root, {-350.0f + 100.0f * i, -150}, {90, 40});
        face.addComponent<Image>();
        face.addComponent<Button>().addListener([] {});
        element(world, "Label", face, {0, 0}, {80, 30}).addComponent<Text>().setText("OPTION");
    }
    for (int i = 0; i < 4; ++i) {
        Text& t = element(world, "Score" + std::to_string(i), root, {-300.0f + 200.0f * i, 260}, {180, 30})
                      .addComponent<Text>();
        t.setText("000000");
        t.setRaycastTarget(false);
    }
    world.createObject("EventSystem").addComponent<EventSystem>();
    world.createObject("FrameLoop").addComponent<PointerWatcher>();
}

// Steps frames of a runtime world with `others` scenery objects, with or
// without the interface among them.
void runFrames(benchmark::State& state, bool withInterface) {
    SweepingPointer pointer;
    RuntimeOptions options;
    options.contentRoot = KELVANE_SOURCE_DIR "/content";
    options.screen.width = 800;
    options.screen.height = 600;
    options.input = &pointer;
    Runtime runtime(options);
    World& world = runtime.world();
    // Scenery made before and after the interface, so it sits in the middle
    // of the scene's objects.
    const auto others = state.range(0);
    for (int64_t i = 0; i < others; ++i) {
        if (withInterface && i == others / 2) buildInterface(world);
        Kelvane::Bench::addProp(world);
    }
    for (int i = 0; i < 240; ++i) runtime.driver().step();  // every list at its steady size

    Kelvane::Bench::stepFramesCountingAllocations(state, [&] { runtime.driver().step(); });
}

void BM_UiFrame(benchmark::State& state) { runFrames(state, true); }
// The same scene without the interface: the difference between the two is
// what the interface costs a frame.
void BM_UiFrame_SceneryOnly(benchmark::State& state) { runFrames(state, false); }

// One iteration is one frame: the time column reads nanoseconds per frame.
BENCHMARK(BM_UiFrame)->ArgName("other_objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_UiFrame_SceneryOnly)->ArgName("other_objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
