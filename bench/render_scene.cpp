// The scene pass of the GL renderer in an offscreen context (SDL's offscreen
// video driver, Mesa's software renderer): N objects (the argument) on a
// ground, cubes, spheres and cylinders in a few materials, one of them
// textured, lit by a shadow-casting sun, seen from a camera above.
//
//   BM_SceneCollect  the engine's CPU work per frame: lights, renderers into
//                    batches, instance data (goal: 10,000 objects in at most
//                    2 ms, no allocation in a steady frame);
//   BM_SceneFrame    the whole pass as the program runs it: collect, upload,
//                    shadow map and main pass submitted to the driver. The
//                    driver's finish of the frame (glFinish) is left out of
//                    the time: on a software renderer that is the rasteriser.
// Skipped with a message when no GL context can be had.
#include <benchmark/benchmark.h>

#include "bench/allocation_counter.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_registry.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/window/gl_offscreen_target.h"
#include "engine/window/gl_scene_pass.h"
#include "engine/window/sdl_window.h"

using namespace Kelvane::Engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Scene {
    World world;
    RenderRegistry registry;
    Camera* camera = nullptr;

    explicit Scene(int objects) {
        world.setService<RenderRegistry>(&registry);
        world.screen() = Screen{kWidth, kHeight, false};
        GameObject& eye = world.createObject("Camera");
        eye.setTag(Camera::kMainCameraTag);
        eye.transform().setPosition({0, 30, -60});
        eye.transform().setEulerAngles({30, 0, 0});
        camera = &eye.addComponent<Camera>();
        world.createObject("Sun").addComponent<Light>();
        world.find("Sun")->transform().setEulerAngles({50, 30, 0});
        auto texture = std::make_shared<Texture>();
        texture->width = texture->height = 2;
        texture->pixels.assign(16, 200);
        const char* meshes[] = {"cube", "sphere", "cylinder"};
        const Color colors[] = {{0.8f, 0.3f, 0.2f, 1}, {0.3f, 0.7f, 0.3f, 1}, {0.9f, 0.9f, 0.8f, 1}};
        const int side = 100;
        for (int i = 0; i < objects; ++i) {
            GameObject& o = world.createObject("Object");
            o.transform().setPosition(
                {static_cast<float>(i % side - side / 2) * 1.5f, 0.5f, static_cast<float>(i / side) * 1.5f});
            auto& r = o.addComponent<Renderer>();
            r.mesh = meshes[i % 3];
            r.material().color = colors[(i / 3) % 3];
            if (i % 7 == 0) r.material().texture = texture;
        }
    }
};

struct Context {
    SdlWindow window;
    std::unique_ptr<GlScenePass> pass;
    GlOffscreenTarget target;
    std::string error;

    Context() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.open(SdlWindow::Settings::hiddenContext(), error)) return;
        pass = std::make_unique<GlScenePass>();
        if (!pass->init(error) || !target.create(kWidth, kHeight, error)) pass.reset();
    }
};

Context& context() {
    static Context c;
    return c;
}

void BM_SceneCollect(benchmark::State& state) {
    Context& c = context();
    if (!c.pass) return state.SkipWithError(("no GL context: " + c.error).c_str());
    Scene scene(static_cast<int>(state.range(0)));
    c.pass->collect(scene.world, *scene.camera);  // the first frame sets up the batches
    Kelvane::Bench::stepFramesCountingAllocations(state, [&] { c.pass->collect(scene.world, *scene.camera); });
    state.counters["batches"] = static_cast<double>(c.pass->batchCount());
}

void BM_SceneFrame(benchmark::State& state) {
    Context& c = context();
    if (!c.pass) return state.SkipWithError(("no GL context: " + c.error).c_str());
    Scene scene(static_cast<int>(state.range(0)));
    auto frame = [&] {
        c.pass->prepare(scene.world, *scene.camera);
        c.target.bind();
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        c.pass->draw(scene.world, *scene.camera);
    };
    frame();  // buffers and the shadow map are made in the first frame
    glFinish();
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_SceneCollect)->ArgName("objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneFrame)->ArgName("objects")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
